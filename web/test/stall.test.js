// The page on networks that stall, fail and hang, served by a server that does so on
// command: Esc, the right button and the strip's Esc give a stalled load or search up
// at once; a search names the issues it could not read; after one visit, a network
// that accepts and never answers shows the first screen as offline does.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve, siteFolder } = require('./server');
const { launch, open, waitIdle, rows, press, cellCentre, touch, pause, issueMenu, viewer, EXAMPLES, PHONE } =
  require('./page');

// What the server does now: a name's trouble, or every request's (hang, cut).
const network = { trouble: {}, hang: false, cut: false };
let server, browser, origin, scratch;

before(async () => {
  server = await serve(siteFolder(), {
    trouble: (name) => (network.hang ? { stall: true } : network.cut ? { drop: true } : network.trouble[name] || null),
  });
  origin = `http://127.0.0.1:${server.address().port}`;
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-stall-'));
  browser = await launch(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.closeAll();
  fs.rmSync(scratch, { recursive: true, force: true });
});

const FETCH_TIMEOUT_MS = 1500;
const shortTimeout = `window.quilloryOptions = { fetchTimeoutMs: ${FETCH_TIMEOUT_MS} };`;

async function atIssueMenu(viewport) {
  server.releaseStalled();
  const page = await open(browser, `${origin}/index.html`, viewport, shortTimeout);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  return page;
}

// The three ways back, as a person gives them.
const GIVE_UP = {
  Esc: (page) => press(page, 'Escape'),
  'the right button': async (page) => page.mouse.click(...(await cellCentre(page, 40, 12)), { button: 'right', delay: 120 }),
  "the strip's Esc": async (page) => {
    const [x, y] = await page.evaluate(() => {
      const b = [...document.querySelectorAll('#keys button')].find((k) => k.textContent === 'Back').getBoundingClientRect();
      return [b.left + b.width / 2, b.top + b.height / 2];
    });
    await touch(page, x, y, 90);
  },
};

test('Esc, the right button or the strip\'s Esc during a stalled load: the issue menu at once', async () => {
  network.trouble = { 'QEX-2.TXT': { stall: true } };
  for (const [how, give] of Object.entries(GIVE_UP)) {
    const page = await atIssueMenu(how.includes('strip') ? PHONE : undefined);
    await press(page, 'ArrowDown');
    await press(page, 'Enter');
    await page.waitForFunction(() => quillory.rowText(24).trim() === 'Loading QEX-2.TXT ...', { polling: 20 });
    await pause(700);
    await give(page);
    await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu') && !q.screenText().includes('Loading'),
                  null, 1000);
    // Past the page's own time limit: no message, no end; the menu still answers.
    await pause(FETCH_TIMEOUT_MS + 500);
    await waitIdle(page, issueMenu);
    assert.doesNotMatch((await rows(page)).join('\n'), /could not be loaded|Press any key/, how);
    await press(page, 'ArrowDown');
    await press(page, 'Enter');
    await waitIdle(page, (q) => q.rowText(0).trim() === 'Quillory #3', null, 5000);
    assert.equal(await page.evaluate(() => quillory.state), 'running', how);
    assert.deepEqual(page.errors, [], how);
    await page.close();
  }
});

test('Esc or the right button during a stalled search stops it: the lines found so far, or the issue menu', async () => {
  const cases = [
    // stalled issue, how, what comes back
    ['QEX-2.TXT', 'Esc', /Search stopped - \d+ lines found so far/],
    ['QEX-2.TXT', 'the right button', /Search stopped - \d+ lines found so far/],
    ['QEX-2.TXT', "the strip's Esc", /Search stopped - \d+ lines found so far/],
    ['QEX-1.TXT', 'Esc', null],
  ];
  for (const [stalled, how, stopped] of cases) {
    network.trouble = { [stalled]: { stall: true } };
    const page = await atIssueMenu(how.includes('strip') ? PHONE : undefined);
    await press(page, 'F3');
    await waitIdle(page, (q) => q.screenText().includes('Find:'));
    await page.keyboard.type('the', { delay: 40 });
    await press(page, 'Enter');
    await page.waitForFunction(() => quillory.screenText().includes('Loading QEX-'), { polling: 20 });
    await GIVE_UP[how](page);
    if (stopped) {
      await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold "the"'), null, 1000);
      assert.match((await rows(page))[22], stopped, `${stalled}, ${how}`);
    } else {
      await waitIdle(page, issueMenu, null, 1000);
      assert.doesNotMatch((await rows(page)).join('\n'), /found in no issue/);
    }
    await page.close();
  }
});

