// The page around the game: the file system kept in IndexedDB, the page's
// hide and show, the offline cache, and no page gestures over the game.
'use strict';
(function () {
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
    const start = (ok) => {
      window.pathpairStartAt = performance.now();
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
    pathpairFirstFrame: () => { window.pathpairFirstFrameAt = performance.now(); },
    onRuntimeInitialized: () => { window.pathpairRuntimeAt = performance.now(); },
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

  // The game's files are fetched once: on a first load the service worker
  // fetches them into its cache and takes the page over before the game
  // loads (from that cache); later loads find it in control already.
  function loadGame() {
    const script = document.createElement('script');
    script.src = 'pathpair.js';
    document.body.appendChild(script);
  }
  function whenControlled() {
    return new Promise((resolve) => {
      if (navigator.serviceWorker.controller) return resolve();
      navigator.serviceWorker.addEventListener('controllerchange', () => resolve(), { once: true });
    });
  }
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    let loaded = false;
    const once = () => { if (!loaded) { loaded = true; loadGame(); } };
    navigator.serviceWorker.register('sw.js').then(whenControlled).then(once, (e) => {
      console.warn('pathpair: no offline cache', e);
      once();
    });
    // A worker that never takes over (a browser's own rule) delays nothing
    // for long.
    setTimeout(once, 15000);
  } else {
    loadGame();
  }
})();
