// The browser side of the web platform (linked with --js-library). C++ calls these
// functions; their results wait here until C++ asks for them between frames, so no
// callback ever runs game code outside a frame.
//
// Strings and buffers handed to C++ are malloc'd here and freed there.

mergeInto(LibraryManager.library, {
  $PetalsWeb__deps: ['malloc'],
  $PetalsWeb: {
    // Copies a JS string into a new C string.
    cString: function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var p = _malloc(size);
      stringToUTF8(text, p, size);
      return p;
    },
    // Copies bytes into a new buffer; its length goes to *lengthOut.
    cBytes: function(bytes, lengthOut) {
      var p = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, p);
      HEAP32[lengthOut >> 2] = bytes.length;
      return p;
    },
    http: {transfers: {}, finished: []},
    waiting: [],  // what needs a tap, until the next one ends
    // Runs `act` now if the page may open tabs and share (it has been tapped within the
    // last few seconds), else when the next tap or key ends: a game acts on a press, and
    // a press is not yet a tap to a browser.
    whenTapped: function(act) {
      var active = navigator.userActivation ? navigator.userActivation.isActive : true;
      if (active) return act();
      if (PetalsWeb.waiting.push(act) > 1) return;
      var ended = function() {
        ['touchend', 'mouseup', 'click', 'keyup'].forEach(function(type) {
          removeEventListener(type, ended, true);
        });
        var acts = PetalsWeb.waiting;
        PetalsWeb.waiting = [];
        acts.forEach(function(a) { a(); });
      };
      ['touchend', 'mouseup', 'click', 'keyup'].forEach(function(type) {
        addEventListener(type, ended, true);
      });
    },
    writes: {next: 1, jobs: {}},
  },

  // ---- the diagnostic log and the notices, taken by C++ after every frame ----

  // SDL 2.26's audio calls two helpers of the runtime that this emscripten does not pull
  // in by itself; without them opening the sound device throws.
  petals_web_take_note__deps: ['$PetalsWeb', '$autoResumeAudioContext', '$dynCall'],
  petals_web_take_note: function() {
    var line = (Module.petalsNotes || []).shift();
    return line === undefined ? 0 : PetalsWeb.cString(line);
  },
  petals_web_take_notice__deps: ['$PetalsWeb'],
  petals_web_take_notice: function() {
    var text = (Module.petalsNotices || []).shift();
    return text === undefined ? 0 : PetalsWeb.cString(text);
  },

  // ---- the page ----

  // 1 when the page is fullscreen, 0 when it is not, -1 when it may not be (a frame
  // that does not allow it, a phone that lets only videos be).
  petals_web_fullscreen: function() {
    if (document.fullscreenElement || document.webkitFullscreenElement) return 1;
    return document.fullscreenEnabled || document.webkitFullscreenEnabled ? 0 : -1;
  },

  petals_web_query_count: function() {
    return (Module.petalsQuery || []).length;
  },
  petals_web_query_part__deps: ['$PetalsWeb'],
  petals_web_query_part: function(index, value) {
    var pair = (Module.petalsQuery || [])[index] || ['', ''];
    return PetalsWeb.cString(pair[value ? 1 : 0]);
  },
  petals_web_origin__deps: ['$PetalsWeb'],
  petals_web_origin: function() {
    return PetalsWeb.cString(self.location.origin);
  },
  // Shows `text` in the page; with no text, what was written to standard error so far.
  petals_web_show_message: function(text) {
    var shown = text ? UTF8ToString(text) : (Module.petalsStderr || []).join('\n');
    if (Module.petalsShowMessage) Module.petalsShowMessage(shown);
  },
  petals_web_online: function() {
    return typeof navigator.onLine === 'boolean' ? (navigator.onLine ? 1 : 0) : 1;
  },

  // ---- the file area in IndexedDB ----

  petals_web_store_files__deps: ['$PetalsWeb'],
  petals_web_store_files: function() {
    var files = Module.petalsFiles;
    if (files) files.store();
  },

  // ---- PNG files encoded by the browser ----

  // Starts writing the w x h RGBA pixels at `pixels` (rows `pitch` bytes apart) as
  // `path`, aside and renamed into place; returns the write's handle.
  petals_web_png_start__deps: ['$PetalsWeb'],
  petals_web_png_start: function(pixels, w, h, pitch, pathPtr) {
    var path = UTF8ToString(pathPtr);
    var data = new Uint8ClampedArray(w * h * 4);
    for (var y = 0; y < h; ++y)
      data.set(HEAPU8.subarray(pixels + y * pitch, pixels + y * pitch + w * 4), y * w * 4);
    var writes = PetalsWeb.writes;
    var handle = writes.next++;
    var job = {state: 0, error: ''};
    writes.jobs[handle] = job;
    var encoded = (async function() {
      var canvas;
      if (typeof OffscreenCanvas !== 'undefined') {
        canvas = new OffscreenCanvas(w, h);
      } else {
        canvas = document.createElement('canvas');
        canvas.width = w;
        canvas.height = h;
      }
      canvas.getContext('2d').putImageData(new ImageData(data, w, h), 0, 0);
      var blob = canvas.convertToBlob ? await canvas.convertToBlob({type: 'image/png'})
                                      : await new Promise(function(done) {
                                          canvas.toBlob(done, 'image/png');
                                        });
      if (!blob) throw new Error('the browser made no PNG');
      return new Uint8Array(await blob.arrayBuffer());
    })();
    // Writes to one path land in the order they were asked for: the newer picture wins.
    Module.petalsWrites = Module.petalsWrites || {};
    var before = Module.petalsWrites[path] || Promise.resolve(true);
    var written = Promise.all([before, encoded.then(function(b) { return b; }, function(e) { return e; })])
      .then(function(results) {
        var bytes = results[1];
        if (!(bytes instanceof Uint8Array)) throw bytes;
        var part = path + '.part';
        try {
          FS.writeFile(part, bytes);
          FS.rename(part, path);
        } catch (e) {
          try { FS.unlink(part); } catch (ignored) {}
          throw new Error('cannot write ' + path + ': ' + (e.code || e.message || e));
        }
        job.state = 1;
        return true;
      })
      .catch(function(e) {
        job.state = -1;
        job.error = String(e && e.message || e);
        if (job.error.indexOf('cannot write') !== 0) job.error = 'cannot write ' + path + ': ' + job.error;
        return false;
      });
    Module.petalsWrites[path] = written;
    return handle;
  },
  // 0 while under way, 1 once written, -1 when it failed.
  petals_web_png_state__deps: ['$PetalsWeb'],
  petals_web_png_state: function(handle) {
    var job = PetalsWeb.writes.jobs[handle];
    return job ? job.state : -1;
  },
  petals_web_png_error__deps: ['$PetalsWeb'],
  petals_web_png_error: function(handle) {
    var job = PetalsWeb.writes.jobs[handle];
    return PetalsWeb.cString(job ? job.error : 'no such write');
  },
  petals_web_png_forget__deps: ['$PetalsWeb'],
  petals_web_png_forget: function(handle) {
    delete PetalsWeb.writes.jobs[handle];
  },

  // ---- addresses ----

  // Opens `address` in a new tab (at the end of the tap that asked for it).
  petals_web_open__deps: ['$PetalsWeb'],
  petals_web_open: function(addressPtr) {
    var address = UTF8ToString(addressPtr);
    PetalsWeb.whenTapped(function() {
      var opened = window.open(address, '_blank', 'noopener');
      // With noopener, window.open gives null even when the tab opened.
      Module.petalsNotes.push('open: ' + address + ' handed to a new tab');
      return opened;
    });
  },

  // ---- the share sheet ----

  // Hands the file `path` (of the file area, named `name`) and `link` to the system's
  // share sheet; where the browser cannot share files, downloads the picture and copies
  // the link. Must be called while the tap that asked for it still counts as one.
  petals_web_share__deps: ['$PetalsWeb'],
  petals_web_share: function(pathPtr, namePtr, linkPtr) {
    var path = pathPtr ? UTF8ToString(pathPtr) : '';
    var name = namePtr ? UTF8ToString(namePtr) : '';
    var link = linkPtr ? UTF8ToString(linkPtr) : '';
    var note = function(line) { Module.petalsNotes.push('share: ' + line); };
    PetalsWeb.whenTapped(async function() {
      var file = null;
      if (path) {
        var pending = Module.petalsWrites && Module.petalsWrites[path];
        if (pending) await pending;
        try {
          file = new File([FS.readFile(path)], name, {type: 'image/png'});
        } catch (e) {
          note('the picture ' + path + ' was not written');
        }
      }
      var data = {};
      if (file) data.files = [file];
      if (link) data.url = link;
      var canShare = typeof navigator.share === 'function' &&
                     (!file || (typeof navigator.canShare === 'function' && navigator.canShare(data)));
      if (canShare && (file || link)) {
        try {
          await navigator.share(data);
          note('handed to the share sheet');
        } catch (e) {
          if (e && e.name === 'AbortError')
            note('the share sheet was closed without sharing');
          else
            note('the share sheet failed: ' + (e && e.message || e));
        }
        return;
      }
      // No sheet for files here: the picture is downloaded and the link copied.
      var saved = false, copied = false;
      if (file) {
        try {
          var url = URL.createObjectURL(file);
          var a = document.createElement('a');
          a.href = url;
          a.download = name;
          document.body.appendChild(a);
          a.click();
          a.remove();
          setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
          saved = true;
        } catch (e) {
          note('cannot download the picture: ' + (e && e.message || e));
        }
      }
      if (link) {
        try {
          await navigator.clipboard.writeText(link);
          copied = true;
        } catch (e) {
          // Older browsers, or a clipboard the page may not write: the old way.
          var area = document.createElement('textarea');
          area.value = link;
          area.style.position = 'fixed';
          area.style.opacity = '0';
          document.body.appendChild(area);
          area.select();
          try { copied = document.execCommand('copy'); } catch (ignored) {}
          area.remove();
          if (!copied) note('cannot copy the link: ' + (e && e.message || e));
        }
      }
      note('this browser cannot share files: ' + (saved ? 'picture downloaded' : 'no picture') +
           ', ' + (copied ? 'link copied' : 'link not copied'));
      Module.petalsNotices.push(saved && copied ? 'Picture downloaded, link copied'
                             : saved         ? 'Picture downloaded'
                             : copied        ? 'Link copied'
                                             : 'Nothing could be shared');
    });
  },
});