test('the search says which issues it could not read, online and offline', async () => {
  network.trouble = { 'QEX-2.TXT': { stall: true }, 'QEX-7.TXT': { status: 500 } };
  let page = await atIssueMenu();
  await press(page, 'F3');
  await waitIdle(page, (q) => q.screenText().includes('Find:'));
  await page.keyboard.type('the', { delay: 40 });
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold "the"'), null, 20000);
  assert.match((await rows(page))[22], / \d+ lines found - Issues 2 and 7 could not be read /);
  await page.close();

  // Offline after a visit that read issue 1: every other issue is unknown to the page.
  network.trouble = {};
  page = await atIssueMenu();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await page.waitForFunction(async () => {
    const name = (await caches.keys()).find((k) => k.startsWith('quillory-'));
    return name && (await (await caches.open(name)).match('QEX-1.TXT')) !== undefined;
  }, { polling: 50, timeout: 10000 });
  // Only issue 1 kept, whatever the tests before kept.
  await page.evaluate(async () => {
    const cache = await caches.open((await caches.keys()).find((k) => k.startsWith('quillory-')));
    for (const request of await cache.keys()) {
      if (/QEX-([2-9]|\d\d)\.TXT$/.test(request.url)) await cache.delete(request);
    }
  });
  await press(page, 'Escape');
  await waitIdle(page, issueMenu);
  network.cut = true;
  try {
    await page.reload();
    await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
    await press(page, 'Home');
    await waitIdle(page, issueMenu);
    await press(page, 'F3');
    await waitIdle(page, (q) => q.screenText().includes('Find:'));
    await page.keyboard.type('the', { delay: 40 });
    await press(page, 'Enter');
    await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold "the"'), null, 20000);
    assert.match((await rows(page))[22], / \d+ lines found - Issues 2-22 could not be read /);
  } finally {
    network.cut = false;
  }
  await page.close();
});

test('after one visit, a network that accepts and never answers still gives the first screen', async () => {
  network.trouble = {};
  server.releaseStalled();
  const page = await open(browser, `${origin}/index.html`);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  network.hang = true;
  try {
    const started = Date.now();
    page.reload().catch(() => {});
    await page.waitForFunction(() => window.quillory && quillory.waiting &&
                               quillory.rowText(24).includes('Press any key when ready'), { polling: 20, timeout: 5000 });
    assert.ok(Date.now() - started < 5000);
  } finally {
    network.hang = false;
  }
  await page.close();
});

test('a line past the end shows the last page, and the address names its top line', async () => {
  server.releaseStalled();
  const lines = fs.readFileSync(path.join(EXAMPLES, 'QEX-2.TXT'), 'latin1').replace(/\r\n$/, '').split('\r\n');
  const top = lines.length - 20;
  for (const line of [99999, 65535, lines.length + 1]) {
    const page = await open(browser, `${origin}/index.html#issue=2&line=${line}`);
    await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
    await press(page, 'Space');
    await waitIdle(page, viewer);
    await page.waitForFunction((top) => location.hash === `#issue=2&line=${top}`, { polling: 20, timeout: 3000 }, top)
      .catch(() => {});
    assert.equal(await page.evaluate(() => location.hash), `#issue=2&line=${top}`, `line=${line}`);
    assert.equal((await rows(page))[2].slice(2, 78).trim(), lines[top - 1].trim(), `line=${line}`);
    await page.close();
  }
});
