// Starts the game in the page: refuses clearly when the browser has no WebGL 2, shows a loading
// bar while the game's data downloads, and hands the page's size and the address's options
// (?scene=N, ?seed=N, ?ads=fill|none|manual) to the game as its command line.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');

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

  var args = ['--screen', Math.max(1, Math.round(window.innerWidth)) + 'x' +
                          Math.max(1, Math.round(window.innerHeight))];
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
    },
    onAbort: function (what) { fail('The game stopped: ' + what); },
    onExit: function (code) {
      if (code !== 0) fail('The game could not start' + (lastError ? ': ' + lastError : '.'));
    },
  };

  var script = document.createElement('script');
  script.src = 'gearfuse.js';
  script.onerror = function () { fail('The game could not be downloaded. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
