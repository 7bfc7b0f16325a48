// The page's side of the reader: starts the module, fetches each issue when the reader
// first looks for it, queues keyboard, mouse and touch events for it, and wakes it when
// it waits. While the reader waits for the user nothing of ours runs but the cursor's
// blink, and that only while a cursor shows; the next event resolves the wait.
(function () {
  'use strict';

  const QUEUE_LIMIT = 256;      // beyond this a flood of events is dropped, oldest motion first
  const CLOSING = 'The reader has ended. Reload the page to start again.';
  const EVENT = { key: 1, mouse: 2, break: 3 };
  const ESC_WORD = 0x011B;
  const options = window.quilloryOptions || {};   // a test's shorter timeout

  const canvas = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const strip = document.getElementById('keys');
  const openControl = document.getElementById('open');
  const hint = document.getElementById('hint');
  const typing = document.getElementById('typing');
  const status = document.getElementById('status');
  // ?pixels=whole: the screen at the largest whole number of device pixels a screen
  // pixel, smaller where the window is not a whole multiple, but every pixel crisp.
  const wholeOnly = new URLSearchParams(location.search).get('pixels') === 'whole';
  const lessMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  const screen = new QuilloryScreen.Screen(canvas, document.body, QuilloryScreen.decodeFont(QUILLORY_FONT), null,
                                           { wholeOnly, still: lessMotion.matches });
  lessMotion.addEventListener('change', () => screen.setStill(lessMotion.matches));
  const glyphs = QUILLORY_CP437;
  const coarse = window.matchMedia('(pointer: coarse)');
  // Beside the canvas: the screen as text, what a screen reader hears, the address.
  const text = new QuilloryText.TextLayer(canvas, glyphs);
  const announcer = new QuilloryAnnounce.Announcer(document.getElementById('announce'));
  let places = new QuilloryPlaces.Places((word, issue, line) => post('key', word, issue, line), history, document,
                                          location.hash);
  window.addEventListener('popstate', (e) => { if (!places.popped(e.state)) location.reload(); });

  // What a test or a curious person can look at from the console.
  const quillory = window.quillory = {
    state: 'loading',          // loading, running, ended, failed, unserved
    firstScreenMs: null,       // performance.now() when the first frame was drawn
    rowText: (row) => screen.rowText(row, glyphs),
    attribute: (column, row) => screen.attribute(column, row),
    screenText: () => Array.from({ length: 25 }, (_, r) => screen.rowText(r, glyphs)).join('\n'),
    cellsPainted: () => screen.cellsPainted,
    frame: () => screen.last,  // the frame as painted
    said: announcer.said,      // what the live region has said, oldest first
    cursor: () => screen.cursor(),
    waiting: false,            // the reader is stopped until the next event
    module: null,              // the running module
    entries: new Map(),        // the files the reader reads: name -> bytes (null: a folder)
    layout: null,              // where the screen is: { box: {left, top, width, height}, scale, whole }
  };

  // ---- Where everything goes ------------------------------------------------------

  // The one place the screen's size and position are worked out: the screen fits whole
  // in the window above the key strip (with a coarse pointer, the window's width) and
  // the hint (a phone held upright), and below the page's own control where it would
  // cover the screen; they are centred together. Anything laid over the canvas goes in
  // #frame and follows it; the window hears 'quillory-layout' after each change.
  function fit() {
    // A phone keyboard that covers the page rather than shrinking it (iOS) leaves a
    // smaller visual viewport at scale 1; a pinch zoom's smaller one is not ours to fill.
    const visual = window.visualViewport;
    const width = document.documentElement.clientWidth;
    const height = visual && Math.abs(visual.scale - 1) < 0.01
      ? Math.min(document.documentElement.clientHeight, Math.round(visual.height))
      : document.documentElement.clientHeight;
    const withStrip = coarse.matches;
    strip.hidden = !withStrip;
    strip.classList.toggle('narrow', width < QuilloryTouch.WIDE_STRIP);   // two rows of keys a finger can hit
    // Upright and narrower than the screen's natural 640 pixels (a phone, not a tablet).
    hint.hidden = !(withStrip && height > width && width < QuilloryScreen.WIDTH);
    const below = (withStrip ? strip.offsetHeight : 0) + (hint.hidden ? 0 : hint.offsetHeight);
    const ratio = window.devicePixelRatio || 1;
    // The page's own control (Open issues…) sits in the top right corner, beside the
    // screen where there is room; where the screen would reach under it, a band above
    // the screen is kept for it, so that it never covers a cell.
    const widest = QuilloryScreen.layoutFor(width, Math.max(1, height - below), ratio).box;
    const above = (width - widest.width) / 2 < openControl.offsetWidth ? openControl.offsetHeight : 0;
    const layout = screen.fit(width, Math.max(1, height - below - above), ratio);
    const box = layout.box;
    const top = Math.floor(Math.max(0, (height - box.height - below - above) / 2) * ratio) / ratio + above;
    Object.assign(frame.style, { left: box.left + 'px', top: top + 'px', width: box.width + 'px',
                                 height: box.height + 'px' });
    Object.assign(strip.style, { left: '0px', width: width + 'px', top: top + box.height + 'px' });
    Object.assign(hint.style, { left: box.left + 'px', width: box.width + 'px',
                                top: top + box.height + (withStrip ? strip.offsetHeight : 0) + 'px' });
    quillory.layout = { ...layout, box: { ...box, top } };
    window.dispatchEvent(new Event('quillory-layout'));
  }
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
  coarse.addEventListener('change', fit);

  function say(text) { status.textContent = text; }

  function showEnd(lines, state) {
    quillory.state = state;
    queue.length = 0;
    screen.showLines(lines.map((line, i) => [11 + 2 * i, line]));
    text.draw(screen.last);
    say(lines.join(' '));
  }

  function fail(problem) {
    if (quillory.state === 'ended' || quillory.state === 'failed') return;
    console.error('quillory: ' + problem);
    showEnd([problem, 'Reload the page to start again.'], 'failed');
  }

  // ---- The event queue ----------------------------------------------------------

  const queue = [];
  let wake = null;
  let loader = null;
  // The buttons as the last mouse event had them, and a button whose press gave a
  // fetch up, until it is let go.
  let buttonsPosted = 0, buttonsSpent = 0;

  // Esc, or a new press of the right button, while the reader waits for the network:
  // the wait is given up and the key spent on it, with every event before it, as the
  // terminal's Esc during a long load takes the keys typed before it.
  function givesUpFetch(kind, a) {
    const pressed = kind === 'mouse' && (a & 2) !== 0 && (buttonsPosted & 2) === 0;
    if (kind === 'mouse') buttonsPosted = a;
    if (!(pressed || (kind === 'key' && a === ESC_WORD)) || !loader || !loader.giveUp()) return false;
    queue.length = 0;
    if (pressed) buttonsSpent = 2;
    return true;
  }

  function post(kind, a = 0, b = 0, c = 0) {
    if (quillory.state !== 'running') return;
    if (givesUpFetch(kind, a)) return;
    if (kind === 'mouse') {
      buttonsSpent &= a;
      a &= ~buttonsSpent;
    }
    const last = queue[queue.length - 1];
    // Motion with the same buttons: only where the pointer is now matters.
    if (kind === 'mouse' && last && last[0] === EVENT.mouse && last[1] === a) {
      last[2] = b;
      last[3] = c;
    } else {
      if (queue.length >= QUEUE_LIMIT) queue.shift();
      queue.push([EVENT[kind], a, b, c]);
    }
    if (wake) wake();
  }

  // Resolves at the next event, or after `ms` when that is not negative. A walk through
  // the history may give the next key as the reader settles: then there is no wait.
  function waitEvent(ms) {
    if (ms < 0) {
      announcer.settled();
      places.settled();
      if (queue.length > 0) return Promise.resolve();
    }
    return new Promise((resolve) => {
      let timer = 0;
      quillory.waiting = true;
      // A later wait, or a reader started since, is not woken by this one's timer.
      const done = () => {
        if (wake === done) wake = null;
        quillory.waiting = false;
        if (timer) clearTimeout(timer);
        resolve();
      };
      wake = done;
      if (ms >= 0) timer = setTimeout(done, ms);
    });
  }

  // Any input wakes a resting cursor.
  for (const kind of ['keydown', 'pointerdown', 'beforeinput']) {
    document.addEventListener(kind, () => screen.input(), true);
  }
  document.addEventListener('keydown', (e) => {
    if (quillory.state !== 'running') return;
    // Ctrl-A selects the screen's text, not the page's hidden helpers.
    if (e.ctrlKey && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'a' && e.target !== typing) {
      e.preventDefault();
      text.selectAll();
      return;
    }
    if (QuilloryKeys.isBreak(e)) {
      e.preventDefault();
      post('break');
      return;
    }
    const word = QuilloryKeys.keyWord({
      code: e.code, key: e.key, shiftKey: e.shiftKey, ctrlKey: e.ctrlKey, altKey: e.altKey,
      altGraph: e.getModifierState && e.getModifierState('AltGraph'),
      selection: !window.getSelection().isCollapsed,
    });
    if (word < 0) return;   // a key the PC has no word for stays the browser's
    e.preventDefault();
    post('key', word);
  });
  QuilloryPointer.attach(canvas, post, () => QuilloryScreen.CELL_HEIGHT * canvas.getBoundingClientRect().height /
                                             QuilloryScreen.HEIGHT, window,
                         (fromX, fromY, toX, toY) => text.selectBetween(fromX, fromY, toX, toY));
  // The reader waits for typed text where its text cursor shows in the screen's body
  // (the Find prompt); the cursor some screens leave in the top left corner is none.
  const wantsText = () => {
    const c = screen.cursor();
    return c.shown && (c.row > 0 || c.column > 0);
  };
  let wantedText = false;
  let inViewer = false;   // the place last told is a line of an issue
  QuilloryTouch.attach({ strip, typing, canvas, post, keyWord: QuilloryKeys.keyWord, wantsText,
                         inViewer: () => inViewer });
  strip.addEventListener('contextmenu', (e) => e.preventDefault());   // a held key is no long press
  fit();
  // A page out of sight blinks no cursor.
  document.addEventListener('visibilitychange', () => screen.blinkCursor(screen.cursor().shown));

  // ---- Start --------------------------------------------------------------------


  if (location.protocol === 'file:') {
    showEnd(['This page must be served by a web server, not opened as a file:',
             'a page from file:// cannot fetch its issues. Serve this folder',
             '(python3 -m http.server, or make serve) and open it from there.'], 'unserved');
    return;
  }
  if (typeof createQuillory !== 'function') {
    fail('quillory.js could not be loaded.');
    return;
  }

  loader = QuilloryLoading.createLoader({
    fetch: (name, init) => fetch(name, init),
    // Into the site's reader only: a fetch still under way when opened issues started
    // must not add the site's file to them.
    store: (name, bytes) => { if (siteEntries) siteEntries.set(name, bytes); },
    notify: (text) => {
      screen.showNotice(text);
      if (text) say(text.replace(/ \.\.\.$/, ' …'));
    },
    timers: window,
    giveUpAfterMs: options.fetchTimeoutMs || QuilloryLoading.GIVE_UP_AFTER_MS,
  });

  // A reader on the site's issues, or, from open_issues.js, on issues the person
  // opened: `files` is then [name, bytes] pairs, its entries from the start, and nothing
  // is fetched. Each start is a new module; the one before never runs again.
  let starts = 0, siteEntries = null;
  function start(files = null) {
    const number = ++starts;
    const live = () => number === starts;
    const entries = files ? new Map(files) : quillory.entries;
    siteEntries = files ? null : entries;
    quillory.entries = entries;
    if (files) places = new QuilloryPlaces.Places((word, issue, line) => post('key', word, issue, line), history, document, '', number);
    queue.length = 0;
    wake = null;
    quillory.state = 'running';
    createQuillory({
      arguments: files ? [] : QuilloryPlaces.startArguments(location.hash),
      quillory: {
        peekEvent: () => (live() ? queue[0] : undefined),
        dropEvent: () => { if (live()) queue.shift(); },
        draw: (frame) => {
          if (!live()) return;
          screen.draw(frame);
          text.draw(frame);
          // The phone's keyboard goes once the reader no longer waits for typed text.
          const wanted = wantsText();
          if (wantedText && !wanted && document.activeElement === typing) canvas.focus();
          wantedText = wanted;
          if (quillory.firstScreenMs === null) {
            quillory.firstScreenMs = performance.now();
            canvas.focus();
          }
        },
        end: (code, report) => {
          if (!live()) return;
          console.log(`quillory: ended with code ${code}${report ? ': ' + report : ''}`);
          if (report) showEnd([report, 'Reload the page to start again.'], 'failed');
          else showEnd([CLOSING], 'ended');
        },
        waitEvent: (ms) => (live() ? waitEvent(ms) : new Promise(() => {})),
        place: (issue, line, title, found) => {
          if (!live()) return;
          inViewer = line > 0;
          places.place({ issue, line, title, found });
        },
        // What a screen reader should hear and read, as the reader tells it.
        screen: (name, page) => {
          if (!live()) return;
          announcer.screen(name);
          text.screen(name, page);
        },
        bar: (bar) => {
          if (!live()) return;
          announcer.bar(bar);
          text.bar(bar);
        },
        topLine: (line) => { if (live()) announcer.topLine(line); },
        message: (words) => {
          if (!live()) return;
          announcer.message(words);
          text.message();
        },
        count: (words) => { if (live()) announcer.count(words); },
        fetchEntry: (name) => (!live() ? new Promise(() => {}) : files ? 0 : loader.load(name)),
        entries,
      },
      // The module compiled early (index.html), or, where a server sends it under another
      // type than application/wasm, compiled from its bytes now.
      instantiateWasm: (imports, receive) => {
        const compiled = window.quilloryCompiled || Promise.resolve(null);
        compiled.then((module) => module || fetch('quillory.wasm', { credentials: 'same-origin' })
          .then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((error) => fail('The reader could not start: ' + error));
        return {};
      },
      preRun: [(module) => { if (live()) quillory.module = module; }],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => { if (live()) fail('The reader stopped: ' + what); },
    }).catch((error) => fail('The reader could not start: ' + error));
  }
  start();
  QuilloryOpenIssues.attach({ start, say, canvas });
  window.addEventListener('error', (e) => fail('The reader stopped: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => fail('The reader stopped: ' + e.reason));
})();
