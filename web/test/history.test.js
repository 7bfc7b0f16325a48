// Back and Forward walk true: a table of walks, each from a start reached as a person
// reaches it, then Back and Forward one at a time, each landing on the screen and the
// address the user had there, and the history never growing or shrinking on the way.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { start, openReader, waitIdle, rows, press, issueMenu, articleMenu, viewer } = require('./page');

let browser, server, origin;
before(async () => ({ browser, server, origin } = await start()));
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const keys = async (page, ...names) => { for (const name of names) await press(page, name); };
const viewing = (q, t) => q.rowText(24).includes('Esc/right mouse button to exit') && q.rowText(2).includes(t);
const listed = (q) => q.rowText(0).includes('Lines that hold');

// Where a walk lands: the screen as a test of window.quillory, its argument, the address.
const ISSUES = [issueMenu, null, /^#?$/];
const ARTICLES_2 = [articleMenu, 2, /^#issue=2$/];
const VIEWER_2 = [viewer, null, /^#issue=2&line=\d+$/];
const ARTICLE_1 = [viewing, '~ A Word Before the Tips', /^#issue=2&line=8$/];
const ARTICLE_2 = [viewing, '~ Batch Files That Ask', /^#issue=2&line=14$/];
const FOUND = [listed, null, /^#?$/];

// Up to the issue menu (Home ends the opening screen), then issue 2's article menu.
async function toArticles2(page) {
  await keys(page, 'Home');
  await waitIdle(page, issueMenu);
  await keys(page, 'ArrowDown', 'Enter');
  await waitIdle(page, articleMenu, 2);
}

const WALKS = [
  {
    name: 'a reload in the viewer keeps the entries before it',
    async start(page) {
      await toArticles2(page);
      await keys(page, 'Enter');
      await waitIdle(page, viewer);
      await keys(page, 'ArrowDown');
      await Promise.all([page.waitForNavigation(), page.reload()]);
      await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
      await keys(page, 'Space');
      await waitIdle(page, viewer);
    },
    steps: [['back', ARTICLES_2], ['back', ISSUES], ['forward', ARTICLES_2], ['forward', VIEWER_2],
            ['back', ARTICLES_2]],
  },
  {
    name: 'Back with the Find prompt open leaves the viewer',
    async start(page) {
      await toArticles2(page);
      await keys(page, 'Enter');
      await waitIdle(page, viewer);
      await keys(page, 'Slash');
      await waitIdle(page, (q) => q.screenText().includes('Find:'));
    },
    steps: [['back', ARTICLES_2], ['forward', ARTICLE_1]],
  },
  {
    name: 'Back over a popup that takes a key of its own',
    async start(page) {
      await toArticles2(page);
      await keys(page, 'Enter');
      await waitIdle(page, viewer);
      await keys(page, 'Slash');
      await waitIdle(page, (q) => q.screenText().includes('Find:'));
      await page.keyboard.type('zqzq', { delay: 40 });
      await keys(page, 'Enter');
      await waitIdle(page, (q) => q.screenText().includes('"zqzq" not found'));
    },
    steps: [['back', ARTICLES_2], ['back', ISSUES], ['forward', ARTICLES_2]],
  },
  {
    name: 'Back twice from the second article and Forward twice opens the second article',
    async start(page) {
      await toArticles2(page);
      await keys(page, 'Enter');
      await waitIdle(page, viewer);
      await keys(page, 'Escape');
      await waitIdle(page, articleMenu, 2);
      await keys(page, 'ArrowDown', 'Enter');
      await waitIdle(page, viewing, ARTICLE_2[1]);
    },
    steps: [['back', ARTICLES_2], ['back', ISSUES], ['forward', ARTICLES_2], ['forward', ARTICLE_2]],
  },
  {
    name: 'a result of the search across issues, and the list it came from',
    async start(page) {
      await keys(page, 'Home');
      await waitIdle(page, issueMenu);
      await keys(page, 'F3');
      await waitIdle(page, (q) => q.screenText().includes('Find:'));
      await page.keyboard.type('batch', { delay: 40 });
      await keys(page, 'Enter');
      await waitIdle(page, listed, null, 20000);
      await keys(page, 'Enter');
      await waitIdle(page, viewer);
    },
    // The list comes only from a search typed again: Forward from the issue menu stays.
    steps: [['back', FOUND], ['forward', [viewer, null, /^#issue=\d+&line=\d+$/]], ['back', FOUND],
            ['back', ISSUES], ['forward', ISSUES]],
  },
];

const hash = (page) => page.evaluate(() => location.hash);

for (const walk of WALKS) {
  test(`history: ${walk.name}`, async () => {
    const page = await openReader(browser, `${origin}/index.html`);
    await walk.start(page);
    const length = await page.evaluate(() => history.length);
    for (const [way, [screen, arg, address]] of walk.steps) {
      if (way === 'back') await page.goBack();
      else await page.goForward();
      await waitIdle(page, screen, arg);
      // A moment for a key too many to show.
      await new Promise((resolve) => setTimeout(resolve, 300));
      await waitIdle(page, screen, arg);
      await page.waitForFunction((source) => new RegExp(source).test(location.hash), { polling: 20, timeout: 3000 },
                                 address.source).catch(() => {});
      assert.match(await hash(page), address, `${way}: the address`);
      assert.equal(await page.evaluate(() => history.length), length, `${way}: the history's length`);
    }
    assert.equal(await page.evaluate(() => quillory.state), 'running');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// Out of the page and back into it: the entries are still ours, and Forward goes on
// to the screen the user had there, not to a screen never visited.
test('history: Back out of the page and Forward into it again, after a reload', async () => {
  const page = await openReader(browser, `${origin}/index.html`);
  await WALKS[0].start(page);
  const length = await page.evaluate(() => history.length);
  await page.goBack();
  await waitIdle(page, articleMenu, 2);
  await page.goBack();
  await waitIdle(page, issueMenu);
  await page.goBack();
  assert.equal(page.url(), 'about:blank');
  await page.goForward();
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready') || q.rowText(0).includes('Selection Menu'));
  if (await page.evaluate(() => quillory.rowText(24).includes('Press any key when ready'))) await keys(page, 'Space');
  await waitIdle(page, issueMenu);
  await page.goForward();
  await waitIdle(page, articleMenu, 2);
  assert.match(await hash(page), /^#issue=2$/);
  await page.goForward();
  await waitIdle(page, viewer);
  assert.equal(await page.evaluate(() => history.length), length);
  assert.deepEqual(page.errors, []);
  await page.close();
});
