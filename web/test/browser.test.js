// The browser edition in headless chromium: the page as served, driven by real input
// events. QUILLORY_WEB names the browser build (build-web); its site folder is served.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { start, open, waitIdle, rows, press, cellCentre, pause, ROOT, EXAMPLES } = require('./page');

let browser, server, origin;

before(async () => {
  ({ server, browser, origin } = await start());
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Counts every timer and animation frame the page asks for and every one that fires.
function countTimers() {
  const counts = { asked: 0, fired: 0 };
  window.__timers = counts;
  for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) {
    const original = window[name];
    window[name] = function (callback, ...rest) {
      counts.asked++;
      const wrapped = function (...args) {
        counts.fired++;
        return typeof callback === 'function' ? callback.apply(this, args) : undefined;
      };
      return original.call(window, wrapped, ...rest);
    };
  }
}

// At two device pixels a screen pixel each screen pixel is a whole square of the canvas.
async function openReader(viewport = { width: 1280, height: 800 }) {
  const page = await open(browser, `${origin}/index.html`, viewport, countTimers);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  return page;
}

const row = async (page, n) => (await rows(page))[n - 1];  // 1-based, as the screen counts

// The colour of screen pixel (x, y) of the 640 by 400 as "RRGGBB": the middle of its
// square on the canvas.
async function pixel(page, x, y) {
  return page.evaluate((x, y) => {
    const canvas = document.getElementById('screen');
    const at = (v, size, of) => Math.floor((v + 0.5) * size / of);
    const d = canvas.getContext('2d').getImageData(at(x, canvas.width, 640), at(y, canvas.height, 400), 1, 1).data;
    return [d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
  }, x, y);
}

async function click(page, column, row) {
  const [x, y] = await cellCentre(page, column, row);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await pause(120);   // a person's click
  await page.mouse.up();
}

test('the opening screen: its cells, its exact colours and the first screen time', async () => {
  const page = await openReader();
  const screen = await rows(page);
  assert.equal(screen[1].trim(), 'Q u i l l o r y   # 22');
  assert.match(screen[9], /^\s+Programming\s+██\s+▌████\s+Edited\s+$/);
  assert.equal(screen[24].trim(), 'Press any key when ready');
  // [column, row, attribute, background RGB, a foreground RGB or null]
  const cells = [
    [1, 2, 0x11, '0000AA', null],        // the title bar, blue on blue
    [29, 2, 0x1E, '0000AA', 'FFFF55'],   // its Q
    [8, 10, 0x2F, '00AA00', 'FFFFFF'],   // Programming: white on green
    [66, 10, 0x4F, 'AA0000', 'FFFFFF'],  // the E of Edited: white on red
    [30, 25, 0xE0, 'FFFF55', '000000'],  // the prompt: a bright background, blink off
  ];
  for (const [column, rowNumber, attribute, background, foreground] of cells) {
    const got = await page.evaluate((c, r) => quillory.attribute(c, r), column - 1, rowNumber - 1);
    assert.equal(got, attribute, `attribute at ${column},${rowNumber}`);
    const left = (column - 1) * 8, top = (rowNumber - 1) * 16;
    const colours = new Set();
    for (let y = 0; y < 16; y++) for (let x = 0; x < 8; x++) colours.add(await pixel(page, left + x, top + y));
    assert.ok(colours.has(background), `background ${background} at ${column},${rowNumber}: ${[...colours]}`);
    if (foreground) assert.ok(colours.has(foreground), `foreground ${foreground} at ${column},${rowNumber}`);
    assert.equal(colours.size, foreground ? 2 : 1, `only the cell's two colours at ${column},${rowNumber}`);
  }
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(0, 0, 0)');
  const firstScreen = await page.evaluate(() => quillory.firstScreenMs);
  console.log(`# first screen ${firstScreen.toFixed(1)} ms after navigation`);
  // The module is started from the page's early compile, not fetched a second time.
  assert.deepEqual(page.requested.filter((p) => p.endsWith('.wasm')), ['/quillory.wasm']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('nothing runs while the reader waits: no timer or animation frame for 2 s', async () => {
  const page = await openReader();
  const before = await page.evaluate(() => ({ ...window.__timers, painted: quillory.cellsPainted() }));
  await pause(2000);
  const afterwards = await page.evaluate(() => ({ ...window.__timers, painted: quillory.cellsPainted(),
                                                 waiting: quillory.waiting }));
  assert.equal(afterwards.asked, before.asked, 'timers or frames asked for');
  assert.equal(afterwards.fired, before.fired, 'timers or frames fired');
  assert.equal(afterwards.painted, before.painted, 'cells painted');
  assert.ok(afterwards.waiting);
  await page.close();
});

test('in the viewer only the cursor blinks: one timer 3.75 times a second, no animation', async () => {
  const page = await openReader();
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(2).includes("~ From the Editor's Desk"));
  assert.ok(await page.evaluate(() => quillory.cursor().shown), 'the viewer shows a cursor');
  const lit = () => pixel(page, 0, 13);   // the underline of the top left cell
  const before = await page.evaluate(() => ({ ...window.__timers, painted: quillory.cellsPainted() }));
  const seen = new Set();
  for (let i = 0; i < 8; i++) { seen.add(await lit()); await pause(100); }
  await pause(1200);
  const afterwards = await page.evaluate(() => ({ ...window.__timers, painted: quillory.cellsPainted() }));
  assert.equal(seen.size, 2, `the cursor's cell shows two looks in turn: ${[...seen]}`);
  const fired = afterwards.fired - before.fired;
  assert.ok(fired >= 6 && fired <= 9, `about 3.75 toggles a second over 2 s: ${fired}`);
  assert.equal(afterwards.painted, before.painted, 'no cell of the frame painted again');
  assert.deepEqual(await page.evaluate(() => document.getAnimations().length), 0, 'no CSS animation');
  await page.close();
});

test('the keyboard: Enter, Down, PgDn, Ctrl-PgDn and Esc, back to the closing screen', async () => {
  const page = await openReader();
  const lines = fs.readFileSync(path.join(EXAMPLES, 'QEX-1.TXT'), 'latin1').split('\r\n');
  const lastLine = lines.filter((l) => l.trim() !== '' && l.trim() !== '\x1a').pop().trim();

  await press(page, 'Enter');   // ends the opening screen and takes issue 1
  await waitIdle(page, (q) => q.rowText(0).trim() === 'Quillory #1' && q.rowText(24).includes('Select article'));
  const bar = (page) => page.evaluate(() => [quillory.attribute(20, 3), quillory.attribute(20, 4)]);
  const [onFirst, onSecond] = await bar(page);
  assert.notEqual(onFirst, onSecond, 'the bar on the first entry');
  const paintedBefore = await page.evaluate(() => quillory.cellsPainted());
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => q.rowText(22).includes('Article'));
  assert.deepEqual(await bar(page), [onSecond, onFirst], 'the bar on the second entry');
  const painted = (await page.evaluate(() => quillory.cellsPainted())) - paintedBefore;
  assert.ok(painted > 0 && painted <= 3 * 80, `only the changed cells painted again (${painted})`);

  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(2).includes('~ Ten Rules for a Happy Message Base'));
  const firstPage = await rows(page);
  await press(page, 'PageDown');
  await waitIdle(page, (q) => !q.rowText(2).includes('~ Ten Rules'));
  const secondPage = await rows(page);
  assert.notDeepEqual(secondPage.slice(2, 23), firstPage.slice(2, 23));
  await press(page, 'PageUp');
  await waitIdle(page, (q) => q.rowText(2).includes('~ Ten Rules'));
  assert.deepEqual(await rows(page), firstPage);

  await press(page, 'PageDown', ['Control']);
  await waitIdle(page, (q, last) => q.screenText().includes(last), lastLine);
  const lastPage = await rows(page);
  await press(page, 'ArrowDown');   // already at the end: nothing moves
  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  assert.ok(lastPage.some((r) => r.includes(lastLine)));

  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  await press(page, 'Escape');
  await page.waitForFunction(() => quillory.state === 'ended', { polling: 20 });
  assert.equal((await row(page, 12)).trim(), 'The reader has ended. Reload the page to start again.');
  assert.equal(await page.$eval('#status', (e) => e.textContent),
               'The reader has ended. Reload the page to start again.');
  // Keys after the end go nowhere.
  await press(page, 'Enter');
  assert.equal((await row(page, 12)).trim(), 'The reader has ended. Reload the page to start again.');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the mouse: a click moves the bar, a click on the bar opens, the wheel scrolls the viewer, no context menu', async () => {
  const page = await openReader();
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  const entryRow = (await rows(page)).findIndex((r) => r.includes('Upload Ratios Explained')) + 1;
  assert.ok(entryRow > 0);
  await click(page, 30, entryRow);
  await pause(300);
  assert.ok(!(await rows(page))[2].includes('~ Upload Ratios Explained'), 'a click away from the bar only moves it');
  await click(page, 30, entryRow);
  await waitIdle(page, (q) => q.rowText(2).includes('~ Upload Ratios Explained'));
  const before = await rows(page);

  const [x, y] = await cellCentre(page, 40, 12);
  await page.mouse.move(x, y);
  await page.mouse.wheel({ deltaY: 100 });   // one notch: one line on
  await waitIdle(page, (q) => !q.rowText(2).includes('~ Upload Ratios Explained'));
  const after = await rows(page);
  assert.deepEqual(after.slice(2, 22), before.slice(3, 23), 'the text moved up by one line');
  await page.mouse.wheel({ deltaY: -100 });
  await waitIdle(page, (q) => q.rowText(2).includes('~ Upload Ratios Explained'));
  assert.deepEqual(await rows(page), before);

  // A button held on the down arrow scrolls on while it is held, and stops on release.
  const downArrow = (await rows(page))[23].lastIndexOf('↓') + 1;
  assert.equal(downArrow, 79);
  const [ax, ay] = await cellCentre(page, downArrow, 24);
  await page.mouse.move(ax, ay);
  await page.mouse.down();
  await page.waitForFunction((start) => !quillory.screenText().includes(start), { polling: 20 }, before[5]);
  await page.mouse.up();
  await waitIdle(page, () => true);
  const held = await rows(page);
  assert.ok(!held.some((r) => r === before[5]), 'at least four lines on');
  await pause(150);
  assert.deepEqual(await rows(page), held, 'still after the release');

  const prevented = await page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    return !document.getElementById('screen').dispatchEvent(e);
  });
  assert.ok(prevented, 'the context menu is kept from the right button');

  // The right button leaves the viewer, as Esc does.
  await page.mouse.move(x, y);
  await page.mouse.down({ button: 'right' });
  await pause(200);
  await page.mouse.up({ button: 'right' });
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('touch: a tap is a left click, a vertical swipe scrolls as the wheel', async () => {
  const page = await openReader({ width: 800, height: 500, hasTouch: true });
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  const entryRow = (await rows(page)).findIndex((r) => r.includes('Upload Ratios Explained')) + 1;
  // As a quick click: the first tap gives the entry the bar, the next one picks it.
  const barOn = (page, row) => page.evaluate((r) => quillory.attribute(20, r - 1), row);
  const barColour = await barOn(page, 4);
  await page.touchscreen.tap(...(await cellCentre(page, 30, entryRow)));
  await waitIdle(page, (q, row) => q.attribute(20, row - 1) !== q.attribute(20, 4), entryRow);
  assert.equal(await barOn(page, entryRow), barColour);
  await pause(300);
  await page.touchscreen.tap(...(await cellCentre(page, 30, entryRow)));
  await waitIdle(page, (q) => q.rowText(2).includes('~ Upload Ratios Explained'));
  const before = await rows(page);

  const [x, y] = await cellCentre(page, 40, 15);
  await page.touchscreen.touchStart(x, y);
  await page.touchscreen.touchMove(x, y - 2 * 16 - 4);   // two cells up: two lines on
  await page.touchscreen.touchEnd();
  await waitIdle(page, (q, text) => q.rowText(2) === text, before[4]);
  assert.deepEqual((await rows(page)).slice(2, 21), before.slice(4, 23));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('keys the browser would act on are kept from it; keys the PC has not are left to it', async () => {
  const page = await openReader();
  const cases = [
    // key, code, modifiers, kept from the browser
    ['w', 'KeyW', { ctrlKey: true }, true],
    ['r', 'KeyR', { ctrlKey: true }, true],
    ['q', 'KeyQ', { ctrlKey: true }, true],
    ['F1', 'F1', {}, true],
    ['Backspace', 'Backspace', {}, true],
    ['ArrowDown', 'ArrowDown', {}, true],
    ['PageDown', 'PageDown', {}, true],
    [' ', 'Space', {}, true],
    ['F12', 'F12', {}, false],
    ['Tab', 'Tab', { ctrlKey: true }, false],
    ['Shift', 'ShiftLeft', { shiftKey: true }, false],
  ];
  for (const [key, code, modifiers, kept] of cases) {
    const prevented = await page.evaluate((key, code, modifiers) => !document.dispatchEvent(
      new KeyboardEvent('keydown', { key, code, ...modifiers, bubbles: true, cancelable: true })), key, code, modifiers);
    assert.equal(prevented, kept, `${JSON.stringify(modifiers)} ${key}`);
  }
  await page.close();
});

test('a missing issue shows its message; an issue without an index is scrolled whole', async () => {
  const page = await openReader();
  for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown']) await press(page, key);  // #2, #3, #4
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(14).includes('Press any key/mouse button to continue'));
  const inside = async (n) => (await row(page, n)).slice(11, 68).trim();  // within the frame
  assert.equal(await inside(10), 'Quillory #4, file name QEX-4.TXT');
  assert.equal(await inside(11), 'was not found in the default directory.');
  assert.equal(await inside(12), 'A copy of Quillory #4 can be downloaded');
  await press(page, 'Space');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));

  // Issue 5 has no index: the reader says so, then scrolls the whole issue.
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.screenText().includes('Press any key/mouse button to continue loading magazine'));
  assert.match((await rows(page)).join('\n'), /Your copy of Quillory #5 does not contain the/);
  await press(page, 'Space');
  await waitIdle(page, (q) => q.rowText(2).includes('QUILLORY #5 -- the plain issue'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a run-time error shows its report on the page', async () => {
  const page = await openReader();
  // A directory where an issue should be: found, but not a file that can be read.
  await page.evaluate(() => quillory.entries.set('QEX-4.TXT', null));
  for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await press(page, key);
  await page.waitForFunction(() => quillory.state === 'failed', { polling: 20 });
  assert.equal((await row(page, 12)).trim(), 'Runtime error 005 at open QEX-4.TXT.');
  assert.equal((await row(page, 14)).trim(), 'Reload the page to start again.');
  await page.close();
});

test('the canvas fills the window below the Open issues… control, and is centred on the border colour', async () => {
  const cases = [
    // viewport, CSS size of the canvas: where the screen would reach under the control in
    // the top right corner, the control's 24 pixels are kept above it
    [{ width: 1300, height: 820 }, [1273, 796]],
    [{ width: 1279, height: 2000 }, [1279, 799]],
    [{ width: 500, height: 300 }, [441, 276]],   // smaller than the screen: shrunk to fit
    [{ width: 1000, height: 500, deviceScaleFactor: 2 }, [762, 476]],
    [{ width: 700, height: 450, deviceScaleFactor: 1.5 }, [681, 426]],
    [{ width: 2200, height: 1080 }, [1728, 1080]],   // room beside the screen for the control
  ];
  for (const [viewport, [width, height]] of cases) {
    const page = await openReader(viewport);
    const [box, covered] = await page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      const o = document.getElementById('open').getBoundingClientRect();
      return [[Math.round(b.width), Math.round(b.height), b.left + b.width / 2, b.top + b.height / 2],
              o.left < b.right && o.bottom > b.top];
    });
    assert.deepEqual(box.slice(0, 2), [width, height], JSON.stringify(viewport));
    assert.equal(covered, false, 'the control covers no cell');
    if (width <= viewport.width) assert.ok(Math.abs(box[2] - viewport.width / 2) <= 1, 'centred across');
    await page.close();
  }
});

test('a page opened from a file says it must be served', async () => {
  const page = await browser.newPage();
  await page.goto('file://' + path.join(ROOT, 'index.html'));
  await page.waitForFunction(() => window.quillory && quillory.state === 'unserved');
  const text = await page.evaluate(() => quillory.screenText());
  assert.match(text, /This page must be served by a web server/);
  assert.match(text, /python3 -m http.server/);
  await page.close();
});

// Notes every frame the reader draws in which a double-lined box has a top left corner,
// and where: the module's draw hook is wrapped before the page starts the module.
function recordCorners() {
  window.__corners = [];
  let create;
  Object.defineProperty(window, 'createQuillory', {
    configurable: true,
    get: () => create && ((options) => {
      const draw = options.quillory.draw;
      options.quillory.draw = (frame) => {
        const at = [];
        for (let cell = 0; cell < 2000; cell++) if (frame[2 * cell] === 201) at.push(cell);
        if (at.length) window.__corners.push(at);
        draw(frame);
      };
      return create(options);
    }),
    set: (value) => { create = value; },
  });
}

test('with prefers-reduced-motion a message opens whole at once; without it, it grows', async () => {
  const whole = 7 * 80 + 9;   // the missing-file message's corner: column 10, row 8
  for (const [motion, grows] of [['reduce', false], ['no-preference', true]]) {
    const page = await open(browser, `${origin}/index.html`, undefined, recordCorners);
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: motion }]);
    await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await press(page, key);  // #4
    await waitIdle(page, (q) => q.rowText(14).includes('Press any key/mouse button to continue'));
    const corners = await page.evaluate(() => window.__corners);
    assert.ok(corners.length > 0, motion);
    assert.deepEqual(corners.at(-1), [whole], motion);
    assert.equal(corners.some((at) => !at.includes(whole)), grows, motion);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
