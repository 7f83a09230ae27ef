// Starts the game in the page: refuses clearly when the browser has no WebGL 2, shows a loading
// bar while the game's data downloads, and hands the canvas's size and the address's options
// (?scene=N, ?seed=N, ?ads=fill|none|manual) to the game as its command line. Around the game it
// behaves like an installed app: offline play through the service worker (sw.js), a new build
// taken at the next start, no browser gestures, fullscreen on the first tap and the screen kept
// awake while a level plays, where the browser allows either.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');
  var workers = window.isSecureContext && 'serviceWorker' in navigator ? navigator.serviceWorker : null;

  function fail(text) {
    loading.hidden = false;
    loading.classList.add('failed');
    status.textContent = text;
    console.error('web: ' + text);
  }

  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('Gearfuse needs WebGL 2, which this browser does not offer. Please open it in a ' +
         'current Chrome, Firefox, Safari or Edge, with hardware acceleration turned on.');
    return;
  }

  // ---- browser gestures that do not belong in a game ----
  // CSS (touch-action, user-select, overscroll-behavior) covers most browsers; Safari zooms on
  // its own gesture events and a double tap, and any browser may offer a menu on a long press.
  ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu', 'selectstart'].forEach(function (name) {
    document.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
  });

  // ---- fullscreen on the first tap (a browser grants it only in answer to one) ----
  function standalone() {
    return ['fullscreen', 'standalone'].some(function (mode) {
      return window.matchMedia('(display-mode: ' + mode + ')').matches;
    }) || navigator.standalone === true;
  }
  function goFullscreen() {
    document.removeEventListener('pointerup', goFullscreen, true);
    var root = document.documentElement;
    if (standalone() || !document.fullscreenEnabled || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      // Phones lock the orientation in fullscreen only; a desktop browser refuses, which is fine.
      if (screen.orientation && screen.orientation.lock) {
        screen.orientation.lock('portrait').catch(function () {});
      }
    }, function (e) { console.log('web: stays in the browser\'s frame (' + e.name + ')'); });
  }
  document.addEventListener('pointerup', goFullscreen, true);

  // ---- the screen kept awake while a level plays (a battle needs no touch for a while) ----
  var awake = { wanted: false, lock: null, asking: false };
  function keepAwake() {
    var want = awake.wanted && document.visibilityState === 'visible';
    if (want && !awake.lock && !awake.asking && navigator.wakeLock) {
      awake.asking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        awake.asking = false;
        awake.lock = lock;
        lock.addEventListener('release', function () { if (awake.lock === lock) awake.lock = null; });
        keepAwake();  // the level may have ended meanwhile
      }, function (e) {
        awake.asking = false;
        console.log('web: the screen may dim (' + e.name + ')');
      });
    } else if (!want && awake.lock) {
      var lock = awake.lock;
      awake.lock = null;
      lock.release();
    }
  }
  // A hidden page loses its lock; it is asked for again when the page shows.
  document.addEventListener('visibilitychange', keepAwake);

  // ---- the game ----
  var args = ['--screen', Math.max(1, Math.round(canvas.clientWidth)) + 'x' +
                          Math.max(1, Math.round(canvas.clientHeight))];
  var params = new URLSearchParams(window.location.search);
  ['scene', 'seed', 'ads'].forEach(function (name) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  });

  var lastError = '';
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.warn(text);
      if (text.indexOf('gearfuse: ') === 0) lastError = text.substring(10);
    },
    // emscripten reports the data download as "Downloading data... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
      if (m && Number(m[2]) > 0) {
        bar.style.width = Math.min(100, 100 * Number(m[1]) / Number(m[2])) + '%';
        status.textContent = 'Loading…';
      } else if (text === '') {
        bar.style.width = '100%';
        status.textContent = 'Starting…';
      }
    },
    onFirstFrame: function () {
      loading.hidden = true;
      console.log('web: first frame after ' + Math.round(performance.now()) + ' ms');
      registerWorker();
    },
    onScene: function (index) {
      awake.wanted = index > 0;
      keepAwake();
    },
    // Whether the page holds the screen awake now.
    gearfuseAwake: function () { return !!(awake.lock && !awake.lock.released); },
    onAbort: function (what) {
      keepCrashReplay();
      fail('The game stopped: ' + what);
    },
    onExit: function (code) {
      if (code !== 0) fail('The game could not start' + (lastError ? ': ' + lastError : '.'));
    },
  };

  // A game that stopped on an error leaves what it recorded: it is downloaded, and kept in the
  // browser's storage for a report (docs/REPORTING.md).
  function keepCrashReplay() {
    if (Module.gearfuseCrashReplay) return;  // once: the first error is the one to report
    var text = '';
    try { text = Module.gearfuseRecorded ? Module.gearfuseRecorded() : ''; } catch (e) { text = ''; }
    if (!text) return;
    text += '# the game stopped here on an error\n';
    Module.gearfuseCrashReplay = text;
    try { localStorage.setItem('gearfuse-crash-replay', text); } catch (e) { /* too big: the download has it */ }
    try {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-ndjson' }));
      link.download = 'gearfuse-replay-crash.jsonl';
      document.body.appendChild(link);
      link.click();
      link.remove();
    } catch (e) { /* no download here: the storage has it */ }
  }

  // An error the game did not catch (a trap in its code, one of the page's own) ends its frames
  // as surely as an abort does.
  window.addEventListener('error', function (event) {
    if (event.error && Module.gearfuseRecorded) keepCrashReplay();
  });

  var loaded = false;
  function loadGame() {
    if (loaded) return;
    loaded = true;
    var script = document.createElement('script');
    script.src = 'gearfuse.js';
    script.onerror = function () { fail('The game could not be downloaded. Check the connection and reload.'); };
    document.body.appendChild(script);
  }

  // ---- offline play and updates ----
  // Registered once the game runs, so the first visit's download is the game's alone; the
  // worker's install then finds the files in the browser's HTTP cache.
  function registerWorker() {
    if (!workers) return;
    workers.register('sw.js', { updateViaCache: 'none' }).then(function (registration) {
      // A returning player's browser looks for a new build now rather than whenever it gets
      // round to it; offline the look fails, quietly.
      if (workers.controller) registration.update().catch(function () {});
    }, function (e) {
      console.warn('web: no offline play (' + e + ')');
    });
  }

  // A build installed during an earlier visit takes over now, before any of the game's files
  // load, and the page starts again from it: one page never mixes the files of two builds.
  function startNewestBuild() {
    if (!workers || !workers.controller) return loadGame();
    workers.getRegistration().then(function (registration) {
      var waiting = registration && registration.waiting;
      if (!waiting) return loadGame();
      console.log('web: a new build is ready; starting it');
      workers.addEventListener('controllerchange', function () { window.location.reload(); });
      waiting.addEventListener('statechange', function () {
        if (waiting.state === 'redundant') loadGame();  // replaced by a newer one meanwhile
      });
      waiting.postMessage('activate');
    }, loadGame);
  }

  startNewestBuild();
})();
