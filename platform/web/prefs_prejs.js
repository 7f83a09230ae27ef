// Before main(): the preference folder /prefs lives in IndexedDB. Its content is read in first,
// so the game starts with the coins and level of the last visit. Without IndexedDB (a private
// window may refuse it) the folder stays in memory and the game says so in the console.
Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  FS.mkdir('/prefs');
  try {
    FS.mount(IDBFS, {}, '/prefs');
  } catch (e) {
    console.warn('prefs: IndexedDB is not available (' + e + '); progress lasts this visit only');
    return;
  }
  addRunDependency('prefs');
  FS.syncfs(true, function(err) {
    if (err) {
      console.warn('prefs: IndexedDB could not be read (' + err + '); progress lasts this visit only');
    }
    removeRunDependency('prefs');
  });
});
