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
    const start = (ok) => {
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
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
  };

  document.addEventListener('visibilitychange', () => {
    if (Module._pathpair_page_hidden) Module._pathpair_page_hidden(document.hidden ? 1 : 0);
  });
  window.addEventListener('pagehide', () => {
    if (Module._pathpair_page_hidden) Module._pathpair_page_hidden(1);
  });
  // No zoom, selection, callout or menu from a long press or a double tap.
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener('touchmove', (e) => { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });

  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('pathpair: no offline cache', e));
})();
