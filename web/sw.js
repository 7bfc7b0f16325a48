// The page offline and on networks that stall. The page's own files (the page, its
// bundle, the module, the manifest and icons) are kept whole at install in a cache
// named by the build, and answered from there first: a network that never answers
// cannot hold the first screen up, and files of two builds are never mixed. They are
// refreshed as a whole: the browser looks for a new sw.js in the background, and a
// new build's worker keeps all of its files before it takes over, on the next visit.
// The issues are asked of the network first, so an online visit has the newest, but
// for a short time only: then the kept copy answers, if there is one. The build
// writes VERSION and FILES.
'use strict';

const VERSION = 'unbuilt';
const FILES = [];
const CACHE = 'quillory-' + VERSION;
const NETWORK_MS = 3000;     // an issue's kept copy answers after this
const GIVE_UP_MS = 20000;    // longer than the page waits: a stalled request is let go

self.addEventListener('install', (event) => {
  // Past any HTTP cache, so that every file is this build's.
  const requests = ['./', ...FILES].map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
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

// The page's own files by their path inside the worker's folder ('' is the folder).
function pageFile(request) {
  if (request.mode === 'navigate') return true;
  const scope = new URL(self.registration.scope).pathname;
  const path = new URL(request.url).pathname;
  return path.startsWith(scope) && ['', ...FILES].includes(path.slice(scope.length));
}

const kept = (request) => caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }));

// Only a whole answer is kept: a missing issue's 404 must not stand in for it later.
// The request ends when the page gives it up, or after GIVE_UP_MS, so that a network
// that never answers does not keep the browser's few connections to the server.
function fetchAndKeep(request) {
  const controller = new AbortController();
  if (request.signal) request.signal.addEventListener('abort', () => controller.abort());
  const timer = setTimeout(() => controller.abort(), GIVE_UP_MS);
  return fetch(request, { signal: controller.signal }).finally(() => clearTimeout(timer)).then((response) => {
    if (response.ok && response.status === 200) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy));
    }
    return response;
  });
}

function fromCacheFirst(request) {
  return kept(request).then((copy) => copy || fetchAndKeep(request));
}

// The network's answer; after NETWORK_MS the kept copy instead, where there is one
// (else the network is still waited for, and the page's own time limit applies).
function fromNetworkFirst(request) {
  return new Promise((resolve) => {
    let done = false;
    const answer = (response) => {
      if (!done && response) {
        done = true;
        resolve(response);
      }
    };
    const timer = setTimeout(() => kept(request).then(answer), NETWORK_MS);
    fetchAndKeep(request).then(answer, () => kept(request).then((copy) => answer(copy || Response.error())))
      .finally(() => clearTimeout(timer));
  });
}

self.addEventListener('fetch', (event) => {
  if (!ours(event.request)) return;
  event.respondWith(pageFile(event.request) ? fromCacheFirst(event.request) : fromNetworkFirst(event.request));
});

// The files the page fetched before this worker took charge of it.
self.addEventListener('message', (event) => {
  const urls = (event.data && event.data.keep) || [];
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(urls
    .filter((url) => new URL(url).origin === self.location.origin)
    .map((url) => cache.match(url).then((copy) => copy || fetchAndKeep(new Request(url)).catch(() => null))))));
});
