const { start, openReader, waitIdle, press, cellCentre } = require('./page');
(async () => {
  const { browser, server, origin } = await start();
  try {
    const page = await openReader(browser, `${origin}/index.html`, { width: 800, height: 500 });
    await press(page, 'Enter');
    await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
    for (const col of [10, 27, 35, 38, 45]) {
      const [x, y] = await cellCentre(page, col, 6);
      console.log(col, await page.evaluate((x, y) => { document.getElementById('text').classList.add('selecting'); const p = document.caretPositionFromPoint ? document.caretPositionFromPoint(x, y) : null; const r = document.caretRangeFromPoint(x, y); return [p && p.offset, r && r.startOffset, r && r.startContainer.textContent]; }, x - 2, y));
    }
    console.log(await page.evaluate(() => document.querySelectorAll('#text .row')[5].outerHTML));
  } finally { await browser.close(); server.close(); }
})();
