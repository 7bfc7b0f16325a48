// The page's own pieces without a browser: the key table, the pointer arithmetic and
// the cell painter.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');

const fontFile = process.env.QUILLORY_FONT_JS ||
  path.join(require('./server').siteFolder(), 'font.js');
const { QUILLORY_FONT, QUILLORY_CP437 } = require(fontFile);
const Keys = require('../keys.js');
const Pointer = require('../pointer.js');
const Screen = require('../screen.js');
Keys.learnCodePage(QUILLORY_CP437);

const hex = (word) => (word < 0 ? 'none' : '0x' + word.toString(16).toUpperCase().padStart(4, '0'));

test('browser keys become the PC key words', () => {
  const cases = [
    // code, key, modifiers, word
    ['KeyA', 'a', '', 0x1E61],
    ['KeyA', 'A', 'shift', 0x1E41],
    ['KeyQ', 'a', '', 0x1061],          // a French keyboard: its own character, the key's scan code
    ['Digit1', '!', 'shift', 0x0221],
    ['Space', ' ', '', 0x3920],
    ['Enter', 'Enter', '', 0x1C0D],
    ['Escape', 'Escape', '', 0x011B],
    ['Backspace', 'Backspace', '', 0x0E08],
    ['Tab', 'Tab', '', -1],             // no screen reads Tab: focus may leave the page
    ['Tab', 'Tab', 'shift', -1],
    ['F1', 'F1', '', 0x3B00],
    ['F10', 'F10', 'alt', 0x7100],
    ['F11', 'F11', '', -1],             // the basic read never has them: the browser keeps them
    ['ArrowUp', 'ArrowUp', '', 0x4800],
    ['ArrowDown', 'ArrowDown', 'shift', 0x5000],
    ['PageUp', 'PageUp', 'ctrl', 0x8400],
    ['PageDown', 'PageDown', 'ctrl', 0x7600],
    ['Home', 'Home', 'ctrl', 0x7700],
    ['End', 'End', 'ctrl', 0x7500],
    ['ArrowLeft', 'ArrowLeft', 'ctrl', 0x7300],
    ['ArrowUp', 'ArrowUp', 'ctrl', -1],
    // The keypad: Num Lock off names the cursor key, on types the digit.
    ['Numpad8', 'ArrowUp', '', 0x4800],
    ['Numpad3', 'PageDown', 'ctrl', 0x7600],
    ['Numpad8', '8', '', 0x4838],
    ['NumpadDecimal', '.', '', 0x532E],
    ['NumpadAdd', '+', '', 0x4E2B],
    ['NumpadEnter', 'Enter', '', 0x1C0D],
    ['NumpadEnter', 'Enter', 'ctrl', 0x1C0A],
    // Ctrl letters and the other control characters.
    ['KeyW', 'w', 'ctrl', 0x1117],
    ['KeyR', 'r', 'ctrl', 0x1312],
    ['KeyQ', 'Q', 'ctrl shift', 0x1011],
    ['KeyC', 'c', 'ctrl', 0x2E03],
    ['BracketLeft', '[', 'ctrl', 0x1A1B],
    ['Digit2', '2', 'ctrl', 0x0300],
    ['Digit5', '5', 'ctrl', -1],
    ['Backspace', 'Backspace', 'ctrl', 0x0E7F],
    // Alt letters and digits.
    ['KeyX', 'x', 'alt', 0x2D00],
    ['KeyX', '≈', 'alt', 0x2D00],       // a Mac's Option character does not matter
    ['Digit1', '1', 'alt', 0x7800],
    ['Equal', '=', 'alt', 0x8300],
    ['Comma', ',', 'alt', -1],
    // AltGr types its character; characters code page 437 has keep their byte.
    ['KeyQ', '@', 'ctrl alt altgraph', 0x1040],
    ['Semicolon', 'ö', '', 0x2794],
    ['Quote', 'é', '', 0x2882],
    ['KeyE', '€', 'altgraph', -1],      // not in the code page
    ['ShiftLeft', 'Shift', 'shift', -1],
    ['Unidentified', 'Dead', '', -1],
  ];
  for (const [code, key, modifiers, word] of cases) {
    const m = new Set(modifiers.split(' '));
    const got = Keys.keyWord({ code, key, shiftKey: m.has('shift'), ctrlKey: m.has('ctrl'),
                               altKey: m.has('alt'), altGraph: m.has('altgraph') });
    assert.equal(hex(got), hex(word), `${modifiers} ${code} "${key}"`);
  }
});

