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
    fail('This browser cannot run Nestovo.',
         'Nestovo needs WebAssembly, which this browser does not have or has turned off. ' +
         'A current Firefox, Chrome, Edge or Safari runs it.');
    return;
  }
  var probe = document.createElement('canvas');
  var gl = null;
  try { gl = probe.getContext('webgl2') || probe.getContext('webgl'); } catch (e) { gl = null; }
  if (!gl) {
    fail('This browser cannot draw Nestovo.',
         'Nestovo needs WebGL, which this browser or its graphics settings have turned off. ' +
         'Turning on hardware acceleration, or a current browser, lets it run.');
    return;
  }
  var lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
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
    status.textContent = 'Loading Nestovo… ' + percent + ' %';
  }

  // The whole file, counting its bytes as they arrive.
  function download(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (whole) { progress(whole.byteLength); return whole; });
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
          progress(part.value.length);
          return next();
        });
      }
      return next();
    });
  }

  // The two large files go straight into the offline cache (unless the service worker served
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

  var canvas = document.getElementById('canvas');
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
    status.textContent = 'Starting…';
    var args = ['--bundle', '/bundle', '--data-dir', '/data'];
    var locale = languages();
    if (locale) args.push('--locale', locale);
    board().forEach(function (arg) { args.push(arg); });
    window.Module = {
      canvas: canvas,
      arguments: args,
      instantiateWasm: function (imports, ready) {
        wasm.module.then(function (module) {
          return WebAssembly.instantiate(module, imports).then(function (instance) { ready(instance, module); });
        }).catch(function (error) {
          fail('Nestovo could not be started.', String(error.message || error) + '. Reloading the page tries again.');
        });
        return {};
      },
      getPreloadedPackage: function (name) { return name.indexOf('nestovo.data') >= 0 ? data : null; },
      print: function (line) { console.log(line); },
      printErr: function (line) { console.warn(line); },
      onRuntimeInitialized: function () {
        reached('runtime');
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
      },
      onAbort: function (what) {
        fail('Nestovo stopped.', 'Something went wrong while it ran (' + what + '). Reloading the page starts it again.');
      }
    };
    return script(versioned('nestovo-data.js')).then(function () { return script(versioned('nestovo.js')); })
      .then(function () { reached('scripts'); });
  }).catch(function (error) {
    fail('Nestovo could not be loaded.', String(error.message || error) +
         '. Check the connection and reload the page.');
  });
})();
