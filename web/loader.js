// Starts the game: checks that the browser can run it, downloads the program and its data with a
// progress bar, keeps them for offline play, then runs nestovo.js on the canvas.
(function () {
  'use strict';

  // Filled in by scripts/web/finish-site: each file's version is a hash of its content.
  var SITE_VERSION = '@SITE_VERSION@';
  var FILES = @SITE_FILES@;
  var SIZES = { 'nestovo.wasm': @WASM_SIZE@, 'nestovo.data': @DATA_SIZE@ };
  // The service worker's cache (sw.js), where every file is kept under its versioned name.
  var CACHE = 'nestovo-site';
  window.nestovoSiteVersion = SITE_VERSION;

  function versioned(name) { return name + '?v=' + FILES[name]; }

  // The page's own words, before the game and its translations have arrived.
  var TEXTS = {
    en: {
      loading: 'Loading Nestovo…', starting: 'Starting…',
      elsewhere: 'Nestovo is open in another tab', playHere: 'Play here',
      elsewhereNote: 'One tab plays at a time, so that neither writes over the other\'s progress.',
      handing: 'The other tab is saving…', waiting: 'Loading…',
      noWasm: 'This browser cannot run Nestovo.',
      noWasmDetail: 'Nestovo needs WebAssembly, which this browser does not have or has turned off. ' +
                    'A current Firefox, Chrome, Edge or Safari runs it.',
      noGl: 'This browser cannot draw Nestovo.',
      noGlDetail: 'Nestovo needs WebGL, which this browser or its graphics settings have turned off. ' +
                  'Turning on hardware acceleration, or a current browser, lets it run.',
      notStarted: 'Nestovo could not be started.', retry: 'Reloading the page tries again.',
      stopped: 'Nestovo stopped.', stoppedDetail: 'Something went wrong while it ran ({what}). Reloading the page starts it again.',
      notLoaded: 'Nestovo could not be loaded.', checkConnection: 'Check the connection and reload the page.'
    },
    de: {
      loading: 'Nestovo wird geladen…', starting: 'Wird gestartet…',
      elsewhere: 'Nestovo ist in einem anderen Tab geöffnet', playHere: 'Hier spielen',
      elsewhereNote: 'Es spielt immer nur ein Tab, damit keiner den Fortschritt des anderen überschreibt.',
      handing: 'Der andere Tab speichert…', waiting: 'Wird geladen…',
      noWasm: 'Dieser Browser kann Nestovo nicht ausführen.',
      noWasmDetail: 'Nestovo braucht WebAssembly, das dieser Browser nicht hat oder abgeschaltet hat. ' +
                    'Ein aktueller Firefox, Chrome, Edge oder Safari führt es aus.',
      noGl: 'Dieser Browser kann Nestovo nicht zeichnen.',
      noGlDetail: 'Nestovo braucht WebGL, das dieser Browser oder seine Grafikeinstellungen abgeschaltet haben. ' +
                  'Mit Hardwarebeschleunigung oder einem aktuellen Browser läuft es.',
      notStarted: 'Nestovo konnte nicht gestartet werden.', retry: 'Neu laden versucht es noch einmal.',
      stopped: 'Nestovo wurde angehalten.', stoppedDetail: 'Beim Spielen ging etwas schief ({what}). Neu laden startet es wieder.',
      notLoaded: 'Nestovo konnte nicht geladen werden.', checkConnection: 'Bitte die Verbindung prüfen und die Seite neu laden.'
    },
    fr: {
      loading: 'Chargement de Nestovo…', starting: 'Démarrage…',
      elsewhere: 'Nestovo est ouvert dans un autre onglet', playHere: 'Jouer ici',
      elsewhereNote: 'Un seul onglet joue à la fois, pour qu\'aucun n\'écrase la progression de l\'autre.',
      handing: 'L\'autre onglet enregistre…', waiting: 'Chargement…',
      noWasm: 'Ce navigateur ne peut pas faire tourner Nestovo.',
      noWasmDetail: 'Nestovo a besoin de WebAssembly, que ce navigateur n\'a pas ou a désactivé. ' +
                    'Un Firefox, Chrome, Edge ou Safari récent le fait tourner.',
      noGl: 'Ce navigateur ne peut pas dessiner Nestovo.',
      noGlDetail: 'Nestovo a besoin de WebGL, que ce navigateur ou ses réglages graphiques ont désactivé. ' +
                  'Avec l\'accélération matérielle, ou un navigateur récent, il fonctionne.',
      notStarted: 'Nestovo n\'a pas pu démarrer.', retry: 'Recharger la page essaie à nouveau.',
      stopped: 'Nestovo s\'est arrêté.', stoppedDetail: 'Un problème est survenu en jouant ({what}). Recharger la page le relance.',
      notLoaded: 'Nestovo n\'a pas pu être chargé.', checkConnection: 'Vérifiez la connexion et rechargez la page.'
    }
  };

  // The first of the player's languages the page has words for (the game has the same three);
  // the page's language follows, for the browser's reader and its translation offer.
  var words = TEXTS.en;
  var pageLanguage = 'en';
  languages().split(':').some(function (name) {
    var base = name.split('_')[0];
    if (!TEXTS[base]) return false;
    words = TEXTS[base];
    pageLanguage = base;
    return true;
  });
  document.documentElement.lang = pageLanguage;

  var loading = document.getElementById('loading');
  var status = document.getElementById('status');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var problem = document.getElementById('problem');

  function fail(title, detail) {
    loading.hidden = true;
    problem.innerHTML = '';
    var strong = document.createElement('strong');
    strong.textContent = title;
    var text = document.createElement('div');
    text.textContent = detail;
    problem.appendChild(strong);
    problem.appendChild(text);
    problem.hidden = false;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(words.noWasm, words.noWasmDetail);
    return;
  }
  var probe = document.createElement('canvas');
  var gl = null;
  try { gl = probe.getContext('webgl2') || probe.getContext('webgl'); } catch (e) { gl = null; }
  if (!gl) {
    fail(words.noGl, words.noGlDetail);
    return;
  }
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // Registered once the title is up: the worker's first install fetches what the page has not
  // (the icons), which must not hold the title back on a slow line.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      // Asks for a new version on every start (the browser itself may wait a day): an update is
      // installed meanwhile and runs from the next start, fetching only the files that changed.
      return registration.update().catch(function () {});
    }, function (error) {
      console.warn('Nestovo: offline play is not available: ' + error);
    });
  }

  var total = SIZES['nestovo.wasm'] + SIZES['nestovo.data'];
  var received = 0;
  function progress(bytes) {
    received += bytes;
    var percent = Math.min(100, Math.round(100 * received / total));
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
    status.textContent = words.loading + ' ' + percent + ' %';
  }

  // The whole file, counting its bytes as they arrive.
  function download(url, quietly) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (whole) { if (!quietly) progress(whole.byteLength); return whole; });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var length = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var whole = new Uint8Array(length);
            var at = 0;
            chunks.forEach(function (chunk) { whole.set(chunk, at); at += chunk.length; });
            return whole.buffer;
          }
          chunks.push(part.value);
          length += part.value.length;
          if (!quietly) progress(part.value.length);
          return next();
        });
      }
      return next();
    });
  }

  // The large files go straight into the offline cache (unless the service worker served
  // them from there), so it never has to download them a second time.
  function keep(url, buffer, type) {
    if (!('caches' in window)) return;
    caches.open(CACHE).then(function (cache) {
      return cache.match(url).then(function (kept) {
        if (!kept) return cache.put(url, new Response(buffer.slice(0), { headers: { 'Content-Type': type } }));
      });
    }).catch(function () {});
  }

  function script(url) {
    return new Promise(function (resolve, reject) {
      var element = document.createElement('script');
      element.src = url;
      element.onload = resolve;
      element.onerror = function () { reject(new Error(url + ' could not be loaded')); };
      document.body.appendChild(element);
    });
  }

  // The languages the player's browser asks for, best first, as the game's colon list
  // ("es_ES:de"); the game shows the first one it has. English is the game's own language: the
  // list ends there, or a later language would be shown in its place. `?locale=de` overrides.
  function languages() {
    var asked = new URLSearchParams(location.search).get('locale');
    if (asked && /^[A-Za-z_]{2,12}$/.test(asked)) return asked;
    var tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
    var list = [];
    for (var i = 0; i < tags.length; i++) {
      var parts = String(tags[i]).split(/[-_]/);
      var language = parts[0].toLowerCase();
      if (!/^[a-z]{2,3}$/.test(language)) continue;
      var region = parts.slice(1).filter(function (part) { return /^([A-Za-z]{2}|[0-9]{3})$/.test(part); })[0];
      var name = region ? language + '_' + region.toUpperCase() : language;
      if (list.indexOf(name) < 0) list.push(name);
      if (language === 'en') break;
    }
    return list.join(':');
  }

  // The shared board the page plays for, as the game's --board and --board-name: `?board=URL`
  // (relative to the page: `?board=/` is a board served beside it) and `?boardName=NAME` to
  // join it. The game keeps the board in its settings, so later visits need no parameter.
  function board() {
    var asked = new URLSearchParams(location.search);
    var address = asked.get('board');
    var args = [];
    if (address) {
      try {
        var url = new URL(address, location.href);
        if (url.protocol === 'http:' || url.protocol === 'https:') {
          args.push('--board', (url.origin + url.pathname).replace(/\/+$/, ''));
        }
      } catch (e) {
        console.warn('Nestovo: not a board address: ' + address);
      }
    }
    var name = asked.get('boardName');
    if (name) args.push('--board-name', name);
    return args;
  }

  // The game draws at the canvas's own pixel size, which follows the screen's pixel ratio. Beyond
  // 2 (3 on many phones: more than twice the pixels of 2) the picture looks no sharper, while the
  // drawing costs more and the phone warms: every reader of the ratio on this page sees at most 2.
  function capPixelRatio(most) {
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    if (!own || !own.get || !own.configurable) return;
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true, enumerable: own.enumerable, set: own.set,
      get: function () { return Math.min(most, own.get.call(window) || 1); }
    });
  }
  capPixelRatio(2);

  // When each step of the start was reached (performance.now(), ms): the full bar ("downloaded"),
  // the game's scripts ("scripts"), the program and its files ready ("runtime"), the title's
  // first frame on screen ("title").
  var times = window.nestovoTimes = {};
  function reached(step) { times[step] = performance.now(); }

  // The game's two scripts are small: asked for now, they are at hand when the bar is full.
  ['nestovo-data.js', 'nestovo.js'].forEach(function (name) {
    var link = document.createElement('link');
    link.rel = 'preload';
    link.as = 'script';
    link.href = versioned(name);
    document.head.appendChild(link);
  });

  // One tab at a time plays with the saved documents, as one game at a time plays with a data
  // folder on the desktop: the tab that holds the Web Lock "nestovo-data". Another tab shows a
  // card; its "Play here" asks the holder (over a BroadcastChannel) to write its newest save, stop
  // behind the same card and let the lock go. A holder that does not answer (a frozen tab) has
  // the lock taken from it after a while; it stops writing the moment it learns. A browser
  // without Web Locks plays as before.
  var LOCK = 'nestovo-data';
  var PLAY_HERE = 'nestovo-play-here';
  var holding = false;
  var release = null;
  var waitingForData = [];
  var channel = 'BroadcastChannel' in window ? new BroadcastChannel(LOCK) : null;
  var elsewhere = document.getElementById('elsewhere');
  var elsewhereNote = document.getElementById('elsewhere-note');
  var playHere = document.getElementById('play-here');
  document.getElementById('elsewhere-title').textContent = words.elsewhere;
  playHere.textContent = words.playHere;
  window.nestovoHoldsData = function () { return holding; };

  // A promise that settles once this tab holds the documents (pre.js waits on it before main).
  function dataHeld() {
    return new Promise(function (resolve) {
      if (holding) resolve();
      else waitingForData.push(resolve);
    });
  }

  function showElsewhere(note) {
    elsewhereNote.textContent = note;
    playHere.disabled = false;
    elsewhere.hidden = false;
  }

  function held() {
    holding = true;
    elsewhere.hidden = true;
    waitingForData.splice(0).forEach(function (resolve) { resolve(); });
  }

  // The holder's side of a hand-over: the newest save written, the game stopped, the lock let go.
  function giveUp() {
    if (!holding) return;
    holding = false;
    var done = function () {
      showElsewhere(words.elsewhereNote);
      if (release) release();
      release = null;
    };
    if (window.Module && Module.nestovoGiveUpData) Module.nestovoGiveUpData(done);
    else done();
  }

  function request(options) {
    return navigator.locks.request(LOCK, options, function (lock) {
      if (!lock) return null;
      held();
      return new Promise(function (resolve) { release = resolve; });
    }).catch(function (error) {
      // Taken by a tab that waited too long for an answer: stop at once.
      if (holding) giveUp();
      if (error && error.name !== 'AbortError') console.warn('Nestovo: ' + error);
    });
  }

  // The asking side: the holder is asked, then, without an answer, the lock is taken.
  function askForData() {
    playHere.disabled = true;
    showElsewhere(words.handing);
    var asking = new AbortController();
    request({ signal: asking.signal });
    if (channel) channel.postMessage({ nestovo: 'hand-over' });
    setTimeout(function () {
      if (holding) return;
      asking.abort();
      console.warn('Nestovo: the other tab did not answer; playing here');
      request({ steal: true });
    }, 8000);
  }

  if (channel) {
    channel.onmessage = function (event) {
      if (event.data && event.data.nestovo === 'hand-over') giveUp();
    };
  }
  playHere.addEventListener('click', function () {
    if (window.Module && Module.nestovoGiveUpData) {
      // This tab's game ran and stopped: what it holds in memory is older than the other tab's
      // save. It starts again, asking for the documents at once.
      try { sessionStorage.setItem(PLAY_HERE, '1'); } catch (e) { /* asked again from the card */ }
      location.reload();
    } else {
      askForData();
    }
  });
  if (!navigator.locks) {
    held();
  } else {
    var asked = false;
    try { asked = sessionStorage.getItem(PLAY_HERE) === '1'; sessionStorage.removeItem(PLAY_HERE); } catch (e) { asked = false; }
    if (asked) askForData();
    else {
      request({ ifAvailable: true }).then(function () {
        if (!holding && !release) showElsewhere(words.elsewhereNote);
      });
    }
  }

  // What the first level needs, then what only the levels after it need: downloaded once the
  // title is up (where they do not hold the title back), one after the other, kept for offline
  // play and unpacked into the game's files, which the game looks up when it needs them.
  var parts = { 'nestovo-level': { bytes: null, done: false }, 'nestovo-later': { bytes: null, done: false } };
  function fetchPart(name) {
    var file = versioned(name + '.data');
    return download(file, true).then(function (bytes) {
      parts[name].bytes = bytes;
      keep(file, bytes, 'application/octet-stream');
      return script(versioned(name + '-data.js'));
    }).then(function () {
      parts[name].bytes = null;  // unpacked: the game's files hold it now
      parts[name].done = true;
      reached(name === 'nestovo-level' ? 'level' : 'later');
    });
  }
  function fetchLater() {
    fetchPart('nestovo-level').then(function () { return fetchPart('nestovo-later'); }).catch(function (error) {
      // The title says why it cannot start; the next start tries again.
      console.warn('Nestovo: the levels could not be loaded: ' + (error.message || error));
      waitNote.textContent = words.notLoaded + ' ' + words.checkConnection;
    });
    holdStartUntilLoaded();
  }

  // Until the level the title's Start opens has its files (the first level's, or a saved later
  // level's), a touch or click on the title is kept from the game, and a line says why: the level
  // must never open on missing pictures.
  var waitNote = document.getElementById('wait');
  waitNote.textContent = words.waiting;
  function needed(state) {
    var level = state && state.currentScene;
    return !level || level === 'LevelOne' ? ['nestovo-level'] : ['nestovo-level', 'nestovo-later'];
  }
  var startHeld = false;
  // Enter and Space start the game from the title too: kept from it the same way. Listened for
  // from the start, ahead of the game's own listener on the window.
  window.addEventListener('keydown', function (event) {
    if (startHeld && (event.key === 'Enter' || event.key === ' ')) {
      event.stopImmediatePropagation();
      event.preventDefault();
    }
  }, true);
  function holdStartUntilLoaded() {
    function check() {
      var state = null;
      try {
        state = window.nestovoQuery ? window.nestovoQuery('state') : null;
      } catch (error) {
        state = null;  // asked again in a moment
      }
      var onTitle = state && state.scene === 'GameScene';
      var missing = onTitle && needed(state).some(function (name) { return !parts[name].done; });
      if (missing !== startHeld) {
        startHeld = missing;
        waitNote.hidden = !startHeld;
      }
      if (parts['nestovo-later'].done) {
        waitNote.hidden = true;
        startHeld = false;
        return;
      }
      setTimeout(check, 250);
    }
    function withhold(event) {
      if (startHeld && event.target === canvas) {
        event.stopPropagation();
        if (event.cancelable) event.preventDefault();
      }
    }
    ['touchstart', 'touchend', 'mousedown', 'mouseup', 'click'].forEach(function (name) {
      document.addEventListener(name, withhold, { capture: true, passive: false });
    });
    check();
  }

  // A browser short of space may clear a site's storage, saves and all, unless the site asked to
  // keep it. Asked once the player has begun to play (the browser may ask them, or weigh how much
  // they use the site), and what it answered goes to the console.
  function keepSavesOncePlayed() {
    if (!navigator.storage || !navigator.storage.persist) return;
    var events = ['pointerup', 'touchend', 'keydown'];
    function ask() {
      events.forEach(function (name) { window.removeEventListener(name, ask, true); });
      navigator.storage.persist().then(function (kept) {
        console.log('Nestovo: the browser ' + (kept ? 'keeps' : 'may clear') + ' the saved game (persistent storage ' +
                    (kept ? 'granted' : 'not granted') + ')');
      }, function (error) { console.warn('Nestovo: persistent storage: ' + error); });
    }
    events.forEach(function (name) { window.addEventListener(name, ask, true); });
  }

  // Fullscreen, on the very tap (or click, or F11) that asks for it: a browser grants it only
  // inside the handler of the player's own event, and the game, which sees the tap in its next
  // frame, would be a tap late. Here the page finds that the event lands on the game's Fullscreen
  // button and makes the request itself; the game, told by Module.nestovoFullscreenAt, leaves it.
  function toggleFullscreen() {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    var exit = document.exitFullscreen || document.webkitExitFullscreen;
    if (!request) return false;
    window.Module.nestovoFullscreenAt = performance.now();
    var done = document.fullscreenElement || document.webkitFullscreenElement ? exit.call(document) : request.call(root);
    if (done && done.catch) done.catch(function (error) { console.warn('Nestovo: fullscreen: ' + error); });
    return true;
  }
  function onFullscreenButton(x, y) {
    var where = window.nestovoQuery && window.nestovoQuery('where Fullscreen');
    if (!where || !where.box) return false;
    var box = canvas.getBoundingClientRect();
    var px = (x - box.left) * canvas.width / box.width;
    var py = (y - box.top) * canvas.height / box.height;
    return px >= where.box[0] && px <= where.box[2] && py >= where.box[1] && py <= where.box[3];
  }
  var lastTouch = 0;
  function fullscreenOnTap(event) {
    if (!window.Module || event.target !== canvas) return;
    // The mouse events a browser may make up after a touch are the same tap.
    if (event.type === 'touchend') lastTouch = performance.now();
    else if (performance.now() - lastTouch < 800) return;
    var point = event.changedTouches ? event.changedTouches[0] : event;
    if (point && onFullscreenButton(point.clientX, point.clientY)) toggleFullscreen();
  }
  document.addEventListener('touchend', fullscreenOnTap, { capture: true, passive: true });
  document.addEventListener('mouseup', fullscreenOnTap, { capture: true, passive: true });
  window.addEventListener('keydown', function (event) {
    if (event.key === 'F11' && !event.altKey && window.Module && window.nestovoQuery && toggleFullscreen()) event.preventDefault();
  }, true);

  var canvas = document.getElementById('canvas');
  // The screen's safe-area insets (a notch, rounded corners), in canvas pixels, for the game's
  // corner controls (Module.nestovoInsets: top, right, bottom, left), measured again as the
  // phone turns.
  var insetProbe = document.createElement('div');
  insetProbe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(insetProbe);
  function measureInsets() {
    if (!window.Module) return;
    var style = getComputedStyle(insetProbe);
    // The canvas draws at the (capped) pixel ratio, whatever size it has yet.
    var scale = window.devicePixelRatio || 1;
    Module.nestovoInsets = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].map(function (side) {
      return (parseFloat(style[side]) || 0) * scale;
    });
  }
  window.addEventListener('resize', function () { setTimeout(measureInsets, 0); });
  var wasmFile = download(versioned('nestovo.wasm')).then(function (bytes) {
    // Compiled while the data still downloads, so that the start after the full bar only has
    // to instantiate it.
    return { bytes: bytes, module: WebAssembly.compile(bytes) };
  });
  Promise.all([wasmFile, download(versioned('nestovo.data'))]).then(function (files) {
    var wasm = files[0];
    var data = files[1];
    reached('downloaded');
    keep(versioned('nestovo.wasm'), wasm.bytes, 'application/wasm');
    keep(versioned('nestovo.data'), data, 'application/octet-stream');
    status.textContent = words.starting;
    var args = ['--bundle', '/bundle', '--data-dir', '/data'];
    var locale = languages();
    if (locale) args.push('--locale', locale);
    board().forEach(function (arg) { args.push(arg); });
    window.Module = {
      canvas: canvas,
      arguments: args,
      // The game reads and writes the saved documents only while this tab holds them.
      nestovoDataHeld: dataHeld,
      instantiateWasm: function (imports, ready) {
        wasm.module.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { ready(instance, module); });
        }).catch(function (error) {
          fail(words.notStarted, String(error.message || error) + '. ' + words.retry);
        });
        return {};
      },
      getPreloadedPackage: function (name) {
        for (var part in parts) if (name.indexOf(part + '.data') >= 0) return parts[part].bytes;
        return name.indexOf('nestovo.data') >= 0 ? data : null;
      },
      print: function (line) { console.log(line); },
      printErr: function (line) { console.warn(line); },
      onRuntimeInitialized: function () {
        reached('runtime');
        measureInsets();
        // The test hook: the game's own answers to `state`, `node NAME` and `where NAME`.
        window.nestovoQuery = function (line) {
          return JSON.parse(Module.ccall('nestovo_query', 'string', ['string'], [String(line)]));
        };
      },
      // The bar stays until the game has drawn its first frame (pre.js calls this).
      nestovoShown: function () {
        reached('title');
        loading.hidden = true;
        canvas.focus();
        fetchLater();
        keepForOffline();
        keepSavesOncePlayed();
      },
      onAbort: function (what) {
        fail(words.stopped, words.stoppedDetail.replace('{what}', String(what)));
      }
    };
    return script(versioned('nestovo-data.js')).then(function () { return script(versioned('nestovo.js')); })
      .then(function () { reached('scripts'); });
  }).catch(function (error) {
    fail(words.notLoaded, String(error.message || error) + '. ' + words.checkConnection);
  });
})();
