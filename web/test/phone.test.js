// The page on a touch phone and a laptop: the whole screen in the viewport either way
// up, the key strip, the phone's keyboard through the hidden input, pinch zoom.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { serve, siteFolder } = require('./server');
const { launch, open, waitIdle, rows, cellCentre, touch, pause, PHONE, PHONE_ON_ITS_SIDE, LAPTOP } = require('./page');

let browser, server, origin;

before(async () => {
  server = await serve(siteFolder());
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.closeAll();
});

// Where the canvas, the strip and the hint are, in CSS pixels, and what they show.
const boxes = (page) => page.evaluate(() => {
  const box = (id) => {
    const e = document.getElementById(id);
    if (e.hidden) return null;
    const b = e.getBoundingClientRect();
    return { left: b.left, top: b.top, right: b.right, bottom: b.bottom };
  };
  const canvas = document.getElementById('screen');
  return { screen: box('screen'), keys: box('keys'), hint: box('hint'), pixels: [canvas.width, canvas.height],
           viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight] };
});

const opened = async (viewport) => {
  const page = await open(browser, `${origin}/index.html`, viewport);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  return page;
};

async function toViewer(page) {
  await page.keyboard.press('Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await page.keyboard.press('Enter');
  await waitIdle(page, (q) => q.rowText(2).includes("~ From the Editor's Desk"));
}

async function tapKey(page, label) {
  const [x, y] = await page.evaluate((label) => {
    const button = [...document.querySelectorAll('#keys button')].find((b) => b.textContent === label);
    const b = button.getBoundingClientRect();
    return [b.left + b.width / 2, b.top + b.height / 2];
  }, label);
  await touch(page, x, y, 90);
}

test('the whole screen inside the viewport on a phone and a laptop, either way up', async () => {
  const cases = [
    // viewport, key strip, hint
    ['phone', PHONE, true, true],
    ['phone on its side', PHONE_ON_ITS_SIDE, true, false],
    ['laptop', LAPTOP, false, false],
    ['laptop upright', { width: LAPTOP.height, height: LAPTOP.width }, false, false],
    ['tablet upright', { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, true, false],
  ];
  for (const [what, viewport, strip, hint] of cases) {
    const page = await opened(viewport);
    // As opened, then after turning the other way and back.
    for (const size of [viewport, { ...viewport, width: viewport.height, height: viewport.width }, viewport]) {
      await page.setViewport(size);
      await pause(100);
      const b = await boxes(page);
      const [w, h] = b.viewport;
      const label = `${what} at ${w}x${h}`;
      const s = b.screen;
      assert.ok(s.left >= 0 && s.top >= 0 && s.right <= w + 0.01 && s.bottom <= h + 0.01, `${label}: ${JSON.stringify(s)}`);
      assert.ok(Math.abs(s.left - (w - s.right)) <= 1, `${label}: centred across`);
      assert.ok(s.right - s.left >= Math.min(w, (h - (strip ? 100 : 0)) * 1.6) * 0.6, `${label}: not a postage stamp`);
      assert.equal(b.keys !== null, strip, `${label}: the key strip`);
      if (b.keys) assert.ok(b.keys.top >= s.bottom - 0.01 && b.keys.bottom <= h + 0.01, `${label}: the strip under the screen`);
      if (size === viewport) assert.equal(b.hint !== null, hint, `${label}: the hint`);
      if (b.hint) assert.ok(b.hint.top >= (b.keys || s).bottom - 0.01 && b.hint.bottom <= h + 0.01, `${label}: the hint below`);
      const ratio = size.deviceScaleFactor || 1;
      const expected = [Math.round((s.right - s.left) * ratio), Math.round((s.bottom - s.top) * ratio)];
      assert.deepEqual(b.pixels, expected, `${label}: the canvas is its box's device pixels`);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('the key strip: Back leaves the viewer; Find raises the phone keyboard for the Find prompt', async () => {
  const page = await opened(PHONE);
  await toViewer(page);
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);

  await tapKey(page, 'Find');
  await waitIdle(page, (q) => q.screenText().includes('Find:'));
  assert.equal(await focused(), 'typing', 'the hidden input has the focus');
  for (const ch of 'Modem') {
    await page.keyboard.sendCharacter(ch);   // as a phone keyboard types: text, no key codes
    await pause(40);
  }
  await waitIdle(page, (q) => q.screenText().includes('Find: Modem'));
  await page.evaluate(() => document.getElementById('typing').dispatchEvent(
    new InputEvent('beforeinput', { inputType: 'deleteContentBackward', cancelable: true })));
  await waitIdle(page, (q) => q.screenText().includes('Find: Mode') && !q.screenText().includes('Find: Modem'));
  await page.keyboard.sendCharacter('m');
  await tapKey(page, 'Open');
  await waitIdle(page, (q) => !q.screenText().includes('Find:') && /modem/i.test(q.rowText(2)));
  assert.notEqual(await focused(), 'typing', 'the phone keyboard goes with the prompt');

  // A tap on the screen while the prompt waits brings the keyboard back.
  await page.evaluate(() => document.getElementById('typing').blur());
  await tapKey(page, 'Find');
  await waitIdle(page, (q) => q.screenText().includes('Find:'));
  await page.evaluate(() => document.getElementById('typing').blur());
  await touch(page, ...(await cellCentre(page, 40, 6)), 90);
  assert.equal(await focused(), 'typing');
  await tapKey(page, 'Back');
  await waitIdle(page, (q) => !q.screenText().includes('Find:'));

  await tapKey(page, 'Back');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the strip's keyboard key raises the phone keyboard for a menu's letter search", async () => {
  const page = await opened(PHONE);
  await page.keyboard.press('Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  await tapKey(page, 'abc');
  assert.equal(await focused(), 'typing', 'the hidden input has the focus');
  await page.keyboard.sendCharacter('T');
  await waitIdle(page, (q) => q.screenText().includes('╘ T ═'));   // the letters on the frame's foot
  assert.equal(await focused(), 'typing', 'the keyboard stays up for more letters');
  await tapKey(page, 'abc');
  assert.notEqual(await focused(), 'typing', 'the key again puts the keyboard away');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the strip keys move the viewer as the keyboard does', async () => {
  const page = await opened(PHONE_ON_ITS_SIDE);
  await toViewer(page);
  const top = async () => (await rows(page))[2];
  const opening = await top();
  const moved = (q, from) => q.rowText(2) !== from;
  await page.keyboard.down('Control');
  await page.keyboard.press('PageDown');
  await waitIdle(page, moved, opening);
  const last = await top();
  await page.keyboard.press('PageUp');
  await page.keyboard.up('Control');
  await waitIdle(page, moved, last);
  const start = await top();
  const at = (q, row) => q.rowText(2) === row;
  // [how, the key, where the page's top is then]
  const steps = [['strip', 'End', last], ['strip', 'Start', start], ['keyboard', 'End', last],
                 ['keyboard', 'Home', start], ['strip', 'Page down', null], ['strip', 'Page up', start]];
  for (const [how, key, row] of steps) {
    const before = await top();
    if (how === 'strip') await tapKey(page, key);
    else await page.keyboard.press(key);
    if (row) await waitIdle(page, at, row);
    else await waitIdle(page, moved, before);
  }
  await page.close();
});

// Where the finger is on a strip key, and a finger held there for `ms`.
async function holdKey(page, label, ms) {
  const [x, y] = await page.evaluate((label) => {
    const b = [...document.querySelectorAll('#keys button')].find((e) => e.textContent === label).getBoundingClientRect();
    return [b.left + b.width / 2, b.top + b.height / 2];
  }, label);
  await touch(page, x, y, ms);
}

const topLine = (page) => page.evaluate(() => Number(/line=(\d+)/.exec(location.hash)[1]));

test("the strip's Find searches every issue from the issue menu and the page in the viewer; a held key repeats", async () => {
  const page = await opened(PHONE);
  await tapKey(page, 'Start');   // the opening screen goes on; the menu takes the key
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  await tapKey(page, 'Find');
  await waitIdle(page, (q) => q.screenText().includes('Find:'));
  for (const ch of 'modem') {
    await page.keyboard.sendCharacter(ch);
    await pause(40);
  }
  await tapKey(page, 'Open');
  await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold "modem"'));
  await tapKey(page, 'Back');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));

  await tapKey(page, 'Open');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await tapKey(page, 'Open');
  await waitIdle(page, (q) => q.rowText(24).includes('Esc/right mouse button to exit'));
  const first = await topLine(page);
  // Held for 1.2 s: one line at once, and after half a second 30 a second.
  await holdKey(page, '↓', 1200);
  await pause(300);
  const held = await topLine(page) - first;
  assert.ok(held >= 12 && held <= 30, `${held} lines in 1.2 s`);
  await pause(300);
  assert.equal(await topLine(page) - first, held, 'it stops when the finger lifts');
  await tapKey(page, 'Find');
  await waitIdle(page, (q) => q.screenText().includes('Find:') && q.rowText(24).includes('Esc/right mouse'));
  await tapKey(page, 'Back');
  await waitIdle(page, (q) => !q.screenText().includes('Find:'));
  // A held Back is one Esc: the viewer goes, the article menu stays.
  await holdKey(page, 'Back', 1200);
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await pause(300);
  assert.match(await page.evaluate(() => quillory.rowText(24)), /Select article/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('pinch zoom and panning are left to the browser', async () => {
  const page = await opened(PHONE);
  const { viewport, touchAction } = await page.evaluate(() => ({
    viewport: document.querySelector('meta[name=viewport]').content,
    touchAction: getComputedStyle(document.getElementById('screen')).touchAction,
  }));
  assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
  assert.equal(touchAction, 'pinch-zoom');
  await page.close();
});

test('no key strip and no hidden keyboard with a mouse', async () => {
  const page = await opened(LAPTOP);
  const b = await boxes(page);
  assert.equal(b.keys, null);
  assert.equal(b.hint, null);
  await page.close();
});
