// HTTP through the browser's fetch, under the bounds the desktop client keeps (see
// engine/platform/net/http_limits.h): the whole transfer's time, the low speed (where a
// body is being read), the body's size (the stated Content-Length first, then what
// arrives), the picture's pixels read from its PNG header before anything is decoded,
// http and https only, and redirects that stay on https. The browser decodes the
// pictures (off the page's thread), so no frame waits for one.
//
// A transfer ends here; C++ collects it between frames (petals_web_http_next) in the
// order the transfers ended.

mergeInto(LibraryManager.library, {
  // Starts transfer `id`: a picture (GET) when `image`, else a POST of `body`. Limits in
  // milliseconds, bytes and pixels.
  petals_web_http_start__deps: ['$PetalsWeb'],
  petals_web_http_start: function(id, image, urlPtr, bodyPtr, totalMs, lowSpeedBytes,
                                  lowSpeedSeconds, cap, picturePixels) {
    var url = UTF8ToString(urlPtr);
    var body = bodyPtr ? UTF8ToString(bodyPtr) : '';
    var http = PetalsWeb.http;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var t = {id: id, image: !!image, ok: false, status: 0, bytes: 0, error: '', note: '',
             body: null, picture: null, controller: controller, cut: ''};
    http.transfers[id] = t;
    var seconds = function(ms) {
      return ms % 1000 === 0 ? (ms / 1000) + ' s' : (ms / 1000).toFixed(1) + ' s';
    };
    var sizeText = function(bytes) {
      if (bytes >= 1048576 && bytes % 1048576 === 0) return (bytes / 1048576) + ' MiB';
      if (bytes >= 1024 && bytes % 1024 === 0) return (bytes / 1024) + ' KiB';
      return bytes + ' bytes';
    };
    var cut = function(why) {
      if (!t.cut) t.cut = why;
      if (controller) controller.abort();
    };
    var timer = setTimeout(function() {
      cut('no complete answer within ' + seconds(totalMs));
    }, totalMs);
    var slow = null;
    var finish = function() {
      clearTimeout(timer);
      if (slow) clearInterval(slow);
      if (t.cancelled) return;
      http.finished.push(id);
    };
    var bigEndian = function(b, at) {
      return ((b[at] << 24) >>> 0) + (b[at + 1] << 16) + (b[at + 2] << 8) + b[at + 3];
    };
    // The PNG signature and IHDR chunk at the start of `b`: {width, height}, or null.
    var pngHeader = function(b) {
      var signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
      if (b.length < 24) return null;
      for (var i = 0; i < 8; ++i)
        if (b[i] !== signature[i]) return null;
      if (bigEndian(b, 8) !== 13 || String.fromCharCode(b[12], b[13], b[14], b[15]) !== 'IHDR')
        return null;
      return {width: bigEndian(b, 16), height: bigEndian(b, 20)};
    };
    (async function() {
      if (!/^https?:\/\/./i.test(url)) {
        t.error = 'only http and https addresses are fetched';
        return;
      }
      var init = {method: image ? 'GET' : 'POST', redirect: 'follow', cache: 'no-store',
                  credentials: 'omit'};
      if (controller) init.signal = controller.signal;
      if (!image) {
        init.body = body;
        // A form body is a "simple" request: no CORS preflight, as any server expects.
        init.headers = {'Content-Type': 'application/x-www-form-urlencoded'};
      }
      var response;
      try {
        response = await fetch(url, init);
      } catch (e) {
        t.error = t.cut || 'cannot connect (' + (e && e.message || e) + ')';
        return;
      }
      t.status = response.status;
      var secure = /^https:/i.test(url);
      if (response.redirected && secure && !/^https:/i.test(response.url)) {
        if (controller) controller.abort();
        t.error = 'redirect to another scheme (' + response.url + ')';
        return;
      }
      var stated = Number(response.headers.get('Content-Length'));
      if (stated > cap) {
        if (controller) controller.abort();
        t.error = 'body larger than ' + sizeText(cap);
        return;
      }
      var chunks = [], got = 0, lastSecond = 0, slowFor = 0, tooLarge = '';
      slow = setInterval(function() {
        // Under lowSpeedBytes a second for lowSpeedSeconds running: cut off.
        slowFor = got - lastSecond < lowSpeedBytes ? slowFor + 1 : 0;
        lastSecond = got;
        if (slowFor >= lowSpeedSeconds)
          cut('too slow (under ' + lowSpeedBytes + ' bytes/s for ' + lowSpeedSeconds + ' s)');
      }, 1000);
      try {
        if (response.body && response.body.getReader) {
          var reader = response.body.getReader();
          for (;;) {
            var part = await reader.read();
            if (part.done) break;
            if (got + part.value.length > cap) {
              cut('body larger than ' + sizeText(cap));
              break;
            }
            chunks.push(part.value);
            got += part.value.length;
            if (image && !tooLarge && got >= 24) {
              var head = chunks.length === 1 ? chunks[0] : new Uint8Array(await new Blob(chunks).arrayBuffer());
              var size = pngHeader(head);
              if (size && size.width * size.height > picturePixels) {
                tooLarge = 'picture larger than ' + picturePixels + ' pixels (' +
                           size.width + ' x ' + size.height + ')';
                cut(tooLarge);
                break;
              }
            }
          }
        } else {
          var whole = new Uint8Array(await response.arrayBuffer());
          if (whole.length > cap) t.cut = 'body larger than ' + sizeText(cap);
          else chunks.push(whole), got = whole.length;
        }
      } catch (e) {
        t.bytes = got;
        t.error = t.cut || 'connection closed early (' + (e && e.message || e) + ')';
        return;
      }
      t.bytes = got;
      if (t.cut) {
        t.error = t.cut;
        return;
      }
      var bytes = new Uint8Array(got), at = 0;
      chunks.forEach(function(c) { bytes.set(c, at); at += c.length; });
      if (response.status >= 400) {
        t.error = 'HTTP status ' + response.status;
        return;
      }
      t.ok = true;
      if (!image) {
        t.body = bytes;
        return;
      }
      var header = pngHeader(bytes);
      if (!header) {
        t.note = 'not a PNG';
        return;
      }
      if (header.width === 0 || header.height === 0) {
        t.note = 'the PNG header gives a size of ' + header.width + ' x ' + header.height;
        return;
      }
      try {
        var bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                             {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
        if (bitmap.width !== header.width || bitmap.height !== header.height) {
          t.note = 'PNG decodes to another size than its header gives';
          return;
        }
        var canvas = typeof OffscreenCanvas !== 'undefined'
                         ? new OffscreenCanvas(bitmap.width, bitmap.height)
                         : Object.assign(document.createElement('canvas'),
                                         {width: bitmap.width, height: bitmap.height});
        var context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        t.picture = {w: bitmap.width, h: bitmap.height,
                     pixels: context.getImageData(0, 0, bitmap.width, bitmap.height).data};
        if (bitmap.close) bitmap.close();
      } catch (e) {
        t.note = 'PNG does not decode: ' + (e && e.message || e);
      }
    })().then(finish, function(e) {
      t.error = t.error || String(e && e.message || e);
      finish();
    });
  },

  // The next transfer that has ended, or 0.
  petals_web_http_next__deps: ['$PetalsWeb'],
  petals_web_http_next: function() {
    var id = PetalsWeb.http.finished.shift();
    return id === undefined ? 0 : id;
  },
  // Its outcome: 1 for success; the HTTP status and byte count go to the pointers.
  petals_web_http_outcome__deps: ['$PetalsWeb'],
  petals_web_http_outcome: function(id, statusOut, bytesOut) {
    var t = PetalsWeb.http.transfers[id];
    if (!t) return 0;
    HEAP32[statusOut >> 2] = t.status;
    HEAP32[bytesOut >> 2] = t.bytes;
    return t.ok ? 1 : 0;
  },
  // Why it failed (or, for a picture that arrived, why it is none); "" when neither.
  petals_web_http_error__deps: ['$PetalsWeb'],
  petals_web_http_error: function(id, note) {
    var t = PetalsWeb.http.transfers[id];
    return PetalsWeb.cString(t ? (note ? t.note : t.error) : 'no such transfer');
  },
  // The body of a POST's answer; its length to *lengthOut.
  petals_web_http_body__deps: ['$PetalsWeb'],
  petals_web_http_body: function(id, lengthOut) {
    var t = PetalsWeb.http.transfers[id];
    return PetalsWeb.cBytes(t && t.body ? t.body : new Uint8Array(0), lengthOut);
  },
  // The decoded picture as RGBA rows of w * 4 bytes, or 0; its size to the pointers.
  petals_web_http_picture__deps: ['$PetalsWeb', 'malloc'],
  petals_web_http_picture: function(id, wOut, hOut) {
    var t = PetalsWeb.http.transfers[id];
    if (!t || !t.picture) return 0;
    HEAP32[wOut >> 2] = t.picture.w;
    HEAP32[hOut >> 2] = t.picture.h;
    var p = _malloc(t.picture.pixels.length);
    HEAPU8.set(t.picture.pixels, p);
    return p;
  },
  petals_web_http_forget__deps: ['$PetalsWeb'],
  petals_web_http_forget: function(id) {
    delete PetalsWeb.http.transfers[id];
  },
  // Abandons every transfer: none of them ends from now on.
  petals_web_http_cancel_all__deps: ['$PetalsWeb'],
  petals_web_http_cancel_all: function() {
    var http = PetalsWeb.http;
    Object.keys(http.transfers).forEach(function(id) {
      var t = http.transfers[id];
      t.cancelled = true;
      if (t.controller) t.controller.abort();
    });
    http.transfers = {};
    http.finished = [];
  },
});