test("the browser's own keys are given back, their neighbours stay the reader's", () => {
  const cases = [
    // code, key, modifiers, given back to the browser
    ['F5', 'F5', '', true], ['F5', 'F5', 'ctrl', true], ['F6', 'F6', '', true],
    ['KeyL', 'l', 'ctrl', true], ['KeyD', 'd', 'alt', true], ['KeyF', 'f', 'ctrl', true],
    ['KeyF', 'F', 'ctrl shift', true], ['KeyA', 'a', 'ctrl', true],
    ['Minus', '-', 'ctrl', true], ['Equal', '=', 'ctrl', true], ['Equal', '+', 'ctrl shift', true],
    ['Digit0', '0', 'ctrl', true], ['NumpadSubtract', '-', 'ctrl', true],
    ['KeyC', 'c', 'ctrl selection', true],
    ['KeyC', 'c', 'ctrl', false],       // without a selection Ctrl-C is the PC's, as before
    ['F3', 'F3', '', false], ['F4', 'F4', '', false], ['KeyF', 'f', '', false],
    ['KeyL', 'l', '', false], ['KeyD', 'd', 'alt shift', false], ['Minus', '-', '', false],
    ['Digit0', '0', '', false], ['KeyW', 'w', 'ctrl', false],
  ];
  for (const [code, key, modifiers, released] of cases) {
    const m = new Set(modifiers.split(' '));
    const got = Keys.keyWord({ code, key, shiftKey: m.has('shift'), ctrlKey: m.has('ctrl'),
                               altKey: m.has('alt'), selection: m.has('selection') });
    assert.equal(got === -1, released, `${modifiers} ${code} "${key}" gave ${hex(got)}`);
  }
});

test('Ctrl-Break is the break key, Pause alone is not', () => {
  assert.ok(Keys.isBreak({ code: 'Pause', key: 'Cancel', ctrlKey: true }));
  assert.ok(!Keys.isBreak({ code: 'Pause', key: 'Pause', ctrlKey: false }));
});

test('page positions become the driver\'s virtual pixels, 8 a cell both ways', () => {
  const box = { left: 100, top: 50, width: 1280, height: 800 };   // scaled by 2
  const cases = [
    [100, 50, [0, 0]],
    [100 + 1279, 50 + 799, [639, 199]],
    [100 + 2 * 8 * 10, 50 + 2 * 16 * 3, [80, 24]],   // the top left of cell 11, 4
    [100 + 2 * 8 * 10 + 15, 50 + 2 * 16 * 3 + 31, [87, 31]],
    [90, 40, [-5, -3]],                              // outside: the driver clamps
  ];
  for (const [x, y, expected] of cases) assert.deepEqual(Pointer.virtualPosition(x, y, box), expected);
});

test('Shift with the wheel becomes Left and Right, from deltaX or deltaY', () => {
  const LEFT = 0x4B00, RIGHT = 0x4D00;
  const cases = [
    // [deltaX, deltaY, deltaMode], the keys
    [[100, 0, 0], [RIGHT]],
    [[-100, 0, 0], [LEFT]],
    [[0, 100, 0], [RIGHT]],     // a browser that leaves Shift's movement on deltaY
    [[0, -3, 1], [LEFT]],
    [[0, 0, 0], []],
  ];
  for (const [[dx, dy, mode], expected] of cases) {
    assert.deepEqual(Pointer.sidewaysNotches({ wheel: 0 }, dx, dy, mode), expected, JSON.stringify([dx, dy, mode]));
  }
});

