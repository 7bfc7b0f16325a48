// The issue files, fetched from the page's own folder the first time the reader looks
// for one and kept for the rest of the visit. The reader waits for the answer; what it
// learns is a code: 0 when the file is there now or the server has none (404), the
// HTTP status of any other failure, TIMED_OUT and NO_CONNECTION, or GIVEN_UP when the
// person gave the wait up (giveUp(), for Esc or the right button meanwhile).
var QuilloryLoading = (function () {
  'use strict';

  const TIMED_OUT = -1, NO_CONNECTION = -2, GIVEN_UP = -3;
  const NOTICE_AFTER_MS = 300;
  const GIVE_UP_AFTER_MS = 15000;
  // Only plain names in the page's folder are asked for: the reader looks for nothing
  // else, and no path of its can lead the browser elsewhere.
  const PLAIN_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;

  // fetch: the window's fetch; store(name, bytes): keeps a file; notify(text or null):
  // shows or takes away the loading line; timers: { setTimeout, clearTimeout }.
  function createLoader({ fetch, store, notify, timers, giveUpAfterMs = GIVE_UP_AFTER_MS }) {
    const known = new Map();   // name: 'kept' or 'absent'
    // The fetch the reader waits for: { controller, givenUp }.
    let outstanding = null;

    async function load(name) {
      if (!PLAIN_NAME.test(name) || known.has(name)) return 0;
      const controller = new AbortController();
      const waiting = outstanding = { controller, givenUp: false };
      let timedOut = false;
      const notice = timers.setTimeout(() => notify(`Loading ${name} ...`), NOTICE_AFTER_MS);
      const giveUp = timers.setTimeout(() => { timedOut = true; controller.abort(); }, giveUpAfterMs);
      try {
        const response = await fetch(name, { signal: controller.signal });
        if (response.status === 404) {
          known.set(name, 'absent');
          return waiting.givenUp ? GIVEN_UP : 0;
        }
        if (!response.ok) return waiting.givenUp ? GIVEN_UP : response.status;
        store(name, new Uint8Array(await response.arrayBuffer()));
        known.set(name, 'kept');
        // Given up as the answer came: the Esc was spent on it all the same.
        return waiting.givenUp ? GIVEN_UP : 0;
      } catch {
        return waiting.givenUp ? GIVEN_UP : timedOut ? TIMED_OUT : NO_CONNECTION;
      } finally {
        outstanding = null;
        timers.clearTimeout(notice);
        timers.clearTimeout(giveUp);
        notify(null);
      }
    }

    // True when a fetch was outstanding: it ends at once with GIVEN_UP.
    function giveUp() {
      if (!outstanding) return false;
      outstanding.givenUp = true;
      outstanding.controller.abort();
      return true;
    }

    return { load, known, giveUp, busy: () => outstanding !== null };
  }

  return { createLoader, TIMED_OUT, NO_CONNECTION, GIVEN_UP, NOTICE_AFTER_MS, GIVE_UP_AFTER_MS };
})();
if (typeof module !== 'undefined') module.exports = QuilloryLoading;
