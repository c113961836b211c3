// The page as the web platform needs it, set up before main (linked with --pre-js):
// - the file area (Module.petalsFileArea, a folder of the in-memory file system) lives
//   on IndexedDB: read back before main starts, and the files a frame changed stored
//   after it (petals_web_store_files), in one IndexedDB transaction, so a reload finds
//   the old files or the new ones, never a mixture;
// - sound starts with the first gesture that lets a page start it, and a hidden tab is
//   silent until it shows again;
// - the page takes no gesture for itself: no scrolling, pull-to-refresh, zoom, text
//   selection or long-press menu.

(function() {
  // Lines for the diagnostic log and short notes for over the game, taken by the
  // platform after every frame.
  Module.petalsNotes = Module.petalsNotes || [];
  Module.petalsNotices = Module.petalsNotices || [];
  var log = function(line) { Module.petalsNotes.push(line); };
  var notice = function(text) { Module.petalsNotices.push(text); };

  // ---- the file area ----
  // The area is a folder of the in-memory files, and each of its files and folders is a
  // record of an IndexedDB database named after it, in the form emscripten's IDBFS
  // keeps (the key is the path; {timestamp, mode, contents}), so what earlier builds
  // stored is read back. The records are read while the wasm still compiles and written
  // into the folder before main. After a frame that changed files there, exactly those
  // files are stored (or their records deleted), all in one transaction begun before the
  // frame's turn ends: a reload finds every one of them as it was or as it is, and a
  // second tab of the game, or a start that could not read the records, never deletes
  // or reverts files it did not change itself. Temporary files (*.tmp, *.part: a write
  // under way) are never stored; the name they are renamed to is.
  var DB_VERSION = 21, DB_STORE = 'FILE_DATA';
  var TEMPORARY = /\.(tmp|part)$/;
  // After a store fails, the next try waits this long (a full disk refuses every frame).
  var RETRY_MS = 2000;
  var files = {area: '', ready: false, storing: 0, dirty: false, touched: {}, failed: '',
               db: null, dbError: null, retryAt: 0};
  Module.petalsFiles = files;
  var why = function(error) {
    return String(error && (error.message || error.name) || error || 'unknown error');
  };
  files.area = (Module.petalsFileArea || '').replace(/\/+$/, '');

  var openDatabase = function(name) {
    return new Promise(function(resolve, reject) {
      var request = indexedDB.open(name, DB_VERSION);
      request.onupgradeneeded = function() {
        var db = request.result;
        var store = db.objectStoreNames.contains(DB_STORE) ? request.transaction.objectStore(DB_STORE)
                                                          : db.createObjectStore(DB_STORE);
        if (!store.indexNames.contains('timestamp'))
          store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() { resolve(request.result); };
      request.onerror = function(e) {
        e.preventDefault();
        reject(request.error);
      };
    });
  };
  // Every record, as [key, value] pairs read in one transaction: one moment's files.
  var readRecords = function(db) {
    return new Promise(function(resolve, reject) {
      var transaction = db.transaction([DB_STORE], 'readonly');
      var store = transaction.objectStore(DB_STORE);
      var keys = store.getAllKeys(), values = store.getAll();
      transaction.oncomplete = function() {
        resolve(keys.result.map(function(key, i) { return [key, values.result[i]]; }));
      };
      transaction.onabort = function() { reject(transaction.error || new Error('the read was aborted')); };
    });
  };
  // Started now, while the rest of the page arrives; main waits for it (see restore).
  var reading = null;
  if (files.area) {
    var started = Date.now();
    reading = openDatabase(files.area).then(function(db) {
      files.db = db;
      // A newer build that changes the database's form takes over from this page.
      db.onversionchange = function() {
        db.close();
        files.db = null;
        files.dbError = new Error('another page of the game took the database over');
      };
      return readRecords(db);
    }).catch(function(error) {
      if (!files.db) files.dbError = error;
      throw error;
    });
  }

  // Writes the records into the area (folders before the files in them); a record that
  // is not a folder or a file of bytes is left in IndexedDB and said in the log.
  var restore = function(records) {
    var count = 0;
    records.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
    records.forEach(function(record) {
      var path = record[0], value = record[1];
      if (typeof path !== 'string' || path.indexOf(files.area + '/') !== 0) return;
      var name = path.substring(files.area.length + 1);
      try {
        if (!value || typeof value.mode !== 'number') throw new Error('it has no mode');
        if (FS.isDir(value.mode)) {
          FS.mkdirTree(path, value.mode);
        } else if (FS.isFile(value.mode)) {
          var bytes = value.contents;
          if (bytes instanceof ArrayBuffer) bytes = new Uint8Array(bytes);
          if (!(bytes instanceof Uint8Array)) throw new Error('its contents are not bytes');
          FS.mkdirTree(PATH.dirname(path));
          FS.writeFile(path, bytes, {canOwn: true});
          ++count;
        } else {
          throw new Error('it is neither a file nor a folder');
        }
        FS.chmod(path, value.mode);
        var time = value.timestamp instanceof Date ? value.timestamp.getTime() : Date.now();
        FS.utime(path, time, time);
      } catch (e) {
        log('files: ' + name + ' in IndexedDB cannot be read back (' + why(e) + '); it is left there');
      }
    });
    log('files: ' + count + ' file' + (count === 1 ? '' : 's') + ' read back from IndexedDB in ' +
        (Date.now() - started) + ' ms');
  };

  var touch = function(path) {
    if (!files.ready || typeof path !== 'string') return;
    if (path.charAt(0) !== '/') path = FS.cwd() + '/' + path;
    path = PATH.normalize(path);
    if (path.indexOf(files.area + '/') !== 0) return;
    var name = path.substring(files.area.length + 1);
    if (!name || TEMPORARY.test(name)) return;
    files.touched[name] = true;
    files.dirty = true;
  };
  // The record of the area's file or folder at `path` as it is now; null when there is
  // none (its record is then deleted).
  var recordOf = function(path) {
    var stat;
    try {
      stat = FS.stat(path);
    } catch (e) {
      return null;
    }
    if (FS.isDir(stat.mode)) return {timestamp: stat.mtime, mode: stat.mode};
    if (FS.isFile(stat.mode)) return {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
    return null;
  };
  var storeFailed = function(names, error) {
    names.forEach(function(n) { files.touched[n] = true; });
    files.dirty = true;
    files.retryAt = Date.now() + RETRY_MS;
    var reason = why(error);
    // Said once per kind of failure, not at every try.
    if (files.failed === reason) return;
    files.failed = reason;
    log('files: cannot store ' + names.join(', ') + ' in IndexedDB (' + reason +
        '); they last only until the page is closed unless a later try succeeds');
    notice('Could not store files in the browser');
  };
  // Stores what changed since the last store; `now` disregards the wait after a failure.
  files.store = function(now) {
    if (!files.ready || !files.dirty) return;
    if (!now && Date.now() < files.retryAt) return;
    var names = Object.keys(files.touched).sort();
    files.touched = {};
    files.dirty = false;
    if (!files.db) return storeFailed(names, files.dbError || new Error('no database'));
    var transaction = null;
    try {
      transaction = files.db.transaction([DB_STORE], 'readwrite');
      var store = transaction.objectStore(DB_STORE);
      names.forEach(function(name) {
        var path = files.area + '/' + name;
        var record = recordOf(path);
        if (record) store.put(record, path);
        else store.delete(path);
      });
    } catch (e) {
      if (transaction) {
        try {
          transaction.abort();
        } catch (ignored) {}
      }
      return storeFailed(names, e);
    }
    files.storing++;
    transaction.oncomplete = function() {
      files.storing--;
      if (files.failed) log('files: stored in IndexedDB again');
      files.failed = '';
      files.retryAt = 0;
    };
    // A request's error aborts the whole transaction: none of its records change.
    transaction.onabort = function() {
      files.storing--;
      storeFailed(names, transaction.error || new Error('the transaction was aborted'));
    };
    // Nothing more is asked of it: it may be written at once.
    if (typeof transaction.commit === 'function') transaction.commit();
  };

  // Before main: the folder, the records written into it, then every change to a file in
  // it is marked (after it succeeded, so a failed call marks nothing).
  Module.preRun = [].concat(Module.preRun || [], [function() {
    if (!files.area) return;
    FS.mkdirTree(files.area);
    addRunDependency('petals-files');
    reading.then(restore, function(error) {
      log('files: cannot read the file area back from IndexedDB (' + why(error) + '); starting empty');
    }).catch(function(error) {
      log('files: cannot write the files read back from IndexedDB (' + why(error) + ')');
    }).then(function() {
      files.ready = true;
      removeRunDependency('petals-files');
    });
    var watch = function(name, paths) {
      var original = FS[name];
      FS[name] = function() {
        var result = original.apply(FS, arguments);
        paths.apply(null, arguments).forEach(touch);
        return result;
      };
    };
    var nodePath = function(node) { return node && typeof node === 'object' ? FS.getPath(node) : node; };
    watch('write', function(stream) { return [stream && nodePath(stream.node)]; });
    watch('open', function(path, flags) {
      // Opened for writing (a string mode other than "r", or O_WRONLY / O_RDWR).
      var writes = typeof flags === 'string' ? flags !== 'r' : (flags & 3) !== 0;
      return writes ? [path] : [];
    });
    watch('truncate', function(path) { return [nodePath(path)]; });
    watch('rename', function(from, to) { return [from, to]; });
    watch('unlink', function(path) { return [path]; });
    watch('rmdir', function(path) { return [path]; });
    watch('mkdir', function(path) { return [path]; });
    watch('symlink', function(target, path) { return [path]; });
  }]);
  // What was written in the last moments before the page goes is stored too.
  var storeNow = function() { files.store(true); };
  addEventListener('pagehide', storeNow);

  // ---- sound ----
  var audio = function() { return Module.SDL2 && Module.SDL2.audioContext; };
  var hidden = false;
  // touchend, not touchstart: a browser lets a page start sound only on a finished tap.
  var resume = function() {
    var context = audio();
    if (context && context.state === 'suspended' && !hidden) context.resume();
  };
  ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function(type) {
    addEventListener(type, resume, true);
  });
  document.addEventListener('visibilitychange', function() {
    hidden = document.visibilityState === 'hidden';
    var context = audio();
    if (hidden) {
      storeNow();
      if (context && context.state === 'running') context.suspend();
    } else {
      resume();
    }
  });

  // ---- fullscreen ----
  // The browser answers the page's request after the key's event: the answer, and a
  // leaving of fullscreen (the browser's own Esc too), go to the log.
  var fullscreenNow = function() {
    return !!(document.fullscreenElement || document.webkitFullscreenElement);
  };
  // A browser with both forms sends both events: only one is heard.
  var prefix = 'onfullscreenchange' in document ? '' : 'webkit';
  document.addEventListener(prefix + 'fullscreenchange', function() {
    log(fullscreenNow() ? 'platform: fullscreen' : 'platform: windowed');
  });
  document.addEventListener(prefix + 'fullscreenerror', function() {
    log('platform: cannot switch fullscreen: the browser refused it');
  });

  // ---- no gestures for the page ----
  var cancel = function(e) { if (e.cancelable) e.preventDefault(); };
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick',
   'contextmenu', 'selectstart', 'dragstart'].forEach(function(type) {
    document.addEventListener(type, cancel, {passive: false});
  });
  // Pinching on a touchpad arrives as a wheel with Ctrl held.
  document.addEventListener('wheel', function(e) { if (e.ctrlKey) cancel(e); }, {passive: false});
})();
