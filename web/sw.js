// Offline play: every file of the site is kept in one cache per site version and served from it;
// a new version's worker drops the old caches once it takes over.
'use strict';
var CACHE = 'nestovo-@SITE_VERSION@';
// The small files; the page itself puts the program and its data here once it has them.
var SHELL = ['./', 'index.html', 'loader.js', 'nestovo.js', 'nestovo-data.js', 'manifest.webmanifest',
             'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(SHELL); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('nestovo-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (kept) {
      if (kept) return kept;
      return fetch(event.request).then(function (response) {
        if (response.ok && new URL(event.request.url).origin === location.origin) {
          cache.put(event.request, response.clone());
        }
        return response;
      });
    });
  }));
});
