#!/usr/bin/env python3
"""Adds the plays of MORE to those of OUT, level by level (a second round of
measurements on new seeds): python3 tools/merge_plays.py OUT MORE

A level whose board differs between the two files (size, kinds, gravity,
specials) keeps only the plays of MORE, measured on the board of today."""
import json
import sys

BOARD = ("width", "height", "difficult", "gravity", "numberHammer", "bombs", "tiles", "blocks")


def read(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                row = json.loads(line)
                rows[row["level"]] = row
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out, more = read(sys.argv[1]), read(sys.argv[2])
    for level, row in more.items():
        old = out.get(level)
        if old is not None and all(old.get(k) == row.get(k) for k in BOARD):
            for skill in ("casual", "good"):
                old[skill] = old[skill] + row[skill]
        else:
            out[level] = row
    with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as f:
        for level in sorted(out):
            f.write(json.dumps(out[level], separators=(",", ":")) + "\n")


if __name__ == "__main__":
    main()
