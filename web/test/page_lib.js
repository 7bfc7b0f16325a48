// What the page tests share: the built page served, one headless chromium, and the
// reader driven as a person drives it (keys one at a time, clicks that last).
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

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function start() {
  assert.ok(fs.existsSync(path.join(ROOT, 'quillory.wasm')), `no built page in ${ROOT} (make web)`);
  const server = await serve(ROOT);
  const browser = await launch();
  return { server, browser, origin: `http://127.0.0.1:${server.address().port}` };
}

function launch(userDataDir) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-extensions'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir });
}

// Until the reader waits for input with the screen as `ready` says: a function of
// window.quillory and `arg`, run in the page.
async function waitIdle(page, ready, arg = null) {
  await page.waitForFunction(`window.quillory && quillory.waiting && (${ready})(quillory, ${JSON.stringify(arg)})`,
                             { polling: 20, timeout: 10000 });
}

async function openReader(browser, url, viewport = { width: 800, height: 500 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport(viewport);
  await page.goto(url);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  page.errors = errors;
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

const issueMenu = (q) => q.rowText(0).includes('Quillory Selection Menu');
const articleMenu = (q, n) => q.rowText(0).trim() === `Quillory #${n}` && q.rowText(24).includes('Select article');
const viewer = (q) => q.rowText(24).includes('Esc/right mouse button to exit');

module.exports = { start, launch, openReader, waitIdle, rows, press, cellCentre, pause,
                   issueMenu, articleMenu, viewer, ROOT, EXAMPLES };
