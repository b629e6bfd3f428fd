// Runs inside the game's script, before main. The game's documents folder (/data) is the
// browser's storage (IndexedDB): read back into memory before main starts, and written back after
// every document the game writes (the game calls Module.nestovoStore), so progress survives a reload.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The game writes one console line with the steps of its start (what the title waits for).
  if (typeof ENV === 'object') ENV['NESTOVO_TRACE_STARTUP'] = '1';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('nestovo-documents');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Nestovo: the saved game could not be read from the browser storage: ' + error);
    removeRunDependency('nestovo-documents');
  });
});

(function () {
  var storing = false;
  var again = false;
  // How many writes to the browser storage have finished; tests wait on it before a reload.
  Module['nestovoStores'] = 0;
  Module['nestovoStore'] = function () {
    // One write at a time; writes asked for meanwhile become one more after it.
    if (storing) {
      again = true;
      return;
    }
    storing = true;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) console.warn('Nestovo: the game could not be saved in the browser storage: ' + error);
      Module['nestovoStores']++;
      if (again) {
        again = false;
        Module['nestovoStore']();
      }
    });
  };
  Module['nestovoStoring'] = function () { return storing || again; };

  // The time each frame of the game takes in the browser (ms), the latest 600.
  var frameStart = 0;
  var shown = false;
  Module['nestovoFrameTimes'] = [];
  Module['preMainLoop'] = function () {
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
