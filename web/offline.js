// Registers the service worker (sw.js) that keeps the page for use offline. Only a
// page served over http(s) can have one; a page opened from a file never asks.
(function () {
  'use strict';
  if (!/^https?:$/.test(location.protocol) || !('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((registration) => {
      // What this visit fetched before the worker was there to keep it.
      const keep = performance.getEntriesByType('resource').map((entry) => entry.name)
        .concat(location.href.replace(/#.*$/, ''));
      registration.active.postMessage({ keep });
    }).catch((error) => console.warn('quillory: no offline copy: ' + error));
  });
})();
