// A finger on a phone does what a mouse button held as long does: a still finger
// opens an entry or scrolls from an arrow, a slow tap is a tap, and no press, however
// long, leaves a screen. Ctrl with the wheel is the browser's zoom.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { start, open, waitIdle, rows, cellCentre, touch, press, pause, articleMenu, viewer, PHONE } = require('./page');

let browser, server, origin;
before(async () => ({ browser, server, origin } = await start()));
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// The centre of the first cell showing `text`.
async function centreOf(page, text) {
  const screen = await rows(page);
  const row = screen.findIndex((r) => r.includes(text));
  assert.ok(row >= 0, `"${text}" on the screen`);
  return cellCentre(page, screen[row].indexOf(text) + 2, row + 1);
}

async function inArticleMenu(viewport = PHONE) {
  const page = await open(browser, `${origin}/index.html`, viewport);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  return page;
}

async function inViewer() {
  const page = await inArticleMenu();
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  return page;
}

// The bar's colours on the row that shows `text`.
const barOn = (q, text) => {
  const row = Array.from({ length: 25 }, (_, r) => q.rowText(r)).findIndex((r) => r.includes(text));
  return q.attribute(q.rowText(row).indexOf(text), row) === 0x4F;
};

test('a finger held still on an entry opens it; a slow tap only moves the bar there', async () => {
  let page = await inArticleMenu();
  await touch(page, ...(await centreOf(page, 'Ten Rules')), 800);
  await waitIdle(page, (q) => q.rowText(2).includes('~ Ten Rules for a Happy Message Base'));
  await page.close();

  page = await inArticleMenu();
  await touch(page, ...(await centreOf(page, 'Ten Rules')), 550);
  await waitIdle(page, barOn, 'Ten Rules');
  await pause(700);
  await waitIdle(page, articleMenu, 1);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('in the viewer a finger held on the down arrow scrolls; held or slowly tapped on the text, nothing', async () => {
  const page = await inViewer();
  const first = await rows(page);
  for (const ms of [550, 1200]) {
    await touch(page, ...(await cellCentre(page, 40, 12)), ms);
    await pause(300);
    await waitIdle(page, viewer);
    assert.deepEqual(await rows(page), first, `${ms} ms on the text`);
  }
  await touch(page, ...(await cellCentre(page, 79, 24)), 1000);
  await waitIdle(page, viewer);
  const scrolled = await rows(page);
  const steps = first.indexOf(scrolled[2]) - 2;
  assert.ok(steps >= 5, `scrolled ${steps} lines while held`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Ctrl with the wheel is left to the browser; the plain wheel scrolls the reader', async () => {
  const page = await inViewer();
  const prevented = (ctrlKey) => page.evaluate((ctrlKey) => {
    const event = new WheelEvent('wheel', { deltaY: 100, ctrlKey, bubbles: true, cancelable: true });
    document.getElementById('screen').dispatchEvent(event);
    return event.defaultPrevented;
  }, ctrlKey);
  const first = (await rows(page))[2];
  assert.equal(await prevented(true), false, 'Ctrl+wheel (and a trackpad pinch) zooms');
  await pause(200);
  await waitIdle(page, viewer);
  assert.equal((await rows(page))[2], first, 'and does not scroll');
  assert.equal(await prevented(false), true);
  await waitIdle(page, (q, line) => q.rowText(2) !== line, first);
  await page.close();
});
