// Starts the game in the page: refuses clearly when the browser has no WebGL 2, shows one bar
// over every byte of the game's download and then "Starting…" while it compiles, and hands the
// canvas's size and the address's options (?scene=N, ?seed=N, ?ads=fill|none|manual) to the game
// as its command line. A download that fails or is refused says so and offers Retry. Around the
// game it behaves like an installed app: offline play through the service worker (sw.js), a new
// build taken at the next start, no browser gestures on the game, fullscreen on the first tap and
// the screen kept awake while a level plays, a card that pauses the game while a phone is held
// sideways, and on the menu a share button and, after the first win, the install.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');
  var retry = document.getElementById('retry');
  var workers = window.isSecureContext && 'serviceWorker' in navigator ? navigator.serviceWorker : null;

  // `again`: a retry can help (a download), as opposed to a browser that lacks something.
  function fail(text, again) {
    loading.hidden = false;
    loading.classList.add('failed');
    status.textContent = text;
    retry.hidden = !again;
    console.error('web: ' + text);
  }

  // ---- browser gestures that do not belong in a game ----
  // CSS (touch-action, user-select, overscroll-behavior) covers most browsers; Safari zooms on
  // its own gesture events and a double tap, and any browser may offer a menu on a long press.
  // Pinching is refused on the game only: the viewport lets a player zoom the page's messages.
  ['gesturestart', 'gesturechange'].forEach(function (name) {
    document.addEventListener(name, function (e) { if (e.target === canvas) e.preventDefault(); }, { passive: false });
  });
  ['dblclick', 'contextmenu', 'selectstart'].forEach(function (name) {
    document.addEventListener(name, function (e) { e.preventDefault(); }, { passive: false });
  });

  // ---- fullscreen on the first tap (a browser grants it only in answer to one) ----
  // An installed app: started in its own display. A tab that the first tap put in fullscreen
  // matches the fullscreen display mode too, but holds a fullscreen element; it is still a tab.
  function standalone() {
    var display = function (mode) { return window.matchMedia('(display-mode: ' + mode + ')').matches; };
    return display('standalone') || (display('fullscreen') && !document.fullscreenElement) ||
           navigator.standalone === true;
  }
  function goFullscreen(e) {
    if (e.target !== canvas) return;  // a tap on Share or Install is not a tap on the game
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

  // ---- a phone held sideways: a card over the game, which waits paused ----
  // Only where the upright layout would shrink to unreadable (a phone's short side), on a touch
  // screen; a desktop window or a tablet shows the game as it is.
  var turn = document.getElementById('turn');
  var sideways = window.matchMedia('(orientation: landscape) and (max-height: 599px)');
  var started = false;
  function coverWhenSideways() {
    var cover = sideways.matches && navigator.maxTouchPoints > 0;
    turn.hidden = !cover;
    if (started) Module._gf_web_cover(cover ? 1 : 0);
  }
  if (sideways.addEventListener) sideways.addEventListener('change', coverWhenSideways);
  else sideways.addListener(coverWhenSideways);
  coverWhenSideways();

  // ---- the page's ground follows the scene: the menu's navy, a level's cream ----
  var grounds = { menu: '#141a2e', level: '#f3ead6' };
  var themeColour = document.querySelector('meta[name=theme-color]');
  function showGround(colour) {
    document.documentElement.style.setProperty('--ground', colour);
    themeColour.content = colour;
  }

  // ---- on the menu: share, and the install after the first win ----
  var extras = document.getElementById('extras');
  var installButton = document.getElementById('install');
  var installHint = document.getElementById('install-hint');
  var offer = { prompt: null, won: false, menu: false, installed: false };
  window.addEventListener('beforeinstallprompt', function (e) {
    e.preventDefault();  // offered on the menu after a win instead of at once
    offer.prompt = e;
    showExtras();
  });
  window.addEventListener('appinstalled', function () {
    offer.installed = true;
    offer.prompt = null;
    showExtras();
  });
  // Browsers that install only from their own menu (Safari, Firefox) fire no event: the Install
  // button then shows a hint that says where to look.
  function hintText() {
    var apple = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
                (/Macintosh/.test(navigator.userAgent) && navigator.maxTouchPoints > 1);
    return apple ? 'To install Gearfuse, tap Share, then \u201cAdd to Home Screen\u201d.'
                 : 'To install Gearfuse, open the browser\u2019s menu and choose \u201cInstall\u201d or \u201cAdd to Home screen\u201d.';
  }
  function showExtras() {
    extras.hidden = !offer.menu;
    var installable = offer.won && !offer.installed && !standalone() && !!workers;
    installButton.hidden = !installable;
    if (!installable || offer.prompt) installHint.hidden = true;
  }
  installHint.addEventListener('click', function () { installHint.hidden = true; });
  installButton.addEventListener('click', function () {
    var prompt = offer.prompt;
    if (!prompt) {
      installHint.textContent = hintText();
      installHint.hidden = !installHint.hidden;
      return;
    }
    installHint.hidden = true;
    offer.prompt = null;  // a prompt can be shown once
    prompt.prompt();
    prompt.userChoice.then(function (choice) {
      console.log('web: install ' + choice.outcome);
      if (choice.outcome === 'accepted') offer.installed = true;
      showExtras();
    }, showExtras);
  });
  var shareButton = document.getElementById('share');
  var home = new URL('./', window.location.href).href;
  shareButton.addEventListener('click', function () {
    var data = { title: 'Gearfuse', text: 'Merge robots on the board, then send them into battle.', url: home };
    if (navigator.share) {
      navigator.share(data).catch(function (e) { console.log('web: not shared (' + e.name + ')'); });
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(home).then(function () {
        shareButton.textContent = 'Link copied';
      }, function () { shareButton.textContent = home; });
    } else {
      shareButton.textContent = home;
    }
  });

  // The browser may clear a site's storage when space runs short: once there is progress the
  // page asks it to keep the progress and the offline copy (granted or not, the game goes on).
  var persistAsked = false;
  function keepStorage() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist) return;
    persistAsked = true;
    navigator.storage.persist().then(function (kept) {
      console.log('web: storage ' + (kept ? 'kept' : 'may be cleared by the browser'));
    }, function () {});
  }

  // ---- the game ----
  var args = ['--screen', Math.max(1, Math.round(canvas.clientWidth)) + 'x' +
                          Math.max(1, Math.round(canvas.clientHeight))];
  var params = new URLSearchParams(window.location.search);
  ['scene', 'seed', 'ads'].forEach(function (name) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  });

  // The game's files and their sizes unpacked, written by finish_site.mjs when the site is built.
  var sizes = /* SIZES */ {};
  var received = {};
  function progress(name, bytes) {
    received[name] = (received[name] || 0) + bytes;
    var total = 0;
    var done = 0;
    Object.keys(sizes).forEach(function (file) {
      total += sizes[file];
      done += Math.min(sizes[file], received[file] || 0);
    });
    if (total > 0) bar.style.width = (100 * done / total) + '%';
    if (total > 0 && done >= total) status.textContent = 'Starting…';
  }

  var downloadFailed = false;
  function cannotDownload(why) {
    if (downloadFailed) return;
    downloadFailed = true;
    console.warn('web: ' + why);
    fail('The game could not be downloaded. Check the connection, then tap Retry.', true);
  }

  // One of the game's files, its bytes counted on the bar as they arrive.
  function download(name, type) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': the host answered ' + response.status);
      if (!response.body || !window.ReadableStream) {
        return response.arrayBuffer().then(function (bytes) {
          progress(name, bytes.byteLength);
          return new Response(bytes, { headers: { 'Content-Type': type } });
        });
      }
      var reader = response.body.getReader();
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              controller.close();
              return;
            }
            progress(name, chunk.value.byteLength);
            controller.enqueue(chunk.value);
          });
        },
        cancel: function (why) { return reader.cancel(why); },
      });
      return new Response(counted, { headers: { 'Content-Type': type } });
    });
  }

  var lastError = '';
  var packageBytes = null;
  var compiled = null;
  // The game's settings; made the page's Module only once the game loads.
  var game = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.warn(text);
      if (text.indexOf('gearfuse: ') === 0) lastError = text.substring(10);
    },
    // The data package, downloaded beside the wasm (gearfuse.js is loaded once it is in).
    getPreloadedPackage: function () {
      var bytes = packageBytes;
      packageBytes = null;
      return bytes;
    },
    // The wasm, compiled while it downloaded.
    instantiateWasm: function (imports, done) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
      }).catch(function (e) {
        if (!downloadFailed) fail('The game could not start: ' + e.message, true);
      });
      return {};
    },
    onFirstFrame: function () {
      loading.hidden = true;
      started = true;
      coverWhenSideways();
      console.log('web: first frame after ' + Math.round(performance.now()) + ' ms');
      registerWorker();
    },
    onScene: function (index) {
      awake.wanted = index > 0;
      keepAwake();
      showGround(index > 0 ? grounds.level : grounds.menu);
    },
    onMenu: function (shown) {
      offer.menu = shown;
      showExtras();
    },
    onProgress: function (levelsWon, saved) {
      if (saved || levelsWon > 0) keepStorage();
      offer.won = levelsWon > 0;
      showExtras();
    },
    // Whether the page holds the screen awake now.
    gearfuseAwake: function () { return !!(awake.lock && !awake.lock.released); },
    onAbort: function (what) {
      keepCrashReplay();
      fail('The game stopped: ' + what, true);
    },
    onExit: function (code) {
      if (code !== 0) fail('The game could not start' + (lastError ? ': ' + lastError : '.'), false);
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

  // The game's audio context is made while its files download, in a task of its own: making one
  // waits on the browser's audio service (80 ms and more in headless Chromium), which held up the
  // start. The game's OpenAL makes its context with `new AudioContext()` once; that call gets
  // this one. It stays suspended until the player's first touch, as one made by the game would.
  var gameScript = false;
  function prepareAudio() {
    if (gameScript) return;  // too late: the game makes its own
    var Real = window.AudioContext;
    var Maker = Real || window.webkitAudioContext;
    if (!Maker) return;
    var early;
    try { early = new Maker(); } catch (e) { return; }
    window.AudioContext = function () {
      window.AudioContext = Real;
      return early;
    };
  }

  var loaded = false;
  function loadGame() {
    if (loaded) return;
    loaded = true;
    setTimeout(prepareAudio, 0);
    window.Module = game;
    // Both big files at once (index.html has started them already).
    compiled = download('gearfuse.wasm', 'application/wasm').then(function (response) {
      if (WebAssembly.compileStreaming) return WebAssembly.compileStreaming(response);
      return response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
    });
    compiled.catch(function (e) { cannotDownload(e.message); });
    download('gearfuse.data', 'application/octet-stream').then(function (response) {
      return response.arrayBuffer();
    }).then(function (bytes) {
      packageBytes = bytes;
      gameScript = true;
      var script = document.createElement('script');
      script.src = 'gearfuse.js';
      script.onload = function () { progress('gearfuse.js', sizes['gearfuse.js'] || 0); };
      script.onerror = function () { cannotDownload('gearfuse.js did not load'); };
      document.body.appendChild(script);
    }).catch(function (e) { cannotDownload(e.message); });
  }

  // ---- offline play and updates ----
  // Registered once the game runs, so the first visit's download is the game's alone; the
  // worker's install then finds the files in the browser's HTTP cache, and it takes this page
  // over as it activates.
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

  // A build that finished installing while this page was on its way takes over now, before any
  // of the game's files load, and the page starts again from it: one page never mixes the files
  // of two builds. (A build already waiting when the page was asked for is started by the
  // worker itself, sw.js.)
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

  // The loading screen is painted before anything heavy runs (a WebGL context takes a moment to
  // make); a page opened in the background, which paints nothing, goes on at once. The context
  // asked for is the game's own, on its canvas and with the attributes its window asks (no
  // alpha, depth, no stencil, no antialiasing): the game's request then gets this one instead of
  // the browser making a second.
  function begin() {
    if (!canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: false })) {
      fail('Gearfuse needs WebGL 2, which this browser does not offer. Please open it in a ' +
           'current Chrome, Firefox, Safari or Edge, with hardware acceleration turned on.', false);
      return;
    }
    startNewestBuild();
  }
  if (document.visibilityState === 'visible') {
    requestAnimationFrame(function () { setTimeout(begin, 0); });
  } else {
    begin();
  }
})();
