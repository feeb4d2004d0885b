#!/usr/bin/env python3
"""Plays the web build in headless chromium with touch, at two phone sizes
and a tablet: home appears, the first tap starts the sound, the level list
scrolls by a drag, a tap on Play
starts level 1, touches on a joinable pair remove it, a reload brings back
the level in progress (board, score, clock), an offline reload still starts
the game, and the offline copy did not fetch the game's files a second time;
and with storage refused the game runs and says so. Screenshots of
every step go to the artefact directory.

usage: web_test.py SITE_DIR ARTEFACT_DIR"""
import json
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'web'))
from cdp import Browser  # noqa: E402

DEVICES = [('phone-393x852', 393, 852, 2.75), ('phone-360x800', 360, 800, 3.0), ('tablet-820x1180', 820, 1180, 2.0)]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print('FAIL:', what, flush=True)
    return cond


class Game:
    def __init__(self, browser, shots, name):
        self.b, self.shots, self.name, self.step = browser, shots, name, 0

    def js(self, expr):
        return self.b.evaluate(expr)

    def state(self):
        s = self.js('window.Module && Module._pathpair_test_state ? Module.UTF8ToString(Module._pathpair_test_state()) : "{}"')
        return json.loads(s or '{}')

    def where(self, path, button=''):
        s = self.js(f'(() => {{ const p = Module.allocateUTF8({json.dumps(path)}), b = Module.allocateUTF8({json.dumps(button)});'
                    f' const r = Module.UTF8ToString(Module._pathpair_test_where(p, b)); Module._free(p); Module._free(b); return r; }})()')
        return tuple(float(v) for v in s.split(',')) if s else None

    def scroll(self, path):
        return self.js(f'(() => {{ const p = Module.allocateUTF8({json.dumps(path)});'
                       f' const r = Module._pathpair_test_scroll(p); Module._free(p); return r; }})()')

    def pair(self):
        s = self.js('Module.UTF8ToString(Module._pathpair_test_pair())')
        v = [float(x) for x in s.split(',')] if s else []
        return [(v[0], v[1]), (v[2], v[3])] if len(v) == 4 else None

    def wait(self, cond, what, timeout=30):
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                if cond():
                    return True
            except Exception:
                pass
            time.sleep(0.1)
        return check(False, f'{self.name}: {what} (within {timeout} s)')

    def shot(self, label):
        self.step += 1
        time.sleep(0.4)  # the screen's own animations settle
        self.b.screenshot(os.path.join(self.shots, f'{self.name}-{self.step:02d}-{label}.png'))

    def settle(self):
        time.sleep(0.8)


def started(g):
    return g.state().get('frames', 0) > 0 and g.where('Canvas/HomeScreen', 'PlayButton') is not None


def no_errors(b, name):
    """The game logs a missing picture, sound or font as an error line."""
    bad = [line for line in b.console() if '[error]' in line or line.startswith('exception:')]
    check(not bad, f'{name}: no errors in the console: {bad[:5]}')


