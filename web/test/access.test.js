// The page for everyone, in headless chromium: the screen's text over the canvas,
// selecting and copying it, the browser's find, what a screen reader is given, and
// the keys the reader leaves to the browser.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const { start, openReader, waitIdle, rows, press, cellCentre, pause, issueMenu, articleMenu, viewer } = require('./page');

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let browser, server, origin;
before(async () => ({ browser, server, origin } = await start()));
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const open = (viewport) => openReader(browser, `${origin}/index.html`, viewport);

// Each cell's box as the text layer lays its glyph out, against the canvas's cell.
async function misplacedCells(page, cells) {
  return page.evaluate((cells) => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const w = box.width / 80, h = box.height / 25;
    const rows = document.querySelectorAll('#text .row');
    const wrong = [];
    for (const [column, row] of cells) {
      const node = rows[row].firstChild;
      if (!node || node.length <= column) continue;
      const range = document.createRange();
      range.setStart(node, column);
      range.setEnd(node, column + 1);
      const r = range.getBoundingClientRect();
      const left = box.left + column * w, top = box.top + row * h;
      if (Math.abs(r.left - left) > 1 || Math.abs(r.right - (left + w)) > 1 || r.top < top - 1 || r.bottom > top + h + 1) {
        wrong.push({ column, row, got: [r.left, r.right, r.top, r.bottom], cell: [left, left + w, top, top + h] });
      }
    }
    return wrong;
  }, cells);
}

test('the screen as text: each row over its cells, glyph for glyph, at any scale', async () => {
  const cells = [];
  for (const row of [0, 4, 12, 24]) for (const column of [0, 1, 39, 40, 78, 79]) cells.push([column, row]);
  for (const viewport of [{ width: 800, height: 500 }, { width: 1700, height: 1000 },
                          { width: 1000, height: 600, deviceScaleFactor: 1.5 }, { width: 390, height: 700 }]) {
    const page = await open(viewport);
    await press(page, 'Enter');
    await waitIdle(page, articleMenu, 1);
    await press(page, 'Enter');
    await waitIdle(page, viewer);
    const text = await page.$eval('#text', (layer) => [...layer.querySelectorAll('.row')].map((r) => r.textContent));
    assert.deepEqual(text, (await rows(page)).map((r) => r.replace(/ +$/, '')), JSON.stringify(viewport));
    assert.deepEqual(await misplacedCells(page, cells), [], JSON.stringify(viewport));
    // The canvas shows through: the layer's glyphs are drawn in no colour.
    assert.equal(await page.$eval('#text', (e) => getComputedStyle(e).color), 'rgba(0, 0, 0, 0)');
    await page.close();
  }
});

// A drag from one cell to another, the mouse held as a person holds it.
async function drag(page, from, to, shift) {
  if (shift) await page.keyboard.down('Shift');
  const [x1, y1] = await cellCentre(page, ...from);
  const [x2, y2] = await cellCentre(page, ...to);
  await page.mouse.move(x1 - 2, y1);
  await page.mouse.down();
  await pause(80);
  await page.mouse.move((x1 + x2) / 2, (y1 + y2) / 2, { steps: 4 });
  await page.mouse.move(x2 - 2, y2, { steps: 4 });
  await pause(80);
  await page.mouse.up();
  if (shift) await page.keyboard.up('Shift');
  await pause(50);
}

