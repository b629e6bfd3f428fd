// Runs inside the game's script, before main. The game's documents folder (/data) is the
// browser's storage (IndexedDB): read back into memory before main starts, and each document the
// game writes is written back on its own (the game calls Module.nestovoStore with its path), so
// progress survives a reload. Only the tab that holds the data folder (loader.js, a Web Lock)
// reads or writes it: main waits for that hold.
(function () {
  // Files written since the last store, and whether one is being stored.
  var waiting = [];
  var storing = false;
  // What the browser storage holds of /data, by path: a file the game made aside from the
  // documents it names (a copy of an unreadable save set aside) is stored with the next write.
  var known = null;
  // Set once the data folder went to another tab: nothing more is written from here.
  var given = false;
  // How many writes to the browser storage have finished; tests wait on it before a reload.
  Module['nestovoStores'] = 0;

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    // The game writes one console line with the steps of its start (what the title waits for).
    if (typeof ENV === 'object') ENV['NESTOVO_TRACE_STARTUP'] = '1';
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('nestovo-documents');
    var held = Module['nestovoDataHeld'] ? Module['nestovoDataHeld']() : Promise.resolve();
    held.then(function () {
      FS.syncfs(true, function (error) {
        if (error) console.warn('Nestovo: the saved game could not be read from the browser storage: ' + error);
        known = {};
        files('/data').forEach(function (path) { known[path] = true; });
        removeRunDependency('nestovo-documents');
      });
    });
  });

  // Every folder and file under `folder`, each folder before what it holds (as the storage
  // needs them to read them back).
  function files(folder) {
    var found = [];
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      var mode = FS.stat(path).mode;
      if (FS.isDir(mode)) found = found.concat([path], files(path));
      else if (FS.isFile(mode)) found.push(path);
    });
    return found;
  }

  // One file at a time, each written whole on its own: never the folder as this tab last saw
  // it, which would put back files another tab has replaced since, and delete the ones it lacks.
  function storeNext() {
    if (storing || given) return;
    if (known === null) return;
    files('/data').forEach(function (path) {
      if (!known[path] && waiting.indexOf(path) < 0) waiting.push(path);
    });
    if (!waiting.length) return;
    // The folders a file is in first, where the storage has not seen them yet.
    var batch = [];
    waiting.forEach(function (path) {
      var parts = path.split('/');
      for (var i = 3; i < parts.length; i++) {
        var folder = parts.slice(0, i).join('/');
        if (!known[folder] && batch.indexOf(folder) < 0) batch.push(folder);
      }
      if (batch.indexOf(path) < 0) batch.push(path);
    });
    waiting = [];
    storing = true;
    IDBFS.getDB('/data', function (error, db) {
      function finished(problem) {
        storing = false;
        if (problem) {
          console.warn('Nestovo: the game could not be saved in the browser storage: ' + problem);
          // Tried again with the next write.
          batch.forEach(function (path) { if (waiting.indexOf(path) < 0) waiting.push(path); });
        } else {
          batch.forEach(function (path) { known[path] = true; });
        }
        Module['nestovoStores']++;
        if (!problem) storeNext();
        if (!storing && Module['nestovoStored']) Module['nestovoStored']();
      }
      if (error) return finished(error);
      var transaction;
      try {
        transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        return finished(e);
      }
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      transaction.oncomplete = function () { finished(null); };
      transaction.onerror = function (event) { event.preventDefault(); };
      transaction.onabort = function () { finished(transaction.error || 'the write was cut short'); };
      batch.forEach(function (path) {
        IDBFS.loadLocalEntry(path, function (problem, entry) {
          // A file gone meanwhile (a temporary one) has nothing to store.
          if (!problem) IDBFS.storeRemoteEntry(store, path, entry, function () {});
        });
      });
    });
  }

  Module['nestovoStore'] = function (path) {
    if (given) {
      console.warn('Nestovo: not saved here, the game plays in another tab now: ' + path);
      return;
    }
    if (path && waiting.indexOf(path) < 0) waiting.push(path);
    storeNext();
  };
  Module['nestovoStoring'] = function () { return storing || waiting.length > 0; };

  // The data folder goes to another tab: the frame loop stops (no more writes, no sound), and
  // `done` runs once every write asked for so far is in the browser storage.
  Module['nestovoGiveUpData'] = function (done) {
    try {
      if (typeof _nestovo_page_hidden === 'function') _nestovo_page_hidden();
    } catch (e) {
      console.warn('Nestovo: ' + e);
    }
    if (typeof Browser === 'object' && Browser.mainLoop) Browser.mainLoop.pause();
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'running') sdl.audioContext.suspend();
    var tries = 0;
    function settled() {
      // A write the storage refused is tried again, twice; then the hand-over goes on without it.
      if (Module['nestovoStoring']() && (storing || tries++ < 3)) {
        Module['nestovoStored'] = settled;
        storeNext();
        return;
      }
      Module['nestovoStored'] = null;
      given = true;
      done();
    }
    settled();
  };
  // A tab that gave the documents away before its game started never runs a frame of it.
  Module['nestovoGivenAway'] = function () { return given; };

  // The time each frame of the game takes in the browser (ms), the latest 600.
  var frameStart = 0;
  var shown = false;
  Module['nestovoFrameTimes'] = [];
  Module['preMainLoop'] = function () {
    if (Module['nestovoGivenAway']()) return false;
    if (!shown) {
      // The title's first frame was drawn before the frame loop started, and this is the
      // browser's first chance to paint it. The frame loop's first pass waits for the next one:
      // run now, its work (the title's clock catching up with the whole start) would hold the
      // paint back, and the player would look at the full bar meanwhile.
      shown = true;
      if (Module['nestovoShown']) Module['nestovoShown']();
      return false;
    }
    frameStart = performance.now();
  };
  Module['postMainLoop'] = function () {
    var times = Module['nestovoFrameTimes'];
    times.push(performance.now() - frameStart);
    if (times.length > 600) times.shift();
  };
})();

// Sound. A browser lets a page's audio start only from an event it counts as the player's own:
// a key, a click or the end of a touch, but not the start of one. SDL resumes its audio context
// on the first keydown, mousedown or touchstart and then stops listening, so on a touch-only
// phone the first touchstart used up its one try and the game stayed silent. Here every such
// event tries again while the context is suspended.
(function () {
  function resumeAudio() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'click', 'keydown', 'mousedown', 'pointerup'].forEach(function (name) {
    window.addEventListener(name, resumeAudio, { capture: true, passive: true });
  });
})();
