// The page's side of the game's web loop (WebLoop.cpp): the preference file's copy in IndexedDB,
// sound that may only start after the player's first touch, the first drawn frame and the scene
// shown.
mergeInto(LibraryManager.library, {
  // The drawing buffer's pixels per CSS pixel (WebLoop's DrawingScale): SDL sizes the canvas by
  // this ratio, so it stands in for emscripten's own, which is the device's whole ratio. Until
  // the loop has set one (the window is made before it), the device's ratio up to
  // DrawingScale::kMostRatio, where DrawingScale starts.
  emscripten_get_device_pixel_ratio: function() {
    var device = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Module.gearfuseDrawingScale || Math.min(device, 2.0);
  },

  gearfuse_device_ratio: function() {
    return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
  },

  // A new scale: SDL's resize handler reads it and sizes the canvas again.
  gearfuse_drawing_scale: function(scale) {
    Module.gearfuseDrawingScale = scale;
    window.dispatchEvent(new Event('resize'));
  },

  // A haptic pulse (platform/web/WebHaptics.cpp). Browsers without vibration, or that refuse it
  // before the player's first touch, do nothing.
  gearfuse_vibrate: function(milliseconds) {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') {
      try { navigator.vibrate(milliseconds); } catch (e) { /* not allowed here: no pulse */ }
    }
  },

  // Copies the page's /prefs folder into IndexedDB. IDBFS writes every change of a sync in one
  // transaction, so the store's atomic replace of its file stays atomic there. A sync asked for
  // while one runs goes after it.
  gearfuse_prefs_sync__deps: ['$FS', '$IDBFS'],
  gearfuse_prefs_sync: function() {
    var state = Module.gearfusePrefs || (Module.gearfusePrefs = {busy: false, again: false, saved: 0, failed: 0});
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    FS.syncfs(false, function(err) {
      state.busy = false;
      var why = err ? (err.name ? err.name + ': ' + err.message : String(err)) : '';
      if (err) {
        state.failed++;
        console.warn('prefs: could not be saved in IndexedDB (' + why + '); tried again at the next change');
      } else {
        state.saved++;
      }
      // The game shows a failure on screen and tries again (WebLoop.cpp).
      Module.ccall('gf_web_prefs_copied', null, ['number', 'string'], [err ? 0 : 1, why]);
      if (state.again) {
        state.again = false;
        _gearfuse_prefs_sync();
      }
    });
  },

  // Why the browser's storage could not be read before the game started (prefs_prejs.js), into
  // `buffer`; 0 when it was read. The game then never writes over it.
  gearfuse_prefs_unread: function(buffer, size) {
    var why = Module.gearfusePrefsUnread;
    return why ? stringToUTF8(String(why), buffer, size) : 0;
  },

  gearfuse_audio_pause__deps: ['$AL'],
  gearfuse_audio_pause: function(paused) {
    Module.gearfuseAudioPaused = !!paused;
    for (var id in AL.contexts) {
      var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
      if (!ctx) continue;
      if (paused) ctx.suspend(); else if (Module.gearfuseAudioUnlocked) ctx.resume();
    }
  },

  // Browsers keep an audio context silent until the player touches the page; the first touch,
  // click or key starts the sound (a touch counts when the finger lifts).
  gearfuse_audio_unlock_on_input__deps: ['$AL'],
  gearfuse_audio_unlock_on_input: function() {
    var events = ['pointerup', 'touchend', 'mousedown', 'keydown'];
    function unlock() {
      Module.gearfuseAudioUnlocked = true;
      if (!Module.gearfuseAudioPaused) {
        for (var id in AL.contexts) {
          var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
          if (ctx && ctx.state !== 'running') ctx.resume();
        }
      }
      events.forEach(function(e) { document.removeEventListener(e, unlock, true); });
    }
    events.forEach(function(e) { document.addEventListener(e, unlock, true); });
    Module.gearfuseAudioState = function() {
      for (var id in AL.contexts) {
        var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (ctx) return ctx.state;
      }
      return 'none';
    };
  },

  // "Save replay" (app/WebReplays.cpp): the recording as a file the browser downloads. The
  // page also keeps it as Module.gearfuseLastReplay for this visit.
  gearfuse_replay_download: function(text, size, name) {
    var bytes = HEAPU8.slice(text, text + size);
    var file = UTF8ToString(name);
    Module.gearfuseLastReplay = {name: file, text: new TextDecoder().decode(bytes)};
    if (typeof document === 'undefined') return;
    var url = URL.createObjectURL(new Blob([bytes], {type: 'application/x-ndjson'}));
    var link = document.createElement('a');
    link.href = url;
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  },

  // Where the recording lies in the game's memory ({data, size}: two 32-bit words, replaced
  // together after each line), so that the page can still read it once the game has stopped on
  // an error and calls into it no more.
  gearfuse_replay_view: function(view) {
    Module.gearfuseRecorded = function() {
      var data = HEAPU32[view >> 2];
      var size = HEAPU32[(view >> 2) + 1];
      if (!data || !size) return '';
      return new TextDecoder().decode(HEAPU8.slice(data, data + size));
    };
  },

  gearfuse_first_frame: function() {
    if (Module.onFirstFrame) Module.onFirstFrame();
  },

  // The game went to another scene: the menu is 0, the levels 1 and up (page.js keeps the screen
  // awake in a level).
  gearfuse_scene: function(index) {
    if (Module.onScene) Module.onScene(index);
  },

  // The menu's own buttons came up (1) or went (0: a level, the showcase, the level map): page.js
  // shows its Share and Install with them only, clear of the showcase's Back at the top left.
  gearfuse_menu: function(shown) {
    if (Module.onMenu) Module.onMenu(!!shown);
  },

  // The levels won so far, at the start and after each stored change (`saved`): page.js offers
  // the install after the first win and asks the browser to keep its storage once there is
  // progress to keep.
  gearfuse_progress: function(levelsWon, saved) {
    if (Module.onProgress) Module.onProgress(levelsWon, !!saved);
  },
});