test('wheel movement becomes one Up or Down a notch', () => {
  const UP = 0x4800, DOWN = 0x5000;
  const cases = [
    // [deltaY, deltaMode] in turn, the keys after each
    [[[100, 0]], [[DOWN]]],
    [[[-100, 0]], [[UP]]],
    [[[300, 0]], [[DOWN, DOWN, DOWN]]],
    [[[3, 1]], [[DOWN]]],                              // three lines: a notch in Firefox
    [[[20, 0], [20, 0], [20, 0]], [[], [], [DOWN]]],   // a slow trackpad adds up
    [[[40, 0], [-40, 0]], [[], []]],                   // a turn starts afresh
    [[[100, 0], [100, 0]], [[DOWN], [DOWN]]],
  ];
  for (const [deltas, expected] of cases) {
    const state = { wheel: 0 };
    assert.deepEqual(deltas.map(([d, mode]) => Pointer.wheelNotches(state, d, mode)), expected, JSON.stringify(deltas));
  }
});

test('a cell is painted in its two PC colours, with bright backgrounds unless blinking', () => {
  const font = Screen.decodeFont(QUILLORY_FONT);
  assert.equal(font.length, 256 * 16);
  const rgb = (word) => [word & 0xFF, word >> 8 & 0xFF, word >>> 16 & 0xFF]
    .map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  const cases = [
    // character, attribute, blink, colours seen in the cell
    [0xDB, 0x0E, false, ['FFFF55']],            // a full block: foreground only
    [0x20, 0xE0, false, ['FFFF55']],            // a blank on a bright background
    [0x20, 0xE0, true, ['AA5500']],             // with blinking on, bit 7 is not brightness
    [0x41, 0x1F, false, ['0000AA', 'FFFFFF']],
    [0xB0, 0x30, false, ['000000', '00AAAA']],  // the light shade of the menus' backdrop
  ];
  for (const [ch, attribute, blink, colours] of cases) {
    const pixels = new Uint32Array(640 * 400);
    Screen.paintCell(pixels, font, 81, ch, attribute, blink);   // column 2, row 2
    const seen = new Set();
    for (let y = 16; y < 32; y++) for (let x = 8; x < 16; x++) seen.add(rgb(pixels[y * 640 + x]));
    assert.deepEqual([...seen].sort(), colours.slice().sort(), `${ch.toString(16)} in ${attribute.toString(16)}`);
    assert.equal(pixels[0], 0, 'nothing outside the cell');
    assert.equal(pixels[16 * 640 + 16], 0, 'nothing outside the cell');
  }
});

test('the font has a glyph for every byte but the blanks', () => {
  const font = Screen.decodeFont(QUILLORY_FONT);
  const blank = (b) => font.slice(b * 16, b * 16 + 16).every((v) => v === 0);
  const blanks = [];
  for (let b = 0; b < 256; b++) if (blank(b)) blanks.push(b);
  assert.deepEqual(blanks, [0x00, 0x20, 0xFF]);
  assert.equal(QUILLORY_CP437[0x01], 0x263A);
  assert.equal(QUILLORY_CP437[0xDB], 0x2588);
});

test('only cells that differ are painted again', () => {
  const a = new Uint8Array(Screen.FRAME_BYTES).fill(7);
  const b = Uint8Array.from(a);
  b[2 * 5] = 0x41;          // cell 5's character
  b[2 * 1999 + 1] = 0x1F;   // the last cell's attribute
  b[4000] = 9;              // the cursor moved: no cell changes for that
  assert.deepEqual(Screen.changedCells(a, b), [5, 1999]);
  assert.equal(Screen.changedCells(null, a).length, 2000);
  const blinkOn = Uint8Array.from(a);
  blinkOn[4006] = 1;
  assert.equal(Screen.changedCells(a, blinkOn).length, 2000, 'the blink switch changes every background');
});

