#!/usr/bin/env python3
"""Measures the site in headless chromium at a phone's size: the bytes a
first load fetches (everything the server sends, the service worker's copies
included), and the first frame's time after the navigation began on a first
load (fresh profile), a reload and a first load with the CPU slowed 4x.
Each timing is the median of --runs runs.

usage: measure.py SITE_DIR [--runs N]"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402


def first_frame(b, timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        t = b.evaluate('window.pathpairFirstFrameAt || 0')
        if t:
            return t / 1000.0
        time.sleep(0.05)
    raise RuntimeError('no frame presented')


def phone(b, throttle=1):
    b.call('Page.enable')
    b.call('Emulation.setDeviceMetricsOverride', width=393, height=852, deviceScaleFactor=2.75, mobile=True)
    b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    if throttle != 1:
        b.call('Emulation.setCPUThrottlingRate', rate=throttle)


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument('site')
    p.add_argument('--runs', type=int, default=3)
    a = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    log = tempfile.NamedTemporaryFile(prefix='pathpair-bytes-', delete=False).name
    server = subprocess.Popen([sys.executable, os.path.join(here, '..', '..', 'web', 'serve.py'), a.site, '--port', '0',
                               '--byte-log', log], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split()[-1]
        first, reload, slow, sent = [], [], [], []
        for run in range(a.runs):
            open(log, 'w').close()
            b = Browser()
            try:
                phone(b)
                b.call('Page.navigate', url=url)
                first.append(first_frame(b))
                # The service worker's copies are part of a first load.
                deadline = time.time() + 30
                while time.time() < deadline and not b.evaluate('navigator.serviceWorker.controller !== null'):
                    time.sleep(0.1)
                time.sleep(1.0)
                with open(log) as f:
                    rows = [line.rstrip('\n').split('\t') for line in f if line.strip()]
                sent.append((sum(int(r[1]) for r in rows), rows))
                b.call('Page.reload')
                time.sleep(0.2)
                deadline = time.time() + 30
                while time.time() < deadline and b.evaluate('document.readyState') == 'loading':
                    time.sleep(0.02)
                reload.append(first_frame(b))
            finally:
                b.close()
            b = Browser()
            try:
                phone(b, throttle=4)
                b.call('Page.navigate', url=url)
                slow.append(first_frame(b, timeout=120))
            finally:
                b.close()
        total, rows = sent[-1]
        print('first load fetched (bytes as sent):')
        for path, size, enc in rows:
            print(f'  {path:28s} {int(size):>10,d}  {enc}')
        print(f'  total {total:,d} bytes = {total / 1e6:.2f} MB (goal <= 3 MB)')
        print(f'first frame, first load:      {statistics.median(first):.3f} s (goal 0.8 s)  runs {["%.3f" % t for t in first]}')
        print(f'first frame, reload:          {statistics.median(reload):.3f} s (goal 0.3 s)  runs {["%.3f" % t for t in reload]}')
        print(f'first frame, CPU 4x slower:   {statistics.median(slow):.3f} s (goal 2.5 s)  runs {["%.3f" % t for t in slow]}')
    finally:
        server.terminate()
        server.wait()
        os.unlink(log)
    return 0


if __name__ == '__main__':
    sys.exit(main())
