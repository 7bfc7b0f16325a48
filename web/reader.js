// The page's side of the reader: fetches the issues into the module's file system,
// starts the module, queues keyboard and mouse events for it, and wakes it when it
// waits. While the reader waits for the user nothing of ours runs: no timer, no
// animation frame; the next event resolves the wait.
(function () {
  'use strict';

  const ISSUES = 22;            // the issue menu offers QEX-1.TXT to QEX-22.TXT
  const QUEUE_LIMIT = 256;      // beyond this a flood of events is dropped, oldest motion first
  const CLOSING = 'The reader has ended. Reload the page to start again.';
  const EVENT = { key: 1, mouse: 2, break: 3 };

  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  const screen = new QuilloryScreen.Screen(canvas, document.getElementById('cursor'),
                                           document.body, QuilloryScreen.decodeFont(QUILLORY_FONT));
  const glyphs = QUILLORY_CP437;
  // Beside the canvas: the screen as text, what a screen reader hears, the address.
  const text = new QuilloryText.TextLayer(canvas, glyphs);
  const announcer = new QuilloryAnnounce.Announcer(document.getElementById('announce'), glyphs);
  const places = new QuilloryPlaces.Places((word) => post('key', word), history, document);
  window.addEventListener('popstate', (e) => { if (!places.popped(e.state)) location.reload(); });

  // What a test or a curious person can look at from the console.
  const quillory = window.quillory = {
    state: 'loading',          // loading, running, ended, failed, unserved
    firstScreenMs: null,       // performance.now() when the first frame was drawn
    rowText: (row) => screen.rowText(row, glyphs),
    attribute: (column, row) => screen.attribute(column, row),
    screenText: () => Array.from({ length: 25 }, (_, r) => screen.rowText(r, glyphs)).join('\n'),
    cellsPainted: () => screen.cellsPainted,
    said: announcer.said,      // what the live region has said, oldest first
    waiting: false,            // the reader is stopped until the next event
    module: null,              // the running module, for its file system
  };

  function fit() { screen.fit(window.innerWidth, window.innerHeight); }
  window.addEventListener('resize', fit);
  fit();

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

  function post(kind, a = 0, b = 0, c = 0) {
    if (quillory.state !== 'running') return;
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

  // Resolves at the next event, or after `ms` when that is not negative.
  function waitEvent(ms) {
    return new Promise((resolve) => {
      let timer = 0;
      quillory.waiting = true;
      if (ms < 0) {
        announcer.settled();
        places.settled();
      }
      wake = () => {
        wake = null;
        quillory.waiting = false;
        if (timer) clearTimeout(timer);
        resolve();
      };
      if (ms >= 0) timer = setTimeout(wake, ms);
    });
  }

  document.addEventListener('keydown', (e) => {
    if (quillory.state !== 'running') return;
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
  QuilloryPointer.attach(canvas, post, () => QuilloryScreen.CELL_HEIGHT * screen.scale / (window.devicePixelRatio || 1));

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

  // Every issue the server has, as name and bytes; one it has not is simply absent.
  function fetchIssues() {
    const names = Array.from({ length: ISSUES }, (_, i) => `QEX-${i + 1}.TXT`);
    return Promise.all(names.map((name) => fetch(name)
      .then((r) => (r.ok ? r.arrayBuffer().then((b) => ({ name, bytes: new Uint8Array(b) })) : null))
      .catch(() => null)))
      .then((list) => list.filter(Boolean));
  }
  const issues = fetchIssues();

  quillory.state = 'running';
  createQuillory({
    arguments: QuilloryPlaces.startArguments(location.hash),
    quillory: {
      peekEvent: () => queue[0],
      dropEvent: () => { queue.shift(); },
      draw: (frame) => {
        screen.draw(frame);
        text.draw(frame);
        announcer.drawn(frame);
        if (quillory.firstScreenMs === null) {
          quillory.firstScreenMs = performance.now();
          canvas.focus();
        }
      },
      end: (code, report) => {
        console.log(`quillory: ended with code ${code}${report ? ': ' + report : ''}`);
        if (report) showEnd([report, 'Reload the page to start again.'], 'failed');
        else showEnd([CLOSING], 'ended');
      },
      waitEvent,
      place: (issue, line, title) => {
        places.place({ issue, line, title });
        announcer.place(issue, line);
      },
      popup: (left, top, right, bottom) => announcer.popup(left, top, right, bottom),
    },
    preRun: [(module) => {
      quillory.module = module;
      module.addRunDependency('issues');
      issues.then((files) => {
        for (const file of files) module.FS.writeFile('/' + file.name, file.bytes);
        module.removeRunDependency('issues');
      });
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail('The reader stopped: ' + what),
  }).catch((error) => fail('The reader could not start: ' + error));
  window.addEventListener('error', (e) => fail('The reader stopped: ' + e.message));
  window.addEventListener('unhandledrejection', (e) => fail('The reader stopped: ' + e.reason));
})();
