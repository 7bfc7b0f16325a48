// What the browser tests of phones, networks and the published site share: one
// headless chromium, the page opened at a viewport, and the reader's screen as text.
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { siteFolder } = require('./server');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_ON_ITS_SIDE = { ...PHONE, width: 844, height: 390 };
const LAPTOP = { width: 1366, height: 657 };

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch() {
  assert.ok(fs.existsSync(path.join(siteFolder(), 'quillory.wasm')), `no site in ${siteFolder()} (make web)`);
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true,
                            args: [...(root ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run',
                                   '--disable-extensions'] });
}

// The page at `url`, with every failed request and page error noted; `before` runs in
// the page before its scripts (a test's options).
async function open(browser, url, viewport = { width: 800, height: 500 }, before = null) {
  const page = await browser.newPage();
  page.errors = [];
  page.failed = [];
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

const rows = (page) => page.evaluate(() => Array.from({ length: 25 }, (_, r) => quillory.rowText(r)));

// A key as a person presses it.
async function press(page, key) {
  await page.keyboard.down(key);
  await pause(60);
  await page.keyboard.up(key);
}

// The centre of a cell (1-based column and row) in page coordinates.
async function cellCentre(page, column, row) {
  return page.evaluate((column, row) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return [box.left + (column - 0.5) * box.width / 80, box.top + (row - 0.5) * box.height / 25];
  }, column, row);
}

// A finger on an element's centre for `ms`.
async function touch(page, x, y, ms) {
  await page.touchscreen.touchStart(x, y);
  await pause(ms);
  await page.touchscreen.touchEnd();
}

module.exports = { launch, open, waitIdle, rows, press, cellCentre, touch, pause, PHONE, PHONE_ON_ITS_SIDE, LAPTOP };
