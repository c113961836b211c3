// The game's assets in the page (linked with --pre-js): petals.data, as
// cmake/web_pack.cmake packs it, is unpacked into the in-memory files before main. The
// page's loader has asked for it already (Module.petalsPack); without the loader it is
// asked for here. Each file is a view of the one downloaded buffer, never a copy.

(function() {
  var NAME = 'petals.data';
  var pack = Module.petalsPack || fetch(NAME, {credentials: 'same-origin'}).then(function(response) {
    if (!response.ok) throw new Error('HTTP status ' + response.status);
    return response.arrayBuffer();
  });
  // A failed download is reported before main (below), not as an unhandled rejection.
  pack.catch(function() {});
  // The files of the pack, where they go and their bytes; throws what is wrong with it.
  var unpack = function(buffer) {
    var bytes = new Uint8Array(buffer);
    var line = bytes.indexOf(10);
    var head = line > 0 ? new TextDecoder().decode(bytes.subarray(0, line)).split(' ') : [];
    if (head[0] !== 'petals-pack' || head[1] !== '1') throw new Error('it is not a pack of this game');
    var start = line + 1, end = start + Number(head[2]);
    if (!(end > start && end <= bytes.length)) throw new Error('its list of files is cut short');
    var list = JSON.parse(new TextDecoder().decode(bytes.subarray(start, end)));
    var at = end, out = [];
    list.files.forEach(function(file) {
      var size = file[1];
      if (!(size >= 0) || at + size > bytes.length) throw new Error('it ends inside ' + file[0]);
      out.push({path: list.root + '/' + file[0], bytes: bytes.subarray(at, at + size)});
      at += size;
    });
    if (at !== bytes.length) throw new Error('it has ' + (bytes.length - at) + ' bytes beyond its last file');
    return out;
  };
  Module.preRun = [].concat(Module.preRun || [], [function() {
    addRunDependency('petals-assets');
    pack.then(function(buffer) {
      // Each folder is made once, parents first: asking for one that is there already
      // costs an error thrown, and there are many more files than folders.
      var made = {'/': true};
      var folder = function(path) {
        if (made[path]) return;
        folder(PATH.dirname(path));
        made[path] = true;
        try {
          FS.mkdir(path);
        } catch (e) {
          if (!FS.isDir(FS.stat(path).mode)) throw e;
        }
      };
      unpack(buffer).forEach(function(file) {
        folder(PATH.dirname(file.path));
        FS.writeFile(file.path, file.bytes, {canOwn: true});
      });
      removeRunDependency('petals-assets');
    }).catch(function(error) {
      // The loader has said it in the page already; main never runs.
      if (error && error.petalsSaid) return;
      // Without its art, fonts and sounds the game cannot start.
      abort('cannot unpack ' + NAME + ': ' + (error && error.message || error));
    });
  }]);
})();
