// The offline cache: every file of this version of the game is kept on the
// first load; a page load is then answered from the cache, network or not.
// A new version (a new sw.js, its cache name changed) fills its own cache and
// deletes every older one.
'use strict';
const CACHE = 'pathpair-@VERSION@';
const FILES = @FILES@;
// The SHA-256 of each file's contents, as this version has it.
const HASHES = @HASHES@;

async function hashOf(response) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The worker installs after the page's first frame, when the browser's own
// cache holds what the page has just loaded: a file is taken from there when
// it is this version's (its hash tells), else fetched anew.
async function keep(cache, file) {
  let response = null;
  try {
    response = await fetch(file, { cache: 'force-cache' });
    if (!response.ok || (await hashOf(response.clone())) !== HASHES[file]) response = null;
  } catch (e) {
    response = null;
  }
  if (!response) response = await fetch(file, { cache: 'reload' });
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  await cache.put(file, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((c) => Promise.all(FILES.map((f) => keep(c, f))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pathpair-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((c) => c.match(req, { ignoreSearch: true }))
    .then((hit) => hit || fetch(req)));
});
