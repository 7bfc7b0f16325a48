// The viewer's page moved sideways in the browser: an issue with a line wider than the
// page, Right and Left, and Shift with the wheel, each told by the page's rows and the
// frame's top line.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { serve, siteFolder } = require('./server');
const { launch, open, waitIdle, rows, press, cellCentre, pause } = require('./page');

// Issue 4, which the site does not publish, as an issue without index whose second
// line holds a word at column 102.
const WIDE = 'A magazine made for a wider screen\r\n' + '.'.repeat(100) + ' zebra crossing\r\n' +
             Array.from({ length: 30 }, (_, n) => `Filler line ${n + 1}.\r\n`).join('');

let browser, server;

before(async () => {
  server = await serve(siteFolder(), { trouble: (name) => (name === 'QEX-4.TXT' ? { body: WIDE } : null) });
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.closeAll();
});

const topLabel = (r) => (r.match(/►col \d+/) || ['at column 1'])[0];

test('Right, Left and Shift with the wheel move the viewer along its widest line', async () => {
  const page = await open(browser, `http://127.0.0.1:${server.address().port}/index.html`);
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Space');
  await waitIdle(page, (q) => q.rowText(0).includes('Quillory Selection Menu'));
  for (let i = 0; i < 3; i++) await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.screenText().includes('continue loading'));
  await press(page, 'Space');
  await waitIdle(page, (q) => q.rowText(2).includes('A magazine made for a wider screen'));
  assert.equal(topLabel((await rows(page))[1]), 'at column 1');

  await press(page, 'ArrowRight');
  await waitIdle(page, (q) => q.rowText(1).includes('►col 9'));
  assert.equal((await rows(page))[3].slice(2, 78), '  ' + '.'.repeat(74));
  await press(page, 'ArrowRight');
  await press(page, 'ArrowLeft');
  await waitIdle(page, (q) => q.rowText(1).includes('►col 9'));

  const [x, y] = await cellCentre(page, 40, 12);
  await page.mouse.move(x, y);
  await page.keyboard.down('Shift');
  await page.mouse.wheel({ deltaY: 100 });
  await waitIdle(page, (q) => q.rowText(1).includes('►col 17'));
  await pause(100);
  await page.mouse.wheel({ deltaY: -100 });
  await waitIdle(page, (q) => q.rowText(1).includes('►col 9'));
  await page.keyboard.up('Shift');
  await pause(100);
  await page.mouse.wheel({ deltaY: 100 });   // the wheel alone: a line down
  await waitIdle(page, (q) => q.rowText(2).slice(2, 78).trim() === '.'.repeat(74) && q.rowText(1).includes('►col 9'));
  assert.deepEqual(page.errors, []);
  await page.close();
});
