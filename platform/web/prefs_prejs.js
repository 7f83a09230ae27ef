// Before main(): the preference folder /prefs lives in IndexedDB. Its content is read in first,
// so the game starts with the coins and level of the last visit. Without IndexedDB (a private
// window may refuse it) the folder stays in memory and the game says so in the console.
//
// The browser's storage is looked over before it is read: a record that the file system would
// skip (no timestamp), choke on (an odd mode, contents that are not bytes) or turn into a folder
// where the preference file belongs is kept as a damaged copy (FILE.damaged-N, a whole file, at
// most three kept, the oldest going first) and, where it holds contents, put back as a plain
// file, so that the game reads what it can of it, as it does with a damaged file on the desktop.
var gearfusePrefsStorage = {
  db: '/prefs',  // IDBFS names the database after its mount point
  store: 'FILE_DATA',
  version: 21,  // IDBFS's own: opening with another would fail or upgrade it
  file: '/prefs/prefs.json',
  keptCopies: 3,
  fileType: 0o170000,
  regular: 0o100000,
  folder: 0o040000,

  // The record's contents as bytes, or null when it holds none.
  bytes: function(contents) {
    if (contents instanceof Uint8Array) return contents;
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    if (ArrayBuffer.isView(contents)) {
      return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    }
    if (typeof contents === 'string') return new TextEncoder().encode(contents);
    return null;
  },

  // Why IDBFS could not load the record as it is, or '' when it can.
  oddness: function(key, record) {
    if (!record || typeof record !== 'object') return 'it is not a record';
    var stamp = record.timestamp;
    if (!(stamp instanceof Date) || isNaN(stamp.getTime())) return 'it has no timestamp';
    if (typeof record.mode !== 'number') return 'it has no mode';
    var type = record.mode & this.fileType;
    if (type === this.folder) {
      return key === this.file ? 'it is marked as a folder' : '';
    }
    if (type !== this.regular) return 'its mode ' + record.mode.toString(8) + ' is no file';
    if (!(record.contents instanceof Uint8Array)) return 'its contents are not bytes';
    return '';
  },

  // A description kept in place of a record that holds no contents.
  described: function(record, why) {
    var text = JSON.stringify({ 'a record the game could not use': why,
                                mode: record && record.mode,
                                timestamp: record && String(record.timestamp) });
    return new TextEncoder().encode(text + '\n');
  },

  fileRecord: function(bytes) {
    return { timestamp: new Date(), mode: this.regular | 0o600, contents: bytes };
  },

  // Copies kept so far of `key`, by number.
  copiesOf: function(keys, key) {
    var prefix = key + '.damaged-';
    var numbers = [];
    keys.forEach(function(k) {
      if (typeof k === 'string' && k.indexOf(prefix) === 0 && /^[0-9]{1,9}$/.test(k.slice(prefix.length))) {
        numbers.push(Number(k.slice(prefix.length)));
      }
    });
    return numbers.sort(function(a, b) { return a - b; });
  },

  // Looks over every record in one transaction and mends the odd ones; `done(messages)`.
  repair: function(idb, done) {
    var self = this;
    var request;
    try {
      request = idb.open(this.db, this.version);
    } catch (e) {
      done(['prefs: the browser\'s storage could not be opened (' + e + ')']);
      return;
    }
    request.onupgradeneeded = function(event) {
      // A first visit: made as IDBFS makes it, so that it finds its own layout.
      var db = event.target.result;
      var store = db.objectStoreNames.contains(self.store)
        ? event.target.transaction.objectStore(self.store)
        : db.createObjectStore(self.store);
      if (!store.indexNames.contains('timestamp')) {
        store.createIndex('timestamp', 'timestamp', { unique: false });
      }
    };
    request.onerror = function(event) {
      event.preventDefault();
      done(['prefs: the browser\'s storage could not be opened (' + request.error + ')']);
    };
    request.onsuccess = function() {
      var db = request.result;
      var messages = [];
      var tx = db.transaction([self.store], 'readwrite');
      var store = tx.objectStore(self.store);
      var keys = [];
      var records = [];
      store.openCursor().onsuccess = function(event) {
        var cursor = event.target.result;
        if (cursor) {
          keys.push(cursor.primaryKey);
          records.push(cursor.value);
          cursor.continue();
          return;
        }
        // Only the records found: mend() adds the names of the copies it makes to `keys`.
        var found = keys.slice();
        for (var i = 0; i < found.length; ++i) {
          self.mend(store, keys, found[i], records[i], messages);
        }
      };
      tx.oncomplete = function() { db.close(); done(messages); };
      tx.onerror = tx.onabort = function(event) {
        if (event && event.preventDefault) event.preventDefault();
        db.close();
        done(messages.concat(['prefs: the browser\'s storage could not be looked over (' + tx.error + ')']));
      };
    };
  },

  mend: function(store, keys, key, record, messages) {
    if (typeof key !== 'string' || key.indexOf(this.db + '/') !== 0) return;
    var why = this.oddness(key, record);
    if (!why) return;
    var contents = record && typeof record === 'object' ? this.bytes(record.contents) : null;
    var isFolder = record && typeof record.mode === 'number' &&
                   (record.mode & this.fileType) === this.folder;
    var keep = contents && !isFolder ? contents : this.described(record, why);
    // The copy is made first, in the same transaction as the repair: both land, or neither.
    var copies = this.copiesOf(keys, key);
    var number = (copies.length ? copies[copies.length - 1] : 0) + 1;
    while (copies.length >= this.keptCopies) {
      var oldest = key + '.damaged-' + copies.shift();
      store.delete(oldest);
      keys.splice(keys.indexOf(oldest), 1);
    }
    var copy = key + '.damaged-' + number;
    keys.push(copy);
    store.put(this.fileRecord(keep), copy);
    if (contents && !isFolder) {
      store.put(this.fileRecord(contents), key);
      messages.push('prefs: the browser\'s storage held ' + key + ' in a form the game could not ' +
                    'read (' + why + '); kept as ' + copy + ' and read again as a plain file');
    } else {
      store.delete(key);
      messages.push('prefs: the browser\'s storage held ' + key + ' in a form the game could not ' +
                    'use (' + why + '); set aside as ' + copy + ', playing on with defaults');
    }
  },
};

Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  FS.mkdir('/prefs');
  try {
    FS.mount(IDBFS, {}, '/prefs');
  } catch (e) {
    console.warn('prefs: the browser\'s storage is not available (' + e + '); progress lasts this visit only');
    return;
  }
  addRunDependency('prefs');
  function read() {
    FS.syncfs(true, function(err) {
      if (err) {
        console.warn('prefs: the browser\'s storage could not be read (' + err + '); progress lasts this visit only');
      }
      removeRunDependency('prefs');
    });
  }
  var idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  if (!idb) {
    read();
    return;
  }
  gearfusePrefsStorage.repair(idb, function(messages) {
    messages.forEach(function(m) { console.warn(m); });
    Module.gearfusePrefsRepairs = messages;
    read();
  });
});