test('the screen fills the window at any ratio; whole device pixels from two up, sharp scaling below', () => {
  const cases = [
    // window width, height, device pixel ratio, device pixels a screen pixel, painted sharp
    [640, 400, 1, 1, false], [1280, 800, 1, 2, false], [640, 400, 2, 2, false],
    [1366, 768, 1, 768 / 400, true],         // a laptop: 1.92, no longer 1
    [1920, 1080, 1, 2.7, false],             // whole device pixels, some glyph pixels one wider
    [500, 300, 1, 0.75, true],               // smaller than the screen: shrunk, never clipped
    [390, 844, 3, 1170 / 640, true],         // a phone upright: the full width
    [844, 390, 3, 1170 / 400, false],        // on its side: the full height
    [412, 915, 2.625, 412 * 2.625 / 640, true],
  ];
  for (const [w, h, ratio, scale, sharp] of cases) {
    const layout = Screen.layoutFor(w, h, ratio);
    const label = `${w}x${h}@${ratio}`;
    assert.ok(Math.abs(layout.scale - scale) < 1e-9, `${label}: ${layout.scale}`);
    const { left, top, width, height } = layout.box;
    assert.ok(left >= 0 && top >= 0 && left + width <= w + 1e-9 && top + height <= h + 1e-9, `${label} inside`);
    assert.ok(Math.abs(left - (w - width - left)) <= 1 && Math.abs(top - (h - height - top)) <= 1, `${label} centred`);
    assert.ok(Number.isInteger(left * ratio) && Number.isInteger(top * ratio), `${label} on whole device pixels`);
    assert.ok(Math.max(width / w, height / h) >= 0.99, `${label} fills the limiting side`);
    assert.deepEqual(layout.pixels, [width * ratio, height * ratio].map(Math.round), `${label} one canvas pixel a device pixel`);
    const grid = Screen.gridFor(...layout.pixels);
    assert.equal(!!grid.sharp, sharp, `${label} sharp`);
    // A sharp grid is painted one to one, enlarged by the next whole scale, drawn down.
    if (sharp) assert.deepEqual([grid.width, grid.sharp], [640, Math.ceil(scale)], label);
    else assert.equal(grid.width, layout.pixels[0], label);
  }
  // Whole scales only, where asked for: the largest that fits, or shrunk below one.
  assert.equal(Screen.layoutFor(1366, 768, 1, true).scale, 1);
  assert.equal(Screen.layoutFor(1920, 1080, 1, true).scale, 2);
  assert.equal(Screen.layoutFor(500, 300, 1, true).scale, 0.75);
});

test('at a fractional size every glyph pixel covers whole canvas pixels of its own colour', () => {
  const font = Screen.decodeFont(QUILLORY_FONT);
  const scale = 1170 / 640;
  const width = Math.floor(640 * scale), height = Math.floor(400 * scale);
  const grid = { xs: Screen.edges(640, width / 640), ys: Screen.edges(400, height / 400), width, height };
  const pixels = new Uint32Array(width * height);
  const cell = 81;   // column 2, row 2
  Screen.paintCell(pixels, font, cell, 0x41, 0x1F, false, grid);
  const bits = font.slice(0x41 * 16, 0x41 * 16 + 16);
  const white = Screen.PALETTE[15], blue = Screen.PALETTE[1];
  const rgb = (word) => (word & 0xFF) << 16 | (word & 0xFF00) | (word >>> 16 & 0xFF);
  for (let line = 0; line < 16; line++) {
    for (let dot = 0; dot < 8; dot++) {
      const want = bits[line] & (0x80 >> dot) ? white : blue;
      for (let y = grid.ys[16 + line]; y < grid.ys[17 + line]; y++) {
        for (let x = grid.xs[8 + dot]; x < grid.xs[9 + dot]; x++) {
          assert.equal(rgb(pixels[y * width + x]), want, `line ${line} dot ${dot} at ${x},${y}`);
        }
      }
    }
  }
  // Every device pixel of the cell painted, none outside it.
  const inside = (grid.xs[16] - grid.xs[8]) * (grid.ys[32] - grid.ys[16]);
  assert.equal(pixels.filter((p) => p !== 0).length, inside);
  for (let i = 1; i <= 640; i++) assert.ok(grid.xs[i] - grid.xs[i - 1] >= 1, 'no screen pixel lost');
});

// A clock of our own: timers fire when the test moves time on.
function virtualClock() {
  let now = 0, next = 1;
  const pending = new Map();
  return {
    now: () => now,
    setTimeout: (f, ms) => { pending.set(next, [now + ms, f]); return next++; },
    clearTimeout: (id) => { pending.delete(id); },
    pending: () => pending.size,
    advance(ms) {
      const until = now + ms;
      for (;;) {
        let first = null;
        for (const [id, [at]] of pending) if (at <= until && (!first || at < pending.get(first)[0])) first = id;
        if (!first) break;
        const [at, f] = pending.get(first);
        pending.delete(first);
        now = at;
        f();
      }
      now = until;
    },
  };
}

