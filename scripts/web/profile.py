#!/usr/bin/env python3
"""Where a start of the site goes, in headless chromium at a phone's size:
the page's start-up marks (boot.js and the game: performance.mark), the
files fetched (start and end of each), the browser's paint entries and the
first frame, all in ms after the navigation began; with --cpu, the main
thread's busiest functions (a sampling profile of the DevTools protocol;
a build linked with --profiling-funcs names the WebAssembly functions).

usage: profile.py SITE_DIR [--reload] [--throttle N] [--cpu] [--top N] [--query ?A=B]"""
import argparse
import collections
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402
from measure import first_frame, first_presented, phone, warm  # noqa: E402

TIMELINE = '''JSON.stringify([].concat(
  performance.getEntriesByType('mark').map(e => [e.startTime, e.name, '']),
  performance.getEntriesByType('paint').map(e => [e.startTime, e.name, '']),
  performance.getEntriesByType('resource').map(e => [e.startTime,
    new URL(e.name).pathname, 'to ' + e.responseEnd.toFixed(0) + ' ms, ' + e.transferSize + ' B over the wire'])
).sort((a, b) => a[0] - b[0]))'''


def summarize(profile, top):
    nodes = {n['id']: n for n in profile['nodes']}
    parent = {}
    for n in profile['nodes']:
        for c in n.get('children', []):
            parent[c] = n['id']
    deltas = profile.get('timeDeltas', [])
    self_ms = collections.Counter()
    total_ms = collections.Counter()
    for sample, dt in zip(profile.get('samples', []), deltas[1:] + [0]):
        ms = dt / 1000.0
        node = nodes[sample]
        name = node['callFrame']['functionName'] or '(anonymous ' + os.path.basename(node['callFrame']['url']) + ')'
        self_ms[name] += ms
        seen = set()
        i = sample
        while i is not None:
            f = nodes[i]['callFrame']
            n = f['functionName'] or '(anonymous ' + os.path.basename(f['url']) + ')'
            if n not in seen:
                total_ms[n] += ms
                seen.add(n)
            i = parent.get(i)
    print(f'busiest functions by own time (top {top}):')
    for name, ms in self_ms.most_common(top):
        print(f'  {ms:8.1f} ms  {name[:100]}')
    print(f'busiest functions with their callees (top {top}):')
    for name, ms in total_ms.most_common(top):
        print(f'  {ms:8.1f} ms  {name[:100]}')


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('site')
    p.add_argument('--reload', action='store_true', help='profile a reload (after a first load)')
    p.add_argument('--throttle', type=float, default=1, help='CPU slowdown rate')
    p.add_argument('--cpu', action='store_true', help='take a sampling CPU profile up to the first frame')
    p.add_argument('--top', type=int, default=25)
    p.add_argument('--cold', action='store_true', help='no warm-up page before the game (the browser starts its GPU process for the game)')
    p.add_argument('--query', default='', help='appended to the address, as ?a=b')
    a = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    server = subprocess.Popen([sys.executable, os.path.join(here, '..', '..', 'web', 'serve.py'), a.site, '--port', '0'],
                              stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split()[-1] + a.query
        b = Browser()
        try:
            phone(b, throttle=a.throttle)
            if not a.cold:
                warm(b)
            if a.reload:
                b.call('Page.navigate', url=url)
                first_frame(b)
                deadline = time.time() + 30
                while time.time() < deadline and not b.evaluate('navigator.serviceWorker.controller !== null'):
                    time.sleep(0.1)
                time.sleep(1.0)
            if a.cpu:
                b.call('Profiler.enable')
                b.call('Profiler.setSamplingInterval', interval=200)
                b.call('Profiler.start')
            if a.reload:
                b.call('Page.reload')
                time.sleep(0.2)
                while b.evaluate('document.readyState') == 'loading':
                    time.sleep(0.02)
            else:
                b.call('Page.navigate', url=url)
            at, _ = first_presented(b, timeout=120)
            time.sleep(0.3)
            profile = b.call('Profiler.stop')['profile'] if a.cpu else None
            for t, name, more in json.loads(b.evaluate(TIMELINE)):
                print(f'{t:8.0f} ms  {name:32s} {more}')
            print(f"first frame presented at {at * 1000:.0f} ms")
            if profile:
                summarize(profile, a.top)
        finally:
            b.close()
    finally:
        server.terminate()
        server.wait()
    return 0


if __name__ == '__main__':
    sys.exit(main())
