// The page's service worker, for the build @BUILD@ (web/stamp.js fills the
// build and its files in): it keeps the page's files so that the page
// starts without the network after one visit. The page itself comes from
// the network whenever there is one, so that a new build is taken at the
// first load after it is published; the module's files carry their build
// in their address and are taken from the worker's cache first. A worker of
// a new build takes over at once and drops the files of the old one.
'use strict';
var BUILD = '@BUILD@';
var FILES = @FILES@;
var CACHE = 'quilmara-' + BUILD;
var PAGE = 'index.html';
var NETWORK_MS = 4000;  // a network that does not answer sooner counts as none

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) {
      return new Request(f, { cache: 'reload' });
    }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('quilmara-') === 0 && k !== CACHE;
    }).map(function (k) {
      return caches.delete(k);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The network's answer within NETWORK_MS, or a failure. (Firefox fails a
// page whose navigation preload found no network, whatever the worker
// answers: the worker fetches the page itself.)
function fromNetwork(request) {
  return new Promise(function (resolve, reject) {
    var timer = setTimeout(function () {
      reject(new Error('no answer from the network'));
    }, NETWORK_MS);
    fetch(request).then(function (r) {
      clearTimeout(timer);
      resolve(r);
    }, function (e) {
      clearTimeout(timer);
      reject(e);
    });
  });
}

self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page, or a page of the manual: the network's (kept for the next
    // start without it), else the kept one.
    var name = url.pathname.split('/').pop();
    if (FILES.indexOf(name) < 0 || !/\.html$/.test(name)) name = PAGE;
    e.respondWith(fromNetwork(request).then(function (r) {
      if (r.ok) {
        var copy = r.clone();
        caches.open(CACHE).then(function (cache) {
          return cache.put(name, copy);
        });
      }
      return r;
    }).catch(function () {
      return caches.match(name, { cacheName: CACHE }).then(function (r) {
        return r || caches.match(name);
      });
    }));
    return;
  }
  if (url.searchParams.has('v')) {
    // A file of one build: the same at that address for ever.
    e.respondWith(caches.match(request).then(function (r) {
      return r || fetch(request).then(function (answer) {
        if (answer.ok) {
          var copy = answer.clone();
          caches.open(CACHE).then(function (cache) {
            return cache.put(request, copy);
          });
        }
        return answer;
      });
    }));
    return;
  }
  // The rest (the manifest, the icons): the network's, else the kept one.
  e.respondWith(fromNetwork(request).catch(function () {
    return caches.match(request, { ignoreSearch: true }).then(function (r) {
      return r || Response.error();
    });
  }));
});
