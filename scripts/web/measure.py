#!/usr/bin/env python3
"""Measures the site in headless chromium at a phone's size: the bytes a
first load fetches (everything the server sends, the service worker's copies
included), and the first frame's time after the navigation began on a first
load (fresh profile), a reload and a first load with the CPU slowed 4x.
Each timing is the median of --runs runs.

The first frame is the first frame of the home screen the browser presents:
the time of the page's first-contentful-paint entry (the canvas is the only
content; the browser stamps the entry with the moment the frame went to the
screen). The moment the game finished drawing it (its SDL_RenderPresent, in
the same animation frame) is printed beside it as "drawn".

Before each first load the browser shows a page of another origin that paints
with WebGL, so its own start (the GPU process) is not counted as the game's,
as on a phone whose browser is already open; --cold leaves that page out.

usage: measure.py SITE_DIR [--runs N] [--cold]"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402


PRESENTED = "(performance.getEntriesByName('first-contentful-paint')[0] || {startTime: 0}).startTime"


def first_frame(b, timeout=60):
    """When the game drew its first frame, in s after the navigation."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        t = b.evaluate('window.pathpairFirstFrameAt || 0')
        if t:
            return t / 1000.0
        time.sleep(0.05)
    raise RuntimeError('no frame presented')


def first_presented(b, timeout=60):
    """(presented, drawn): when the browser presented the game's first frame
    and when the game drew it, in s after the navigation."""
    drawn = first_frame(b, timeout)
    deadline = time.time() + 10
    while time.time() < deadline:
        t = b.evaluate(PRESENTED)
        if t:
            if t / 1000.0 < drawn:
                raise RuntimeError(f'something else was painted first ({t:.0f} ms, the frame at {drawn * 1000:.0f} ms)')
            return t / 1000.0, drawn
        time.sleep(0.05)
    raise RuntimeError('the first frame was drawn but never presented')


# A page of another origin that paints and opens a WebGL context: the
# browser's own start (its GPU process) is behind it before a navigation to
# the game is timed, as on a phone whose browser is already running.
WARM_PAGE = ("data:text/html,<canvas id=c></canvas><script>"
             "c.getContext('webgl').clear(16384);document.title='warm'</script>")


def warm(b):
    b.call('Page.navigate', url=WARM_PAGE)
    deadline = time.time() + 30
    while time.time() < deadline and b.evaluate('document.title') != 'warm':
        time.sleep(0.05)
    b.evaluate('new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))')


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
    p.add_argument('--cold', action='store_true', help='no warm-up page before a first load')
    a = p.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    log = tempfile.NamedTemporaryFile(prefix='pathpair-bytes-', delete=False).name
    server = subprocess.Popen([sys.executable, os.path.join(here, '..', '..', 'web', 'serve.py'), a.site, '--port', '0',
                               '--byte-log', log], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split()[-1]
        load_before = open('/proc/loadavg').read().split()[0] if os.path.exists('/proc/loadavg') else '?'
        first, reload, slow, sent = [], [], [], []
        for run in range(a.runs):
            open(log, 'w').close()
            b = Browser()
            try:
                phone(b)
                if not a.cold:
                    warm(b)
                b.call('Page.navigate', url=url)
                first.append(first_presented(b))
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
                reload.append(first_presented(b))
            finally:
                b.close()
            b = Browser()
            try:
                phone(b, throttle=4)
                if not a.cold:
                    warm(b)
                b.call('Page.navigate', url=url)
                slow.append(first_presented(b, timeout=120))
            finally:
                b.close()
        total, rows = sent[-1]
        print('first load fetched (bytes as sent):')
        for path, size, enc in rows:
            print(f'  {path:28s} {int(size):>10,d}  {enc}')
        print(f'  total {total:,d} bytes = {total / 1e6:.2f} MB (goal <= 3 MB)')
        # The times follow the machine's load (other builds beside): say it.
        load_after = open('/proc/loadavg').read().split()[0] if os.path.exists('/proc/loadavg') else '?'
        print(f'machine load (1-minute average) {load_before} before, {load_after} after, on {os.cpu_count()} processors')
        print('first frame presented (drawn), median of the runs' + (', cold browser' if a.cold else '') + ':')
        for label, runs, goal in (('first load', first, 0.8), ('reload', reload, 0.3), ('CPU 4x slower', slow, 2.5)):
            shown = statistics.median(r[0] for r in runs)
            drawn = statistics.median(r[1] for r in runs)
            each = ' '.join(f'{r[0]:.3f} ({r[1]:.3f})' for r in runs)
            print(f'  {label + ":":15s} {shown:.3f} s ({drawn:.3f} s)  goal {goal} s  runs {each}')
    finally:
        server.terminate()
        server.wait()
        os.unlink(log)
    return 0


if __name__ == '__main__':
    sys.exit(main())
