// The page as the web platform needs it, set up before main (linked with --pre-js):
// - the file area (Module.petalsFileArea, a folder of the in-memory file system) lives
//   on IndexedDB: read back before main starts, stored again after every frame that
//   wrote to it (petals_web_store_files), in one IndexedDB transaction, so a reload
//   finds the old files or the new ones, never a mixture;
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
  var files = {area: '', ready: false, storing: false, dirty: false, touched: {}, failed: ''};
  Module.petalsFiles = files;
  var inArea = function(path) {
    return files.area && typeof path === 'string' &&
           (path === files.area || path.indexOf(files.area + '/') === 0);
  };
  var touch = function(path) {
    // What IndexedDB gives back at start is stored there already.
    if (!files.ready || !inArea(path)) return;
    files.dirty = true;
    files.touched[path.substring(files.area.length + 1)] = true;
  };
  // Stores the area if anything in it changed since the last time; one store at a time.
  files.store = function() {
    if (!files.ready || !files.dirty || files.storing) return;
    files.dirty = false;
    files.storing = true;
    var names = Object.keys(files.touched).filter(function(n) {
      return n && !/\.(tmp|part)$/.test(n);
    }).sort();
    files.touched = {};
    FS.syncfs(false, function(error) {
      files.storing = false;
      if (!error) {
        files.failed = '';
        return;
      }
      var why = String(error && (error.message || error.name) || error);
      log('files: cannot store ' + (names.join(', ') || 'the file area') +
          ' in IndexedDB (' + why + '); they last only until the page is closed');
      // Said over the game once per kind of failure, not after every frame.
      if (files.failed !== why) notice('Could not store files in the browser');
      files.failed = why;
      names.forEach(function(n) { files.touched[n] = true; });
      files.dirty = true;
    });
  };
  var mountArea = function() {
    files.area = (Module.petalsFileArea || '').replace(/\/+$/, '');
    if (!files.area) return;
    var made = '';
    files.area.split('/').filter(Boolean).forEach(function(part) {
      made += '/' + part;
      try { FS.mkdir(made); } catch (e) {}
    });
    try {
      FS.mount(IDBFS, {}, files.area);
    } catch (e) {
      log('files: cannot mount IndexedDB at ' + files.area + ' (' + e + '); files last only ' +
          'until the page is closed');
      return;
    }
    addRunDependency('petals-files');
    FS.syncfs(true, function(error) {
      if (error)
        log('files: cannot read the file area back from IndexedDB (' +
            String(error && (error.message || error.name) || error) + '); starting empty');
      files.ready = true;
      removeRunDependency('petals-files');
    });
    // Every change to a file goes through these; what touches the area marks it.
    var watch = function(name, paths) {
      var original = FS[name];
      FS[name] = function() {
        paths.apply(null, arguments).forEach(touch);
        return original.apply(FS, arguments);
      };
    };
    var streamPath = function(stream) { return [stream && stream.path]; };
    watch('write', streamPath);
    watch('open', function(path, flags) {
      // Opened for writing (a string mode other than "r", or O_WRONLY / O_RDWR).
      var writes = typeof flags === 'string' ? flags !== 'r' : (flags & 3) !== 0;
      return writes ? [typeof path === 'string' ? path : ''] : [];
    });
    watch('rename', function(from, to) { return [from, to]; });
    watch('unlink', function(path) { return [path]; });
    watch('rmdir', function(path) { return [path]; });
    watch('mkdir', function(path) { return [path]; });
  };
  Module.preRun = [].concat(Module.preRun || [], [mountArea]);
  // What was written in the last moments before the page goes is stored too.
  var storeNow = function() { if (files.ready) files.store(); };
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

  // ---- no gestures for the page ----
  var cancel = function(e) { if (e.cancelable) e.preventDefault(); };
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'gesturechange', 'dblclick',
   'contextmenu', 'selectstart', 'dragstart'].forEach(function(type) {
    document.addEventListener(type, cancel, {passive: false});
  });
  // Pinching on a touchpad arrives as a wheel with Ctrl held.
  document.addEventListener('wheel', function(e) { if (e.ctrlKey) cancel(e); }, {passive: false});
})();
