// Offline play: every file of the site is kept in one cache under its versioned name (NAME?v=HASH,
// the hash of its content) and served from there. A new site version fetches only the files whose
// content changed; the files of the version before it stay until the next one, so a page that
// started loading them before the update still finds every one.
'use strict';
var FILES = @SITE_FILES@;
var CACHE = 'nestovo-site';
// What the last installed version kept, so that the next one knows what it may drop.
var KEPT = 'nestovo-kept.json';
// The page puts these into the cache itself as it downloads them, with its progress bar.
var LARGE = ['nestovo.wasm', 'nestovo.data', 'nestovo-level.data', 'nestovo-later.data'];

function address(name, version) {
  return new URL(name + '?v=' + version, self.registration.scope).href;
}

// The site's file a request is for ('' is the page itself), or null for anything else.
function fileOf(request) {
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  var name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    var fetched = Object.keys(FILES).filter(function (name) { return LARGE.indexOf(name) < 0; })
      .map(function (name) {
        var key = address(name, FILES[name]);
        return cache.match(key).then(function (kept) {
          if (kept) return null;
          // A versioned name never changes its content: what the page has just downloaded comes
          // from the browser's own cache, not the network.
          return fetch(key).then(function (response) {
            if (!response.ok) throw new Error(name + ': ' + response.status);
            return cache.put(key, response);
          });
        });
      });
    return Promise.all(fetched).then(function () {
      return cache.match(KEPT).then(function (kept) { return kept ? kept.json() : {}; });
    }).then(function (before) {
      var wanted = {};
      [before, FILES].forEach(function (files) {
        Object.keys(files).forEach(function (name) { wanted[address(name, files[name])] = true; });
      });
      return cache.keys().then(function (requests) {
        return Promise.all(requests.filter(function (request) {
          return !wanted[request.url] && request.url !== new URL(KEPT, self.registration.scope).href;
        }).map(function (request) { return cache.delete(request); }));
      }).then(function () {
        return cache.put(KEPT, new Response(JSON.stringify(FILES), { headers: { 'Content-Type': 'application/json' } }));
      });
    });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  // Earlier layouts kept one cache per site version.
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('nestovo-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  var name = fileOf(event.request);
  if (!name) return;
  // A page of an older version asks for the version it knows; anything else is this version's.
  var asked = new URL(event.request.url).searchParams.get('v');
  var key = address(name, asked || FILES[name]);
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key).then(function (kept) {
      if (kept) return kept;
      return fetch(event.request).then(function (response) {
        // Kept only under the version it is known to be: the server may already hold a newer one.
        if (response.ok && asked === FILES[name]) cache.put(key, response.clone());
        return response;
      });
    });
  }));
});
