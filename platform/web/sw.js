// The game's service worker: every file of one build in a cache named after that build, so the
// game starts and plays without the network from the second visit on.
// - Installing fetches each file past the HTTP cache's freshness (a 304 costs no body) and checks
//   it against the build's own list of SHA-256 sums: a host caught halfway through an upload (a
//   new sw.js beside an old gearfuse.wasm) fails the install, and the last good build plays on.
// - A new build waits until the next start: the page tells it to take over before the game loads
//   and reloads (page.js); open pages are never switched over mid-game.
// - A page is answered from its own build's cache only; activating deletes the caches of older
//   builds and nothing else (the saved progress lives in IndexedDB, which is never touched here).
'use strict';

// Written by finish_site.mjs when the site is built.
const build = /* BUILD */ { version: 'unbuilt', files: {} };

const prefix = 'gearfuse-';
const cacheName = prefix + build.version;
const scope = new URL(self.registration.scope);

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file of this build, fetched from the host and checked; throws for anything else.
async function fetchChecked(name) {
  const response = await fetch(new URL(name, scope), { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${name}: the host answered ${response.status}`);
  const body = await response.arrayBuffer();
  if ((await sha256(body)) !== build.files[name]) {
    throw new Error(`${name} on the host is not the one of build ${build.version}`);
  }
  const type = response.headers.get('Content-Type') || 'application/octet-stream';
  return new Response(body, { headers: { 'Content-Type': type } });
}

async function fill() {
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(Object.keys(build.files).map(async (name) => {
      await cache.put(new URL(name, scope), await fetchChecked(name));
    }));
  } catch (error) {
    // No half-filled cache is left behind; the browser tries the install again at a later visit.
    await caches.delete(cacheName);
    console.warn(`sw: build ${build.version} not installed: ${error.message}`);
    throw error;
  }
}

self.addEventListener('install', (event) => event.waitUntil(fill()));

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(prefix) && name !== cacheName) await caches.delete(name);
    }
  })());
});

// The page asks a waiting build to take over when the game is about to start (page.js).
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

// The name of one of this build's files that the request asks for, or null.
function fileOf(request) {
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  return Object.prototype.hasOwnProperty.call(build.files, name) ? name : null;
}

async function answer(name) {
  const hit = await caches.match(new URL(name, scope), { cacheName });
  if (hit) return hit;
  // The cache is gone (the browser may clear storage): the host's copy, if it is still this
  // build's; a file of another build would mix two builds in one page.
  try {
    return await fetchChecked(name);
  } catch (error) {
    console.warn(`sw: ${error.message}`);
    return Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = fileOf(event.request);
  if (name !== null) event.respondWith(answer(name));
});