def play_device(url, shots, name, w, h, dpr, sent_log):
    open(sent_log, 'w').close()
    b = Browser()
    g = Game(b, shots, name)
    try:
        b.call('Page.enable')
        b.call('Runtime.enable')
        b.call('Emulation.setDeviceMetricsOverride', width=w, height=h, deviceScaleFactor=dpr, mobile=True)
        b.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        b.call('Page.navigate', url=url)
        if not g.wait(lambda: started(g), 'home appears'):
            return
        check(g.state().get('persistent') is True, f'{name}: the store is on IndexedDB')
        g.shot('home')

        # Browsers hold sound back until the first tap; that tap starts it.
        # The sound opens a moment after the first frame, held back until then.
        sound = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
        g.wait(lambda: g.js(sound) != 'none', 'the sound opens after the first frame', timeout=10)
        check(g.js(sound) == 'suspended', f'{name}: sound waits for a tap (got {g.js(sound)})')

        # The level list, and a drag scrolls it.
        levels = g.where('Canvas/HomeScreen', 'LevelsButton')
        check(levels is not None, f'{name}: home shows a Levels button')
        b.tap(*levels)
        g.wait(lambda: g.js(sound) == 'running', 'the first tap starts the sound')
        lst = 'Canvas/SelectLevelScreen/LevelList'
        if g.wait(lambda: g.where(lst) is not None, 'the level list opens'):
            g.shot('level-list')
            x, y = g.where(lst)
            before = g.scroll(lst)
            b.drag(x, y + h * 0.25, y - h * 0.15)
            g.wait(lambda: g.scroll(lst) > before + 50, 'a drag up scrolls the level list down')
            g.shot('level-list-scrolled')
            b.tap(*g.where('Canvas/SelectLevelScreen', 'BackButton'))
            g.wait(lambda: g.where('Canvas/HomeScreen', 'PlayButton') is not None, 'back leads home')

        # Play starts level 1.
        time.sleep(0.5)
        b.tap(*g.where('Canvas/HomeScreen', 'PlayButton'))
        if not g.wait(lambda: g.state().get('inGame') and g.pair() is not None, 'a tap on Play starts a level'):
            return
        s = g.state()
        check(s['level'] == 1, f'{name}: the first level played is 1 (got {s["level"]})')
        g.shot('board')

        # The header keeps to the top of any portrait screen; a notch's
        # safe-area insets (as the page hands them over) move it below the
        # notch, and the page's own (none here) bring it back.
        top = g.where('Canvas', 'PauseButton')
        if check(top is not None, f'{name}: the board shows a pause button'):
            check(top[1] < 0.12 * h, f'{name}: the header is at the top of the screen (pause at y {top[1]:.0f} of {h})')
            g.js('Module._pathpair_safe_insets(40, 0, 30, 0)')
            g.settle()
            moved = g.where('Canvas', 'PauseButton')
            check(moved is not None and abs(moved[1] - top[1] - 40) < 2,
                  f'{name}: a 40 px notch moves the header down by 40 px (from {top[1]:.0f} to {moved and moved[1]:.0f})')
            g.js('window.dispatchEvent(new Event("resize"))')
            g.settle()
            back = g.where('Canvas', 'PauseButton')
            check(back is not None and abs(back[1] - top[1]) < 1, f'{name}: without insets the header is back')

        # Touches on a joinable pair remove it (a touch handled twice would
        # select and unselect the first tile).
        for move in range(2):
            tiles = g.state()['tiles']
            p = g.pair()
            b.tap(*p[0])
            time.sleep(0.15)
            b.tap(*p[1])
            g.wait(lambda: g.state()['tiles'] == tiles - 2, f'touching a joinable pair removes it (move {move + 1})')
            # Settled: the board takes taps again (the level in progress is stored).
            g.wait(lambda: not g.state()['locked'], 'the move settles')
            settled = g.state()
        g.shot('after-two-pairs')

        # A popup: pause.
        pause = g.where('Canvas', 'PauseButton')
        if check(pause is not None, f'{name}: the board shows a pause button'):
            b.tap(*pause)
            g.wait(lambda: g.where('Canvas/PausePopup', 'ContinueButton') is not None, 'pause opens its popup')
            g.shot('pause-popup')
            b.tap(*g.where('Canvas/PausePopup', 'ContinueButton'))
            g.wait(lambda: g.where('Canvas/PausePopup', 'ContinueButton') is None, 'continue closes the popup')
        before = g.state()

        # A reload brings the level back: the same board, score and clock.
        b.call('Page.reload')
        if g.wait(lambda: started(g), 'home appears after a reload'):
            b.tap(*g.where('Canvas/HomeScreen', 'PlayButton'))
            if g.wait(lambda: g.state().get('inGame') and g.pair() is not None, 'Play resumes the level'):
                after = g.state()
                check(after['board'] == settled['board'], f'{name}: the reloaded board is the one left')
                check(after['score'] == settled['score'], f'{name}: score {after["score"]} == {settled["score"]}')
                # The clock is stored in whole seconds, rounded down: as of the
                # last settled move at the latest, of the page's hiding at best.
                check(math.floor(before['clock']) <= after['clock'] <= math.floor(settled['clock']),
                      f'{name}: clock {after["clock"]:.2f} within [{math.floor(before["clock"])}, {math.floor(settled["clock"])}]')
                g.shot('reloaded-level')

        # Offline: the service worker's copy starts the game.
        g.wait(lambda: g.js('navigator.serviceWorker.controller !== null'), 'the service worker controls the page')
        # Its copies came from the browser's cache: the server sent the big
        # files once (a reload revalidates, which the log leaves out).
        with open(sent_log) as f:
            sent = [row.split('\t')[0] for row in f]
        for big in ('/pathpair.wasm', '/pathpair.data'):
            check(sent.count(big) == 1, f'{name}: {big} sent once, not {sent.count(big)} times')
        b.call('Network.enable')
        b.call('Network.emulateNetworkConditions', offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        b.call('Page.reload')
        if g.wait(lambda: started(g), 'the game starts offline'):
            g.shot('offline-home')
        b.call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        no_errors(b, name)
    finally:
        b.close()


def refused_storage(url, shots):
    b = Browser()
    g = Game(b, shots, 'no-storage')
    try:
        b.call('Page.enable')
        b.call('Emulation.setDeviceMetricsOverride', width=393, height=852, deviceScaleFactor=2.75, mobile=True)
        b.call('Page.addScriptToEvaluateOnNewDocument',
               source="Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: false });")
        b.call('Page.navigate', url=url)
        if g.wait(lambda: started(g), 'the game runs without storage'):
            check(g.state().get('persistent') is False, 'without storage the game knows progress is not kept')
            note = g.js("getComputedStyle(document.getElementById('note')).display + '|' + document.getElementById('note').textContent")
            check(note.startswith('block|') and 'progress will not be kept' in note, f'the page says so once: {note!r}')
            g.shot('no-storage-home')
    finally:
        b.close()


def main():
    site, shots = sys.argv[1], sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    sent_log = os.path.join(shots, 'sent.log')
    server = subprocess.Popen([sys.executable, os.path.join(here, '..', '..', 'web', 'serve.py'), site, '--port', '0',
                               '--byte-log', sent_log], stdout=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline()
        url = line.strip().split()[-1]
        for name, w, h, dpr in DEVICES:
            t = time.time()
            play_device(url, shots, name, w, h, dpr, sent_log)
            print(f'{name}: done in {time.time() - t:.1f} s', flush=True)
        refused_storage(url, shots)
    finally:
        server.terminate()
        server.wait()
    if failures:
        print(f'{len(failures)} check(s) failed', flush=True)
        return 1
    print('web test: every check passed; screenshots in', shots, flush=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
