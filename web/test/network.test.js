// The page on real networks: the first screen waits for no issue, an issue comes when
// it is opened, a slow or failing server is named as such and the reader goes on.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { serve, siteFolder } = require('./server');
const { launch, open, waitIdle, rows, press, pause } = require('./page');

const TROUBLE = {
  'QEX-2.TXT': { stall: true },
  'QEX-3.TXT': { status: 500 },
  'QEX-5.TXT': { status: 403 },
  'QEX-1.TXT': { drop: true },
};

let browser, plain, troubled;

before(async () => {
  plain = await serve(siteFolder());
  troubled = await serve(siteFolder(), { trouble: (name) => TROUBLE[name] || null });
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  for (const server of [plain, troubled]) if (server) server.closeAll();
});

const url = (server) => `http://127.0.0.1:${server.address().port}/index.html`;
const shortTimeout = () => { window.quilloryOptions = { fetchTimeoutMs: 1500 }; };

// Opens issue n from the issue menu (the opening screen ended already).
async function openIssue(page, n) {
  await press(page, 'Home');
  for (let i = 1; i < n; i++) await press(page, 'ArrowDown');
  await press(page, 'Enter');
}

test('a normal visit: no issue before the first screen, each one when opened, no request fails', async () => {
  const page = await open(browser, url(plain));
  const asked = [];
  page.on('request', (request) => asked.push(new URL(request.url()).pathname));
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  assert.deepEqual(asked.filter((p) => p.endsWith('.TXT')), [], 'no issue asked for before the first screen');
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  assert.deepEqual(asked.filter((p) => p.endsWith('.TXT')), ['/QEX-1.TXT']);
  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  await openIssue(page, 1);   // kept: not asked for again
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  await openIssue(page, 2);
  await waitIdle(page, (q) => q.rowText(24).includes('Select article') && q.rowText(0).includes('#2'));
  assert.deepEqual(asked.filter((p) => p.endsWith('.TXT')), ['/QEX-1.TXT', '/QEX-2.TXT']);
  assert.deepEqual(page.failed, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the search across issues fetches each one not yet opened, once', async () => {
  const page = await open(browser, url(plain));
  const asked = [];
  page.on('request', (request) => asked.push(new URL(request.url()).pathname));
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  await press(page, 'F3');
  await waitIdle(page, (q) => q.screenText().includes('Find:'));
  await page.keyboard.type('board', { delay: 40 });
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold "board"'), null, 20000);
  const list = (await rows(page)).join('\n');
  assert.match(list, / 17 lines found /);
  for (const n of [1, 2, 3, 5]) assert.match(list, new RegExp(`Quillory #${n} ─`), `issue ${n} searched`);
  const issues = asked.filter((p) => p.endsWith('.TXT'));
  assert.equal(issues.length, 22, 'each issue asked for once');
  assert.equal(new Set(issues).size, 22);
  await page.close();
});

test('a stalled, failing or dropped issue request: the first screen as ever, then a message naming the cause', async () => {
  const page = await open(browser, url(troubled), { width: 800, height: 500 }, shortTimeout);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Space');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  const cases = [
    // issue, the line that names the cause, a loading line first
    [2, 'could not be loaded: the request timed out.', true],
    [3, 'could not be loaded: the server answered HTTP 500.', false],
    [5, 'could not be loaded: the server answered HTTP 403.', false],
    [1, 'could not be loaded: no connection to the server.', false],
    [4, 'was not found in the default directory.', false],
  ];
  for (const [issue, cause, slow] of cases) {
    await openIssue(page, issue);
    if (slow) {
      await page.waitForFunction(() => quillory.rowText(24).trim() === 'Loading QEX-2.TXT ...', { polling: 20 });
      assert.equal(await page.$eval('#status', (e) => e.textContent), 'Loading QEX-2.TXT …');
    }
    await waitIdle(page, (q) => q.rowText(14).includes('Press any key/mouse button to continue'), null, 10000);
    const text = (await rows(page)).map((r) => r.slice(11, 68).trim());
    assert.equal(text[9], `Quillory #${issue}, file name QEX-${issue}.TXT`);
    assert.equal(text[10], cause, `issue ${issue}`);
    await press(page, 'Space');
    await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu') && !q.screenText().includes('Press any key'));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
