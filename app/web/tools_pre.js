// The page's side of the tools contract (linked with --pre-js, before the platform's):
// the query is the command line (fetched input script included, before frame 1), a
// refused option is shown in the page as a terminal would print it, and window.petals
// lets a test or a person drive and read the run:
//   petals.ready         true once the first frame is on screen
//   petals.done          true once the run is over (frames ran out)
//   petals.frame()       the last frame run
//   petals.dump()        the state dump of the last frame, as --dump writes it
//   petals.dumps()       every frame dumped so far (dump-every, `dump` lines, the last)
//   petals.roomToPage(x, y)  room units to the page's CSS pixels: {x, y}
// and the page's loader (app/web/loader.js.in) adds petals.build and petals.log().

(function() {
  Module.canvas = Module.canvas || document.getElementById('canvas');
  // The folder SDL names as the game's per-user area in a browser: kept in IndexedDB.
  Module.petalsFileArea = '/libsdl/petals/petals';

  // What the run writes on its standard error, for the page to show when it stops.
  Module.petalsStderr = [];
  Module.printErr = function(text) {
    Module.petalsStderr.push(text);
    console.warn(text);
  };
  Module.print = function(text) { console.log(text); };
  Module.petalsShowMessage = Module.petalsShowMessage || function(text) {
    var box = document.getElementById('message') || document.body.appendChild(
        Object.assign(document.createElement('pre'), {id: 'message'}));
    box.textContent = text;
    box.hidden = false;
  };

  // The query, in order; an input script named by address is fetched into the in-memory
  // files before main, and the option then names that file.
  var pairs = [];
  new URLSearchParams(location.search).forEach(function(value, name) {
    pairs.push([name, value]);
  });
  Module.petalsQuery = pairs;
  Module.preRun = [].concat(Module.preRun || [], [function() {
    FS.mkdir('/run');
    FS.mkdir('/input');
    pairs.forEach(function(pair) {
      if (pair[0] !== 'input' || !pair[1]) return;
      var address = pair[1];
      addRunDependency('petals-input');
      fetch(address, {cache: 'no-store'})
        .then(function(response) {
          if (!response.ok) throw new Error('HTTP status ' + response.status);
          return response.text();
        })
        .then(function(text) {
          var name = '/input/' + (address.split(/[?#]/)[0].split('/').pop() || 'script.txt');
          FS.writeFile(name, text);
          pair[1] = name;
        }, function(error) {
          // The option keeps the address: the run then says it cannot be read.
          console.warn('petals: cannot fetch the input script ' + address + ': ' + error);
        })
        .finally(function() { removeRunDependency('petals-input'); });
    });
  }]);

  // The game's functions, once the runtime has started (before, their stand-ins throw).
  var exported = function(name) {
    return Module.calledRun && typeof Module['_' + name] === 'function' ? Module['_' + name] : null;
  };
  var parsed = {text: '', lines: []};
  // Beside what the loader put there (petals.build, petals.log()); getters stay getters.
  var tools = {
    get ready() {
      var f = exported('petals_ready');
      return !!(f && f());
    },
    get done() {
      var f = exported('petals_done');
      return !!(f && f());
    },
    frame: function() {
      var f = exported('petals_frame');
      return f ? f() : 0;
    },
    dump: function() {
      var f = exported('petals_dump_now');
      var p = f ? f() : 0;
      if (!p) return null;
      var text = UTF8ToString(p);
      _free(p);
      return JSON.parse(text);
    },
    dumps: function() {
      var text;
      try {
        text = FS.readFile('/run/dumps.jsonl', {encoding: 'utf8'});
      } catch (e) {
        return [];
      }
      // Only the lines added since the last call are parsed again.
      if (text.indexOf(parsed.text) !== 0) parsed = {text: '', lines: []};
      var fresh = text.substring(parsed.text.length);
      var end = fresh.lastIndexOf('\n');
      if (end >= 0) {
        fresh.substring(0, end).split('\n').forEach(function(line) {
          if (line) parsed.lines.push(JSON.parse(line));
        });
        parsed.text += fresh.substring(0, end + 1);
      }
      return parsed.lines.slice();
    },
    roomToPage: function(x, y) {
      var f = exported('petals_room_to_canvas');
      if (!f) return null;
      var out = _malloc(16);
      HEAPF64[out >> 3] = NaN;
      f(x, y, out);
      var cx = HEAPF64[out >> 3], cy = HEAPF64[(out >> 3) + 1];
      _free(out);
      if (isNaN(cx)) return null;
      var box = Module.canvas.getBoundingClientRect();
      return {x: box.left + cx, y: box.top + cy};
    },
  };
  window.petals = Object.defineProperties(window.petals || {}, Object.getOwnPropertyDescriptors(tools));
})();
