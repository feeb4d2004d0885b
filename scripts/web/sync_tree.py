#!/usr/bin/env python3
"""Makes directory DST hold exactly what SRC holds, touching only the files
whose contents differ (so the link, which depends on their times, runs only
when the page's files really changed); then removes SRC."""
import filecmp
import os
import shutil
import sys

src, dst = sys.argv[1], sys.argv[2]
wanted = set()
for root, _, files in os.walk(src):
    for name in files:
        rel = os.path.relpath(os.path.join(root, name), src)
        wanted.add(rel)
        s, d = os.path.join(src, rel), os.path.join(dst, rel)
        if not (os.path.isfile(d) and filecmp.cmp(s, d, shallow=False)):
            os.makedirs(os.path.dirname(d), exist_ok=True)
            shutil.copyfile(s, d)
for root, _, files in os.walk(dst):
    for name in files:
        p = os.path.join(root, name)
        if os.path.relpath(p, dst) not in wanted:
            os.remove(p)
shutil.rmtree(src)