// A screen on a fake canvas, its frame with the cursor at column 6, row 4.
function cursorScreen(clock, options = {}) {
  const font = Screen.decodeFont(QUILLORY_FONT);
  const puts = [];
  const context = { createImageData: (w, h) => ({ data: new Uint8ClampedArray(w * h * 4) }),
                    putImageData: (image, dx, dy, x, y, w, h) => puts.push([x, y, w, h]) };
  const canvas = { getContext: () => context, style: {} };
  const screen = new Screen.Screen(canvas, { style: {} }, font, clock, options);
  const frame = new Uint8Array(Screen.FRAME_BYTES);
  for (let i = 0; i < 2000; i++) { frame[2 * i] = 0x20; frame[2 * i + 1] = 0x07; }
  frame[4000] = 5; frame[4001] = 3; frame[4002] = 13; frame[4003] = 14; frame[4004] = 1;
  const at = (line, dot) => screen.pixels[(3 * 16 + line) * 640 + 5 * 8 + dot];
  const lit = () => at(13, 0) === at(13, 1) && at(13, 0) !== at(0, 0);
  return { screen, frame, puts, lit };
}

test('the cursor blinks by a timer 3.75 times a second, and only while it shows', () => {
  const clock = virtualClock();
  const { screen, frame, puts, lit } = cursorScreen(clock);
  screen.draw(frame);
  assert.ok(lit(), 'the cursor shows at once');
  const seen = [];
  puts.length = 0;
  for (let t = 0; t < 8; t++) { clock.advance(Screen.CURSOR_TOGGLE_MS); seen.push(lit()); }
  assert.deepEqual(seen, [false, true, false, true, false, true, false, true]);
  assert.deepEqual(puts[0], [40, 48, 8, 16], 'only the cursor\'s cell is put');
  assert.equal(puts.length, 8);
  frame[4004] = 0;   // hidden: the timer stops and the cell is plain again
  screen.draw(frame);
  assert.equal(clock.pending(), 0);
  assert.ok(!lit());
});

test('the cursor rests, lit, 10 s after the last input, blinks again at the next, and never with less motion', () => {
  const clock = virtualClock();
  const { screen, frame, lit } = cursorScreen(clock);
  screen.draw(frame);
  clock.advance(Screen.CURSOR_REST_MS - 1000);
  assert.equal(clock.pending(), 1, 'still blinking');
  clock.advance(2000);
  assert.equal(clock.pending(), 0, 'no timer at rest');
  assert.ok(lit(), 'at rest the cursor shows');
  clock.advance(60000);
  assert.ok(lit());
  screen.input();
  clock.advance(Screen.CURSOR_TOGGLE_MS);
  assert.ok(!lit(), 'a key: it blinks again');
  assert.equal(clock.pending(), 1);

  const still = cursorScreen(virtualClock(), { still: true });
  still.screen.draw(still.frame);
  assert.ok(still.lit());
  still.screen.input();
  assert.ok(still.lit(), 'lit and still, whatever the input');
  still.screen.setStill(false);
  assert.ok(still.lit());
});

