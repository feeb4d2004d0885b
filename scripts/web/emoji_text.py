#!/usr/bin/env python3
"""Prints every emoji the given authored JSON files name: pictures written
"emoji:1F9DA-200D-2640-FE0F" (code points in hexadecimal, a joined sequence
kept whole) and emoji written out in texts: the text the emoji font is cut
to."""
import json
import re
import sys

NAMED = re.compile(r'emoji:([0-9A-Fa-f]{2,6}(?:-[0-9A-Fa-f]{2,6}){0,15})')


def strings(v):
    if isinstance(v, str):
        yield v
    elif isinstance(v, dict):
        for k, x in v.items():
            yield k
            yield from strings(x)
    elif isinstance(v, list):
        for x in v:
            yield from strings(x)


chars = set()
for path in sys.argv[1:]:
    with open(path, encoding='utf-8') as f:
        for s in strings(json.load(f)):
            chars.update(c for c in s if ord(c) >= 0x2000)
            for m in NAMED.finditer(s):
                chars.update(chr(int(cp, 16)) for cp in m.group(1).split('-') if int(cp, 16) <= 0x10FFFF)
# Joiners, presentation selectors and the keycap mark keep sequences whole.
chars.update('\u200d\ufe0f\u20e3')
sys.stdout.write(''.join(sorted(chars)) + '\n')
