// The page offline: every file of the page is kept at install, and every other file
// of ours that the page fetches (the issues) is kept as it arrives. The network comes
// first, so an online visit always gets the newest files; the kept copy answers when
// there is no network. The build writes VERSION and FILES; a new build is a new
// worker, and its activation drops the caches of the versions before it.
'use strict';

const VERSION = 'unbuilt';
const FILES = [];
const CACHE = 'quillory-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(['./', ...FILES]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quillory-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

function ours(request) {
  return request.method === 'GET' && new URL(request.url).origin === self.location.origin;
}

// Only a whole answer is kept: a missing issue's 404 must not stand in for it later.
function fetchAndKeep(request) {
  return fetch(request).then((response) => {
    if (response.ok && response.status === 200) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  });
}

self.addEventListener('fetch', (event) => {
  if (!ours(event.request)) return;
  event.respondWith(fetchAndKeep(event.request).catch(() =>
    caches.match(event.request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});

// The files the page fetched before this worker took charge of it.
self.addEventListener('message', (event) => {
  const urls = (event.data && event.data.keep) || [];
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(urls
    .filter((url) => new URL(url).origin === self.location.origin)
    .map((url) => cache.match(url).then((kept) => kept || fetchAndKeep(new Request(url)).catch(() => null))))));
});