test('an issue is fetched once, when first looked for, and a failure names its cause', async () => {
  const Loading = require('../loading.js');
  const cases = [
    // what the server does, the code the reader gets, kept, asked again on the next look
    ['200', 0, true, false],
    ['404', 0, false, false],
    ['500', 500, false, true],
    ['403', 403, false, true],
    ['refused', Loading.NO_CONNECTION, false, true],
    ['stall', Loading.TIMED_OUT, false, true],
    ['given up', Loading.GIVEN_UP, false, true],   // Esc while it stalls
  ];
  for (const [answer, code, kept, again] of cases) {
    const clock = virtualClock();
    const stored = [], notices = [];
    let asked = 0;
    const fetch = (name, { signal }) => {
      asked++;
      if (answer === 'refused') return Promise.reject(new TypeError('Failed to fetch'));
      return new Promise((resolve, reject) => {
        signal.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
        if (answer === 'stall' || answer === 'given up') return;
        const status = Number(answer);
        resolve({ status, ok: status === 200, arrayBuffer: async () => new Uint8Array([0x41, 0x0D]).buffer });
      });
    };
    const loader = Loading.createLoader({ fetch, store: (name, bytes) => stored.push([name, [...bytes]]),
                                          notify: (text) => notices.push(text), timers: clock });
    const result = loader.load('QEX-7.TXT');
    if (answer === 'stall') {
      clock.advance(Loading.NOTICE_AFTER_MS - 1);
      assert.deepEqual(notices, [], 'no line for a quick answer');
      clock.advance(1);
      assert.deepEqual(notices, ['Loading QEX-7.TXT ...']);
      clock.advance(Loading.GIVE_UP_AFTER_MS);
    }
    if (answer === 'given up') {
      clock.advance(1000);
      assert.equal(loader.busy(), true);
      assert.equal(loader.giveUp(), true);
    }
    assert.equal(await result, code, answer);
    assert.equal(loader.busy() || loader.giveUp(), false, `${answer}: nothing left to give up`);
    assert.deepEqual(stored, kept ? [['QEX-7.TXT', [0x41, 0x0D]]] : [], answer);
    assert.equal(notices[notices.length - 1], null, `${answer}: the loading line goes`);
    assert.equal(clock.pending(), 0, `${answer}: no timer left`);
    const second = loader.load('QEX-7.TXT');
    clock.advance(Loading.GIVE_UP_AFTER_MS);
    await second;
    if (answer === 'given up') assert.equal(await second, Loading.TIMED_OUT, 'a second wait is its own');
    assert.equal(asked, again ? 2 : 1, `${answer}: asked again`);
  }
  const loader = Loading.createLoader({ fetch: () => assert.fail('fetched'), store() {}, notify() {},
                                        timers: virtualClock() });
  for (const name of ['../secret', '/etc/passwd', 'a/QEX-1.TXT', '', 'http://x/y']) assert.equal(await loader.load(name), 0);
});

test('the key strip and the phone keyboard send the keyboard\'s own key words', () => {
  const Touch = require('../touch.js');
  const words = Touch.STRIP.filter(([, , key]) => key !== null && key !== 'find')
    .map(([label, name, key, code]) => [name, hex(Touch.stripWord(key, code, Keys.keyWord))]);
  assert.deepEqual(words, [['Back', '0x011B'], ['Open', '0x1C0D'], ['Up', '0x4800'], ['Down', '0x5000'],
    ['Page up', '0x4900'], ['Page down', '0x5100'], ['Start', '0x4700'], ['End', '0x4F00'], ['Next match', '0x316E']]);
  const typed = (text) => Touch.typedWords(text, Keys.keyWord).map(hex);
  assert.deepEqual(typed('mOd'), ['0x326D', '0x184F', '0x2064']);
  assert.deepEqual(typed('1! ?'), ['0x0231', '0x0221', '0x3920', '0x353F']);
  assert.deepEqual(typed('é'), ['0x0082'], 'a character off the US keyboard: its byte, no scan code');
  assert.deepEqual(typed('€'), [], 'a character code page 437 has not: nothing');
});

test('a held strip key repeats as a held keyboard key does; a tap is one key', () => {
  const Touch = require('../touch.js');
  const clock = virtualClock();
  const repeater = new Touch.Repeater(clock);
  let sent = 0;
  repeater.press(() => sent++, true);
  assert.equal(sent, 1, 'at once');
  clock.advance(Touch.REPEAT_DELAY_MS - 1);
  assert.equal(sent, 1, 'nothing more before the delay');
  clock.advance(1 + 1000);
  assert.equal(sent, 2 + 30, 'then 30 a second');
  repeater.release();
  clock.advance(1000);
  assert.equal(sent, 32, 'none after the finger lifts');
  assert.equal(clock.pending(), 0);
  repeater.press(() => sent++, false);
  clock.advance(2000);
  assert.equal(sent, 33, 'a key that does not repeat');
});

