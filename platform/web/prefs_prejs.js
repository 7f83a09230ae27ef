// Before main(): the preference folder /prefs lives in IndexedDB. Its content is read in first,
// so the game starts with the coins and level of the last visit. Where the storage cannot be read
// (a private window may refuse IndexedDB) it is left as it is: the game is told, says so on
// screen and never copies its folder over it.
//
// The browser's storage is looked over before it is read: a record that the file system would
// skip (no timestamp), choke on (an odd mode, contents that are not bytes it can take) or turn
// into a folder where the preference file belongs is kept as a damaged copy (FILE.damaged-N, a
// whole file, at most three kept, the oldest going first) and, where it holds contents, put back
// as a plain file, so that the game reads what it can of it, as it does with a damaged file on the
// desktop. Records the file system cannot place at all (a file whose folder has no record, a file
// where the folder /prefs belongs, a key outside the folder) would make the whole read fail: the
// missing folders are put in, the others set aside as /prefs/stray.damaged-N. The file system's
// own records (bytes of any one-byte kind: it writes Int8Array) are never touched.
var gearfusePrefsStorage = {
  db: '/prefs',  // IDBFS names the database after its mount point
  root: '/prefs',
  store: 'FILE_DATA',
  version: 21,  // IDBFS's own: opening with another would fail or upgrade it
  file: '/prefs/prefs.json',
  stray: '/prefs/stray',
  keptCopies: 3,
  fileType: 0o170000,
  regular: 0o100000,
  folder: 0o040000,

  // Contents the file system takes as they are: arrays of bytes (its own writes are Int8Array).
  isByteArray: function(contents) {
    return contents instanceof Uint8Array || contents instanceof Int8Array ||
           contents instanceof Uint8ClampedArray;
  },

  // The record's contents as bytes, or null when it holds none. Blobs are read before (blobs()).
  bytes: function(contents) {
    if (this.isByteArray(contents)) {
      return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    }
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    if (ArrayBuffer.isView(contents)) {
      return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    }
    if (typeof contents === 'string') return new TextEncoder().encode(contents);
    if (Array.isArray(contents) && contents.every(function(b) {
      return Number.isInteger(b) && b >= -128 && b <= 255;
    })) {
      return Uint8Array.from(contents, function(b) { return b & 0xff; });
    }
    return null;
  },

  isFolder: function(record) {
    return !!record && typeof record === 'object' && typeof record.mode === 'number' &&
           (record.mode & this.fileType) === this.folder;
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
    if (!this.isByteArray(record.contents)) {
      var kind = record.contents === null ? 'null' : typeof record.contents !== 'object'
        ? typeof record.contents : (record.contents.constructor && record.contents.constructor.name) || 'an object';
      return 'its contents are ' + kind + ', not bytes';
    }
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

  folderRecord: function() {
    return { timestamp: new Date(), mode: this.folder | 0o777 };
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

  // Keeps `bytes` as the next damaged copy of `key` (at most keptCopies, the oldest go); its name.
  keepCopy: function(store, keys, key, bytes) {
    var copies = this.copiesOf(keys, key);
    var number = (copies.length ? copies[copies.length - 1] : 0) + 1;
    while (copies.length >= this.keptCopies) {
      var oldest = key + '.damaged-' + copies.shift();
      store.delete(oldest);
      keys.splice(keys.indexOf(oldest), 1);
    }
    var copy = key + '.damaged-' + number;
    keys.push(copy);
    store.put(this.fileRecord(bytes), copy);
    return copy;
  },

  // Looks every record over: one transaction reads them, Blobs are read into bytes, and one more
  // transaction makes every repair (the copies with the repairs: all land, or none);
  // `done(messages)`.
  repair: function(idb, done) {
    var self = this;
    this.open(idb, function(db, error) {
      if (!db) {
        done(['prefs: the browser\'s storage could not be opened (' + error + ')']);
        return;
      }
      var failed = function(what, tx) {
        return function(event) {
          if (event && event.preventDefault) event.preventDefault();
          db.close();
          done(['prefs: the browser\'s storage could not be ' + what + ' (' + (tx && tx.error) + ')']);
        };
      };
      var keys = [];
      var records = [];
      var tx = db.transaction([self.store], 'readonly');
      tx.objectStore(self.store).openCursor().onsuccess = function(event) {
        var cursor = event.target.result;
        if (!cursor) return;
        keys.push(cursor.primaryKey);
        records.push(cursor.value);
        cursor.continue();
      };
      tx.onerror = tx.onabort = failed('looked over', tx);
      tx.oncomplete = function() {
        self.blobs(records).then(function(blobBytes) {
          var messages = [];
          var write = db.transaction([self.store], 'readwrite');
          var store = write.objectStore(self.store);
          // Only the records found: the repairs add the names of what they make to `keys`.
          var found = keys.slice();
          for (var i = 0; i < found.length; ++i) {
            self.mend(store, keys, found[i], records[i], blobBytes[i], messages);
          }
          write.oncomplete = function() { db.close(); done(messages); };
          write.onerror = write.onabort = failed('repaired', write);
        }, failed('read', null));
      };
    });
  },

  open: function(idb, then) {
    var self = this;
    var request;
    try {
      request = idb.open(this.db, this.version);
    } catch (e) {
      then(null, e);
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
      then(null, request.error);
    };
    request.onsuccess = function() { then(request.result, null); };
  },

  // The bytes of each record's contents that is a Blob (null for the others, or when it cannot
  // be read).
  blobs: function(records) {
    return Promise.all(records.map(function(record) {
      var contents = record && typeof record === 'object' ? record.contents : null;
      if (typeof Blob === 'undefined' || !(contents instanceof Blob)) return null;
      return contents.arrayBuffer().then(function(buffer) { return new Uint8Array(buffer); },
                                         function() { return null; });
    }));
  },

  mend: function(store, keys, key, record, blobBytes, messages) {
    var contents = blobBytes || (record && typeof record === 'object' ? this.bytes(record.contents) : null);
    var inFolder = typeof key === 'string' && key.indexOf(this.root + '/') === 0;
    if (!inFolder) {
      if (key === this.root && this.isFolder(record)) return;  // the folder's own record
      // The file system would make this where it cannot (no folder, a file where /prefs belongs):
      // the whole read would fail.
      var aside = this.keepCopy(store, keys, this.stray, contents || this.described(record, 'a stray record'));
      store.delete(key);
      messages.push('prefs: the browser\'s storage held a record under ' + JSON.stringify(key) +
                    (key === this.root ? ', a file where the game\'s folder belongs' : ', outside the game\'s folder') +
                    '; set aside as ' + aside + ' (the saved progress is not in it)');
      return;
    }
    this.mendFolders(store, keys, key, messages);
    var why = this.oddness(key, record);
    if (!why) return;
    var isFolder = this.isFolder(record);
    var keep = contents && !isFolder ? contents : this.described(record, why);
    // The copy is made first, in the same transaction as the repair: both land, or neither.
    var copy = this.keepCopy(store, keys, key, keep);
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

  // A record in a folder that has no record of its own would stop the whole read: the folder's
  // record is made.
  mendFolders: function(store, keys, key, messages) {
    var parts = key.slice(this.root.length + 1).split('/');
    var at = this.root;
    for (var i = 0; i + 1 < parts.length; ++i) {
      at += '/' + parts[i];
      if (keys.indexOf(at) >= 0) continue;
      keys.push(at);
      store.put(this.folderRecord(), at);
      messages.push('prefs: the browser\'s storage held ' + key + ' without a record of its folder ' +
                    at + '; the folder\'s record was made');
    }
  },
};

Module['preRun'] = [].concat(Module['preRun'] || [], function() {
  FS.mkdir('/prefs');
  try {
    FS.mount(IDBFS, {}, '/prefs');
  } catch (e) {
    Module.gearfusePrefsUnread = 'the browser\'s storage is not available (' + e + ')';
    console.warn('prefs: ' + Module.gearfusePrefsUnread + '; progress lasts this visit only');
    return;
  }
  addRunDependency('prefs');
  function read() {
    FS.syncfs(true, function(err) {
      if (err) {
        // Left as it is: the game plays on without copying its folder over the storage.
        Module.gearfusePrefsUnread = (err.name ? err.name + ': ' + err.message : String(err));
        console.warn('prefs: the browser\'s storage could not be read (' + Module.gearfusePrefsUnread +
                     '); it is left as it is and this visit is not saved');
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
