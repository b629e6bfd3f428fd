// Starts the game: checks that the browser can run it, downloads the program and its data with a
// progress bar, keeps them for offline play, then runs nestovo.js on the canvas.
(function () {
  'use strict';

  // Filled in by scripts/build-web.
  var SITE_VERSION = '@SITE_VERSION@';
  var SIZES = { 'nestovo.wasm': @WASM_SIZE@, 'nestovo.data': @DATA_SIZE@ };
  var CACHE = 'nestovo-' + SITE_VERSION;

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
    navigator.serviceWorker.register('sw.js').catch(function (error) {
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

  // The two large files go straight into the offline cache, so the service worker never has to
  // download them a second time.
  function keep(url, buffer, type) {
    if (!('caches' in window)) return;
    caches.open(CACHE).then(function (cache) {
      return cache.put(url, new Response(buffer.slice(0), { headers: { 'Content-Type': type } }));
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

  var canvas = document.getElementById('canvas');
  Promise.all([download('nestovo.wasm'), download('nestovo.data')]).then(function (files) {
    keep('nestovo.wasm', files[0], 'application/wasm');
    keep('nestovo.data', files[1], 'application/octet-stream');
    status.textContent = 'Starting…';
    var args = ['--bundle', '/bundle', '--data-dir', '/data'];
    var locale = new URLSearchParams(location.search).get('locale');
    if (locale && /^[A-Za-z_]{2,12}$/.test(locale)) args.push('--locale', locale);
    window.Module = {
      canvas: canvas,
      arguments: args,
      wasmBinary: files[0],
      getPreloadedPackage: function (name) { return name.indexOf('nestovo.data') >= 0 ? files[1] : null; },
      print: function (line) { console.log(line); },
      printErr: function (line) { console.warn(line); },
      onRuntimeInitialized: function () {
        loading.hidden = true;
        canvas.focus();
        // The test hook: the game's own answers to `state`, `node NAME` and `where NAME`.
        window.nestovoQuery = function (line) {
          return JSON.parse(Module.ccall('nestovo_query', 'string', ['string'], [String(line)]));
        };
      },
      onAbort: function (what) {
        fail('Nestovo stopped.', 'Something went wrong while it ran (' + what + '). Reloading the page starts it again.');
      }
    };
    return script('nestovo-data.js').then(function () { return script('nestovo.js'); });
  }).catch(function (error) {
    fail('Nestovo could not be loaded.', String(error.message || error) +
         '. Check the connection and reload the page.');
  });
})();