test('a Shift-drag selects rows and copies them with their line breaks; the reader hears none of it', async () => {
  const page = await open();
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  const menu = await rows(page);
  // Over the menu's entries: a selection, and the bar stays where it was.
  await drag(page, [27, 6], [40, 8], true);
  await pause(150);
  assert.deepEqual(await rows(page), menu, 'the reader saw no click');
  const expected = [menu[5].slice(26), menu[6], menu[7].slice(0, 39)].map((r) => r.replace(/ +$/, '')).join('\n');
  assert.equal(await page.evaluate(() => String(getSelection())), expected);
  // Copying gives the same text, line breaks and all.
  const copied = await page.evaluate(() => {
    let text = null;
    document.addEventListener('copy', (e) => { text = String(getSelection()); }, { once: true });
    document.execCommand('copy');
    return text;
  });
  assert.equal(copied, expected);
  const prevented = await page.evaluate(() => !document.dispatchEvent(new KeyboardEvent('keydown',
    { key: 'c', code: 'KeyC', ctrlKey: true, bubbles: true, cancelable: true })));
  assert.equal(prevented, false, 'Ctrl-C with a selection is the browser\'s');

  // Without Shift the same press is the reader's click: the bar goes to the entry, the
  // selection goes.
  await drag(page, [30, 6], [30, 6], false);
  await waitIdle(page, (q) => q.attribute(27, 5) === 0x4F);
  assert.equal(await page.evaluate(() => String(getSelection())), '');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// In the viewer, where a still finger on the text does nothing (in a menu it opens the
// entry under it, as a still mouse button does).
test('on a touch screen a finger held and drawn along selects the text between; a tap is still a click', async () => {
  const page = await open({ width: 800, height: 500, hasTouch: true, isMobile: true });
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  const page1 = await rows(page);
  const [x, y] = await cellCentre(page, 30, 6);
  const [toX] = await cellCentre(page, 45, 6);
  await page.touchscreen.touchStart(x, y);
  await pause(800);
  await page.touchscreen.touchMove(toX, y);
  await pause(50);
  await page.touchscreen.touchEnd();
  await pause(100);
  // About columns 30 to 45 of row 6, whichever side of a cell's middle the ends fall.
  const selected = await page.evaluate(() => String(getSelection()));
  assert.ok(page1[5].includes(selected) && selected.length >= 14 && selected.length <= 16,
            `"${selected}" from "${page1[5]}"`);
  assert.ok(selected.includes(page1[5].slice(30, 44)), selected);
  await waitIdle(page, viewer);
  assert.deepEqual(await rows(page), page1, 'the reader took no click, nor the right button');
  // The next touch lets the selection go; the tap after it is the reader's click,
  // which on the frame's down arrow scrolls a line.
  await page.touchscreen.tap(x, y);
  assert.equal(await page.evaluate(() => String(getSelection())), '');
  await pause(300);
  await page.touchscreen.tap(...(await cellCentre(page, 79, 24)));
  await waitIdle(page, (q, first) => q.rowText(2) !== first, page1[2]);
  assert.equal((await rows(page))[2], page1[3]);
  await page.close();
});

test("the browser's find finds the screen's words; Tab and the browser's keys are left to it", async () => {
  const page = await open();
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  const word = (await rows(page))[5].trim().split(/\s+/).find((w) => /^[A-Za-z]{6,}$/.test(w));
  assert.ok(word, 'a word on the page');
  assert.equal(await page.evaluate((w) => window.find(w), word), true, word);
  assert.equal(await page.evaluate(() => window.find('xylophonequartz')), false);
  await page.evaluate(() => getSelection().removeAllRanges());

  const given = [
    ['Tab', 'Tab', {}], ['Tab', 'Tab', { shiftKey: true }], ['F5', 'F5', {}], ['F6', 'F6', {}],
    ['F11', 'F11', {}], ['F12', 'F12', {}], ['l', 'KeyL', { ctrlKey: true }], ['d', 'KeyD', { altKey: true }],
    ['f', 'KeyF', { ctrlKey: true }], ['-', 'Minus', { ctrlKey: true }], ['=', 'Equal', { ctrlKey: true }],
    ['+', 'Equal', { ctrlKey: true, shiftKey: true }], ['0', 'Digit0', { ctrlKey: true }],
  ];
  for (const [key, code, modifiers] of given) {
    const prevented = await page.evaluate((key, code, modifiers) => !document.dispatchEvent(
      new KeyboardEvent('keydown', { key, code, ...modifiers, bubbles: true, cancelable: true })), key, code, modifiers);
    assert.equal(prevented, false, `${JSON.stringify(modifiers)} ${key} left to the browser`);
  }
  const screen = await rows(page);
  await press(page, 'Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab leaves the canvas');
  assert.deepEqual(await rows(page), screen, 'the reader took no Tab');
  await page.focus('#screen');
  await press(page, 'ArrowDown');
  await waitIdle(page, (q, first) => q.rowText(2) !== first, screen[2]);
  await page.close();
});

// Every name and role in the accessibility tree, flattened.
async function accessible(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const found = [];
  (function walk(node) {
    if (!node) return;
    found.push({ role: node.role, name: node.name || '' });
    for (const child of node.children || []) walk(child);
  })(tree);
  return found;
}

test('the accessibility tree names the canvas and holds the bar\'s entry and the viewer\'s lines', async () => {
  const page = await open();
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => q.attribute(20, 3) !== 0x4F);
  let tree = await accessible(page);
  assert.ok(tree.some((n) => n.role === 'application' && n.name === 'Quillory reader'), 'the canvas has a role and a name');
  const bar = await page.evaluate(() => quillory.rowText(3).slice(26, 54).trim());
  assert.ok(tree.some((n) => n.name.includes(bar)), `the bar's entry "${bar}"`);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  tree = await accessible(page);
  for (const row of (await rows(page)).slice(2, 23)) {
    const line = row.slice(2, 78).trim();
    if (line) assert.ok(tree.some((n) => n.name.includes(line)), `the line "${line}"`);
  }
  await page.close();
});

test('the live region says the bar\'s entry, a popup\'s message, the first line after a scroll and a search\'s count', async () => {
  const page = await open();
  const said = () => page.evaluate(() => quillory.said.slice());
  const last = async () => (await said()).pop();
  assert.equal(await page.$eval('#announce', (e) => e.getAttribute('aria-live')), 'polite');
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  assert.equal(await last(), 'Quillory #1');
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => q.said[q.said.length - 1] === 'Quillory #2');
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) await press(page, key);
  await waitIdle(page, (q) => q.screenText().includes('was not found'));
  assert.match(await last(), /^Quillory #4, file name QEX-4\.TXT was not found in the default directory\. .* Press any key\/mouse button to continue$/);
  assert.equal(await page.$eval('#announce', (e) => e.textContent), await last());
  await press(page, 'Space');
  await waitIdle(page, issueMenu);

  // Issue 1's first article, then a line down.
  for (const key of ['Home', 'Enter']) await press(page, key);
  await waitIdle(page, articleMenu, 1);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  await press(page, 'ArrowDown');
  const first = (await rows(page))[2].slice(2, 78).trim() || 'blank line';
  await waitIdle(page, (q, first) => q.said[q.said.length - 1] === first, first);

  // A search of every issue from the issue menu: its prompt, then the count.
  for (const key of ['Escape', 'Escape']) await press(page, key);
  await waitIdle(page, issueMenu);
  await press(page, 'F3');
  await waitIdle(page, (q) => q.said.some((s) => /find/i.test(s)));
  for (const ch of 'modem') await press(page, ch);
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold'));
  const count = await page.evaluate(() => quillory.screenText().match(/\d+ lines? found/)[0]);
  assert.ok((await said()).includes(count), `"${count}" said`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

async function audit(page, where) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined'))) await page.evaluate(AXE);
  const result = await page.evaluate(() => axe.run(document));
  const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(bad.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`), [], where);
}

test('axe-core finds nothing serious or critical on any screen', async () => {
  const page = await open();
  await audit(page, 'the opening screen');
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  await audit(page, 'the issue menu');
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await audit(page, 'the article menu');
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  await audit(page, 'the viewer');
  for (const key of ['Escape', 'Escape', 'End', 'Enter']) await press(page, key);
  await waitIdle(page, (q) => q.screenText().includes('was not found'));
  await audit(page, 'a popup');
  await page.close();
});
