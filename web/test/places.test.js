// Places as addresses in headless chromium: the address and title of each screen,
// Back and Forward as Esc and Enter, and links that open a place as walking there.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { start, openReader, waitIdle, rows, press, issueMenu, articleMenu, viewer, EXAMPLES } = require('./page');

let browser, server, origin;
before(async () => ({ browser, server, origin } = await start()));
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const where = (page) => page.evaluate(() => [location.hash || '#', document.title]);
const historyLength = (page) => page.evaluate(() => history.length);
// The entry under the bar, as the live region last said it.
// The entry under the bar: the selected option of the screen's text.
const barEntry = (page) => page.evaluate(() => document.querySelector('#text [aria-selected=true]').textContent);

test('each screen is a place: Back is Esc, Forward goes again, Esc typed steps the history back', async () => {
  const page = await openReader(browser, `${origin}/index.html`);
  const start = await historyLength(page);
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  assert.deepEqual(await where(page), ['#', 'Quillory']);
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 2);
  assert.deepEqual(await where(page), ['#issue=2', 'Quillory #2']);
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => q.said.length > 0);
  const title = await barEntry(page);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  const [hash] = await where(page);
  assert.match(hash, /^#issue=2&line=\d+$/);
  assert.deepEqual(await where(page), [hash, `Quillory #2 \u2014 ${title}`]);
  assert.equal(await historyLength(page), start + 2);
  // Scrolling rewrites the viewer's address; it adds no entry.
  await press(page, 'ArrowDown');
  const line = Number(hash.split('=').pop()) + 1;
  await page.waitForFunction((l) => location.hash.endsWith(`line=${l}`), {}, line);
  assert.equal(await historyLength(page), start + 2);
  const scrolled = await rows(page);

  await page.goBack();
  await waitIdle(page, articleMenu, 2);
  assert.equal(await barEntry(page), title, 'the bar on the article read');
  assert.deepEqual(await where(page), ['#issue=2', 'Quillory #2']);
  // Forward is Enter on that bar: the same article again, from its start.
  await page.goForward();
  await waitIdle(page, viewer);
  assert.deepEqual(await where(page), [hash, `Quillory #2 \u2014 ${title}`]);
  assert.notDeepEqual(await rows(page), scrolled);
  await page.goBack();
  await waitIdle(page, articleMenu, 2);
  await page.goBack();
  await waitIdle(page, issueMenu);
  assert.deepEqual(await where(page), ['#', 'Quillory']);
  // Two steps forward: the issue under the bar, then its article menu's first entry,
  // as the article menu of an issue opened again always opens on its first entry.
  await page.goForward();
  await waitIdle(page, articleMenu, 2);
  assert.deepEqual(await where(page), ['#issue=2', 'Quillory #2']);
  await page.goForward();
  await waitIdle(page, viewer);
  assert.match((await where(page))[0], /^#issue=2&line=\d+$/);
  assert.equal(await historyLength(page), start + 2);

  // Esc typed in the viewer is a step back in the history too: Forward goes again.
  await press(page, 'Escape');
  await waitIdle(page, articleMenu, 2);
  await page.waitForFunction(() => location.hash === '#issue=2');
  await page.goForward();
  await waitIdle(page, viewer);
  assert.equal(await historyLength(page), start + 2);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The screen a person reaches by pressing `keys` after the opening screen.
// Each key is a name, or [name, modifiers].
async function walked(keys) {
  const page = await openReader(browser, `${origin}/index.html`);
  for (const key of ['Home', ...keys]) await (Array.isArray(key) ? press(page, ...key) : press(page, key));
  await waitIdle(page, () => true);
  await new Promise((r) => setTimeout(r, 300));
  await waitIdle(page, () => true);
  const screen = await rows(page);
  await page.close();
  return screen;
}

async function linked(hash) {
  const page = await openReader(browser, `${origin}/index.html${hash}`);
  await press(page, 'Space');   // the opening screen's key; the place follows
  await new Promise((r) => setTimeout(r, 300));
  await waitIdle(page, () => true);
  return page;
}

test('a link opens its place after the opening screen, exactly as walking there', async () => {
  const lines = fs.readFileSync(path.join(EXAMPLES, 'QEX-1.TXT'), 'latin1').split('\r\n');
  const titles = lines.map((l, i) => [l, i + 1]).filter(([l]) => l.startsWith('~') || l.startsWith('^'));
  // A line inside the second article, a few lines down from its start.
  const line = titles[1][1] + 5;
  let page = await linked(`#issue=1&line=${line}`);
  assert.equal((await rows(page))[2].slice(2, 78).trim(), lines[line - 1].trim());
  assert.deepEqual(await where(page), [`#issue=1&line=${line}`, `Quillory #1 \u2014 ${titles[1][0].slice(1).trim()}`]);
  const shown = await rows(page);
  // Back leaves it on the article menu with the bar on that article, as a walk would.
  await page.goBack();
  await waitIdle(page, articleMenu, 1);
  const menu = await rows(page);
  await page.close();
  assert.deepEqual(shown, await walked(['Enter', 'ArrowDown', 'Enter', ...Array(5).fill('ArrowDown')]));
  assert.deepEqual(menu, await walked(['Enter', 'ArrowDown', 'Enter', 'Escape']));

  // A line past the end: the last page, as Ctrl-PgDn in the last article shows it.
  page = await linked('#issue=1&line=60000');
  const last = await rows(page);
  await page.close();
  assert.deepEqual(last, await walked(['Enter', 'End', 'Enter', ['PageDown', ['Control']]]));

  // An issue the menu has not: the issue menu; a missing file: its message.
  page = await linked('#issue=30&line=5');
  assert.ok(await page.evaluate(() => quillory.rowText(0).includes('Quillory Selection Menu')));
  assert.deepEqual(await where(page), ['#', 'Quillory']);
  await page.close();
  page = await linked('#issue=4');
  assert.match((await rows(page))[9], /Quillory #4, file name QEX-4\.TXT/);
  await page.close();
  page = await linked('#issue=3');
  assert.deepEqual(await where(page), ['#issue=3', 'Quillory #3']);
  await page.close();
});

test('an address typed over the page opens its place afresh', async () => {
  const page = await openReader(browser, `${origin}/index.html`);
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  await Promise.all([page.waitForNavigation(), page.evaluate(() => { location.hash = '#issue=2'; })]);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Space');
  await waitIdle(page, articleMenu, 2);
  assert.deepEqual(await where(page), ['#issue=2', 'Quillory #2']);
  await page.close();
});