test('the live region says what the reader told, once the reader waits: whole entries, the last of a batch', () => {
  const Announce = require('../announce.js');
  const region = { textContent: '' };
  const a = new Announce.Announcer(region);
  a.screen('Quillory Selection Menu');
  a.bar({ entry: 'Quillory #1', item: 1, count: 22 });
  a.settled();
  a.settled();   // nothing new: nothing said
  a.bar({ entry: 'Quillory #2', item: 2, count: 22 });
  a.bar({ entry: 'Quillory #3', item: 3, count: 22 });
  a.settled();
  a.topLine('');
  a.message('"xyz" not found');
  a.settled();
  a.message('"xyz" not found');
  a.settled();
  assert.deepEqual(a.said, ['Quillory Selection Menu. Quillory #1, 1 of 22', 'Quillory #3, 3 of 22',
                            'Blank line. "xyz" not found', '"xyz" not found']);
  assert.equal(region.textContent, '"xyz" not found');
});

test('the text layer: a list is options, the viewer its lines, elsewhere words without frames or patterns', () => {
  const Text = require('../text_layer.js');
  const frame = new Uint8Array(Screen.FRAME_BYTES);
  const put = (row, column, text) => {
    for (let k = 0; k < text.length; k++) frame[2 * (row * 80 + column + k)] = text.charCodeAt(k);
  };
  for (let i = 0; i < 2000; i++) frame[2 * i] = 0xB0;   // the shade pattern
  put(0, 0, ' '.repeat(80));
  put(0, 30, 'Quillory #1');
  put(2, 20, '\xDA\xC4\xC4 Menu \xC4\xC4\xBF');
  put(3, 20, '\xB3 First    \xB3');
  put(4, 20, '\xB3 Second   \x18');
  put(9, 2, '  ~ A \xC4\xC4 rule'.padEnd(76));
  const glyphs = QUILLORY_CP437;
  const list = Text.screenDocument(frame, glyphs, { list: [22, 4, 30, 5], bar: { row: 5, item: 7 }, count: 9 });
  assert.deepEqual(list[0], { column: 30, text: 'Quillory #1', role: null });
  assert.deepEqual(list[1], { column: 0, text: '', role: null }, 'a row of pattern is empty');
  assert.deepEqual(list[2], { column: 24, text: 'Menu', role: null }, 'a frame\'s line is no text');
  assert.deepEqual(list[3], { column: 22, text: 'First', role: 'option', selected: false, position: 6, count: 9 });
  assert.deepEqual(list[4], { column: 22, text: 'Second', role: 'option', selected: true, position: 7, count: 9 });
  const page = Text.screenDocument(frame, glyphs, { page: [5, 10, 78, 10] });
  assert.deepEqual(page[9], { column: 4, text: '~ A ── rule', role: 'line' }, 'the article\'s line as it is');
  assert.deepEqual(page[10], { column: 0, text: '', role: null });
});

// A browser's session history as far as the page sees it: entries, a position, and
// back() whose popstate comes later, as a browser delivers it.
function fakeHistory(places) {
  const h = {
    entries: [{ state: null, url: '' }], at: 0,
    pushState(state, _, url) { h.entries.length = h.at + 1; h.entries.push({ state, url }); h.at++; },
    replaceState(state, _, url) { h.entries[h.at] = { state, url }; },
    go(steps) { h.at += steps; return Promise.resolve().then(() => places().popped(h.entries[h.at].state)); },
    back() { return h.go(-1); },
    urls() { return h.entries.map((e) => e.url); },
  };
  return h;
}

