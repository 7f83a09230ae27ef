// The game's service worker: every file of one build in a cache named after that build, so the
// game starts and plays without the network from the second visit on.
// - Installing fetches each file past the HTTP cache's freshness (a 304 costs no body) and checks
//   it against the build's own list of SHA-256 sums: a host caught halfway through an upload (a
//   new sw.js beside an old gearfuse.wasm) fails the install, and the last good build plays on.
// - Activating takes the open pages over at once (the first visit's too) and deletes the caches
//   of older builds and nothing else (the saved progress lives in IndexedDB, never touched here).
// - A new build waits until the next start: when the player opens the game while one waits, this
//   worker tells it to take over and answers with a short page that starts the game again once
//   it has (no page of the old build has to help). Open pages are never switched over mid-game.
// - A page is answered from its own build's cache only. Should that cache be gone and the host
//   hold another build, the load is refused rather than mixed, the page says so and offers
//   Retry, and the worker looks for the host's new build at once.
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
    const error = new Error(`${name} on the host is not the one of build ${build.version}`);
    error.otherBuild = true;
    throw error;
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
    await self.clients.claim();
  })());
});

// The worker of the running build (or a page about to start, page.js) asks a waiting build to
// take over.
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

// A page of the worker's own for a navigation it cannot answer with the game. `handingOver`: a
// waiting build is taking over, and the page starts the game again once it has (a take-over
// moves every open page to the new worker). Otherwise the load was refused: the page says why,
// offers Retry, and starts the game again by itself once a new build is in.
function notice(text, handingOver) {
  const html = `<!doctype html><html lang="en"><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Gearfuse</title>
<style>html{background:#141a2e;color:#f3ead6;font:600 20px/1.4 "DejaVu Sans",system-ui,sans-serif}
body{margin:0;min-height:100vh;display:flex;flex-direction:column;gap:18px;align-items:center;justify-content:center;text-align:center;padding:0 24px;box-sizing:border-box}
button{font:inherit;color:#fff;background:#2a74d8;border:0;border-radius:10px;padding:10px 22px;min-height:48px}</style>
<p id="status">${text}</p>${handingOver ? '' : '<button id="retry" type="button">Retry</button>'}
<script>
(function () {
  var workers = navigator.serviceWorker, gone = false;
  function again() { if (!gone) { gone = true; location.reload(); } }
  // Goes when \`worker\` reaches one of \`states\`.
  function when(worker, states) {
    if (!worker) return;
    if (states.indexOf(worker.state) >= 0) return again();
    worker.addEventListener('statechange', function () { if (states.indexOf(worker.state) >= 0) again(); });
  }
  var retry = document.getElementById('retry');
  if (retry) retry.addEventListener('click', again);
  workers.addEventListener('controllerchange', again);
  workers.getRegistration().then(function (registration) {
    if (!registration) return again();
    if (${handingOver}) {
      when(registration.waiting || registration.active, ['activated', 'redundant']);
    } else {
      when(registration.waiting, ['installed']);
      when(registration.installing, ['installed']);
      registration.addEventListener('updatefound', function () { when(registration.installing, ['installed']); });
    }
  });
})();
</script></html>`;
  return new Response(html, {
    headers: { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' },
  });
}

// The player opens the game while a new build waits: it takes over now, and the page that
// answers starts the game again once it has, from the new build's files alone.
function handOver(waiting) {
  waiting.postMessage('activate');
  return notice('Starting the new version of Gearfuse…', true);
}

// The name of one of this build's files that the request asks for, or null.
function fileOf(request) {
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  return Object.prototype.hasOwnProperty.call(build.files, name) ? name : null;
}

async function answer(event, name) {
  const hit = await caches.match(new URL(name, scope), { cacheName });
  if (hit) return hit;
  // The cache is gone (the player or the browser cleared the storage): the host's copy, if it is
  // still this build's; a file of another build would mix two builds in one page. The host may
  // well have moved on: look for its build now, so that it can take over at the next start.
  event.waitUntil(self.registration.update().catch(() => {}));
  try {
    return await fetchChecked(name);
  } catch (error) {
    console.warn(`sw: ${error.message}`);
    if (event.request.mode === 'navigate') {
      return notice(error.otherBuild
        ? 'This copy of Gearfuse is out of date, and the new one is not in yet. Check the connection, then tap Retry.'
        : 'Gearfuse could not be loaded: its offline copy is gone and the host cannot be reached. ' +
          'Check the connection, then tap Retry.', false);
    }
    return Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = fileOf(event.request);
  if (name === null) return;
  const waiting = self.registration.waiting;
  if (event.request.mode === 'navigate' && waiting) {
    event.respondWith(handOver(waiting));
    return;
  }
  event.respondWith(answer(event, name));
});
