// The page around the game: the file system kept in IndexedDB, the page's
// hide and show, the offline cache, and no page gestures over the game.
'use strict';
(function () {
  // Start-up marks (performance.mark, seen in a profile and printed by
  // scripts/web/profile.py): boot, game-script, runtime, mount,
  // start, window, first-frame.
  const mark = (name) => { try { performance.mark('pathpair:' + name); } catch (e) { /* no marks here */ } };
  mark('boot');
  const canvas = document.getElementById('canvas');
  const note = document.getElementById('note');
  let persistent = false, syncing = false, again = false, noted = false;

  function say(text) {
    if (noted) return;
    noted = true;
    note.textContent = text;
    note.style.display = 'block';
    setTimeout(() => { note.style.display = 'none'; }, 8000);
  }

  // One copy to IndexedDB at a time; a request meanwhile runs after it.
  function sync() {
    if (!persistent) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('pathpair: saving to IndexedDB failed', err);
      if (again) { again = false; sync(); }
    });
  }

  function mount(dir) {
    window.pathpairMountAt = performance.now();
    mark('mount');
    const start = (ok) => {
      window.pathpairStartAt = performance.now();
      mark('start');
      persistent = ok;
      if (!ok) say('This browser keeps no storage for this page: progress will not be kept.');
      Module._pathpair_start(ok ? 1 : 0);
    };
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, dir);
      FS.syncfs(true, (err) => start(!err));
    } catch (e) {
      start(false);
    }
  }

  window.Module = {
    canvas: canvas,
    pathpairMount: mount,
    pathpairSync: sync,
    // When the first frame was presented, in ms after the navigation began.
    pathpairFirstFrame: () => {
      window.pathpairFirstFrameAt = performance.now();
      mark('first-frame');
      if (Module.pathpairAfterFirstFrame) Module.pathpairAfterFirstFrame();
    },
    pathpairMark: mark,
    onRuntimeInitialized: () => { window.pathpairRuntimeAt = performance.now(); mark('runtime'); },
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
  };

  document.addEventListener('visibilitychange', () => {
    if (Module._pathpair_page_hidden) Module._pathpair_page_hidden(document.hidden ? 1 : 0);
  });
  window.addEventListener('pagehide', () => {
    if (Module._pathpair_page_hidden) Module._pathpair_page_hidden(1);
  });
  // Browsers start sound only on a gesture that counts as one: the end of a
  // touch, a click or a key (the start of a touch does not).
  const resumeSound = () => {
    const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  };
  for (const type of ['touchend', 'pointerup', 'mouseup', 'keydown'])
    document.addEventListener(type, resumeSound, { capture: true, passive: true });

  // No zoom, selection, callout or menu from a long press or a double tap.
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener('touchmove', (e) => { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });

  // The game loads at once. The offline cache is filled after its first
  // frame: the service worker then takes its copies from the browser's own
  // cache (each checked against this version's hash, not sent again), and
  // its install does not stand in front of the first frame.
  let registered = false;
  function registerOfflineCache() {
    if (registered || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    registered = true;
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('pathpair: no offline cache', e));
  }
  window.Module.pathpairAfterFirstFrame = () => setTimeout(registerOfflineCache, 0);
  // A game that never shows a frame (no WebGL) still gets its offline copy.
  window.addEventListener('load', () => setTimeout(registerOfflineCache, 10000));

  const script = document.createElement('script');
  mark('game-script');
  script.src = 'pathpair.js';
  document.body.appendChild(script);
})();
