// What the browser tests share: the published site served, one headless chromium, the
// page opened at a viewport, the reader's screen as text, and the reader driven as a
// person drives it (keys one at a time, clicks and touches that last).
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { serve, siteFolder } = require('./server');

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  console.error('puppeteer-core is not installed: run make web-test-deps');
  process.exit(1);
}

const ROOT = siteFolder();
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const EXAMPLES = path.join(__dirname, '../../examples');
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_ON_ITS_SIDE = { ...PHONE, width: 844, height: 390 };
const LAPTOP = { width: 1366, height: 657 };

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Chromium as the tests' user may start it: without its sandbox only as root.
function launch(userDataDir) {
  assert.ok(fs.existsSync(path.join(ROOT, 'quillory.wasm')), `no site in ${ROOT} (make web)`);
  const args = ['--disable-gpu', '--no-first-run', '--disable-extensions'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir });
}

// The site on a local server and a browser to open it in.
async function start() {
  const server = await serve(ROOT);
  const browser = await launch();
  return { server, browser, origin: `http://127.0.0.1:${server.address().port}` };
}

// The page at `url`, with every request's path, every failed request and page error
// noted; `before` runs in the page before its scripts (a test's options).
async function open(browser, url, viewport = { width: 800, height: 500 }, before = null) {
  const page = await browser.newPage();
  page.errors = [];
  page.failed = [];
  page.requested = [];
  page.on('request', (request) => page.requested.push(new URL(request.url()).pathname));
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('requestfailed', (request) => page.failed.push(`${request.url()}: ${request.failure().errorText}`));
  page.on('response', (response) => { if (response.status() >= 400) page.failed.push(`${response.url()}: ${response.status()}`); });
  if (before) await page.evaluateOnNewDocument(before);
  await page.setViewport(viewport);
  await page.goto(url);
  return page;
}

// Until the reader waits for input with the screen as `ready` says: a function of
// window.quillory and `arg`, run in the page.
async function waitIdle(page, ready, arg = null, timeout = 10000) {
  await page.waitForFunction(`window.quillory && quillory.waiting && (${ready})(quillory, ${JSON.stringify(arg)})`,
                             { polling: 20, timeout });
}

// The page at `url` once the opening screen waits for its key.
async function openReader(browser, url, viewport) {
  const page = await open(browser, url, viewport);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  return page;
}

const rows = (page) => page.evaluate(() => Array.from({ length: 25 }, (_, r) => quillory.rowText(r)));

// A key as a person presses it: down, a moment, up, and a key repeat's gap after.
async function press(page, key, modifiers = []) {
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.down(key);
  await pause(40);
  await page.keyboard.up(key);
  for (const m of modifiers.slice().reverse()) await page.keyboard.up(m);
  await pause(35);
}

// The centre of a cell (1-based column and row) in page coordinates.
async function cellCentre(page, column, row) {
  return page.evaluate((column, row) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return [box.left + (column - 0.5) * box.width / 80, box.top + (row - 0.5) * box.height / 25];
  }, column, row);
}

// A finger on a point for `ms`.
async function touch(page, x, y, ms) {
  await page.touchscreen.touchStart(x, y);
  await pause(ms);
  await page.touchscreen.touchEnd();
}

const issueMenu = (q) => q.rowText(0).includes('Quillory Selection Menu');
const articleMenu = (q, n) => q.rowText(0).trim() === `Quillory #${n}` && q.rowText(24).includes('Select article');
const viewer = (q) => q.rowText(24).includes('Esc/right mouse button to exit');

module.exports = { start, launch, open, openReader, waitIdle, rows, press, cellCentre, touch, pause,
                   issueMenu, articleMenu, viewer, ROOT, EXAMPLES, PHONE, PHONE_ON_ITS_SIDE, LAPTOP };