test('places: each screen one history entry, Back and Forward as keys, Esc typed as a step back', async () => {
  const Places = require('../places.js');
  const posted = [];
  let places;
  const history = fakeHistory(() => places);
  const page = { title: '' };
  places = new Places.Places((word) => posted.push(word), history, page);
  const ISSUES = { issue: 0, line: 0 }, ARTICLES = { issue: 7, line: 0 };
  const at = (line) => ({ issue: 7, line, title: 'Modems' });

  places.place(ISSUES);
  places.place(ARTICLES);
  places.place(at(1));
  places.place(at(2));   // a scroll rewrites the address
  assert.deepEqual(history.urls(), ['#', '#issue=7', '#issue=7&line=2']);
  assert.equal(page.title, 'Quillory #7 \u2014 Modems');

  await history.back();  // Back: Esc for the reader, whose screens then report
  assert.deepEqual(posted, [0x011B]);
  places.place(at(2));   // the viewer drawing itself once more on its way out
  places.place(ARTICLES);
  places.settled();
  assert.deepEqual([history.urls(), history.at], [['#', '#issue=7', '#issue=7&line=2'], 1]);
  await history.go(1);   // Forward: Enter on the bar
  assert.deepEqual(posted, [0x011B, 0x1C0D]);
  places.place(at(1));
  places.settled();
  assert.deepEqual([history.urls(), history.at], [['#', '#issue=7', '#issue=7&line=1'], 2]);

  // Esc, Esc typed faster than the browser steps back: both steps, the last address kept.
  places.place(ARTICLES);
  places.place(ISSUES);
  await Promise.resolve();
  await Promise.resolve();
  assert.equal(history.at, 0);
  assert.equal(history.entries[0].url, '#');
  assert.deepEqual(posted, [0x011B, 0x1C0D], 'no key for steps of our own');
  // A new screen from there replaces what lay ahead.
  places.place({ issue: 3, line: 0 });
  assert.deepEqual(history.urls(), ['#', '#issue=3']);
  assert.equal(places.popped(null), false, 'an entry not ours is opened afresh');
});

test('places: a reload keeps its entries, and Back takes as many Esc as the screens need', async () => {
  const Places = require('../places.js');
  const posted = [];
  let places;
  const history = fakeHistory(() => places);
  const page = { title: '' };
  const ISSUES = { issue: 0, line: 0 }, ARTICLES = { issue: 7, line: 0 }, VIEWER = { issue: 7, line: 30, title: 'M' };
  places = new Places.Places((word) => posted.push(word), history, page);
  places.place(ISSUES);
  places.place(ARTICLES);
  places.place(VIEWER);
  const before = history.urls();

  // The reload: the entry's state is what the new page finds; the walk there adds nothing.
  history.state = history.entries[history.at].state;
  places = new Places.Places((word, issue, line) => posted.push(issue ? [word, issue, line] : word), history, page,
                             '#issue=7&line=30');
  places.place(ISSUES);
  places.place(ARTICLES);
  places.settled();
  places.place({ ...VIEWER, line: 31 });   // the line the reader settled on
  places.settled();
  assert.deepEqual(history.urls(), [...before.slice(0, 2), '#issue=7&line=31']);
  assert.equal(history.at, 2);

  // Back with the Find prompt open: the first Esc only closes it.
  await history.back();
  assert.deepEqual(posted, [0x011B]);
  places.settled();
  assert.deepEqual(posted, [0x011B, 0x011B], 'a second Esc once the reader waits again');
  places.place(ARTICLES);
  places.settled();
  assert.equal(posted.length, 2, 'there: no key more');
  assert.deepEqual(history.urls(), [...before.slice(0, 2), '#issue=7&line=31']);
  // Back again, then Forward from the issue menu: the bar to issue 7 first, and the
  // Enter names the line read, for the article menu's bar.
  await history.back();
  places.place(ISSUES);
  await history.go(1);
  assert.deepEqual(posted.slice(3), [0x4700, ...Array(6).fill(0x5000), [0x1C0D, 7, 31]]);
});

test('places: a start place from an address, only for an issue the menu has', () => {
  const { startArguments } = require('../places.js');
  const cases = [
    ['', []], ['#', []], ['#issue=7', ['--open=7']], ['#issue=7&line=120', ['--open=7:120']],
    ['#line=5&issue=22', ['--open=22:5']], ['#issue=30', []], ['#issue=0', []], ['#issue=x', []],
    ['#issue=7&line=0', ['--open=7']], ['#issue=7&line=-3', ['--open=7']], ['#issue=7&line=99999', ['--open=7:65535']],
    ['#2', []], ['#/2/3', []],
  ];
  for (const [hash, expected] of cases) assert.deepEqual(startArguments(hash), expected, hash);
});
