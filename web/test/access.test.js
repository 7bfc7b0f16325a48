// The page for everyone, in headless chromium: the screen's text over the canvas,
// selecting and copying it, the browser's find, what a screen reader is given, and
// the keys the reader leaves to the browser.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { start, openReader, waitIdle, rows, press, cellCentre, pause, issueMenu, articleMenu, viewer, EXAMPLES } = require('./page');

const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

let browser, server, origin;
before(async () => ({ browser, server, origin } = await start()));
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

const open = (viewport) => openReader(browser, `${origin}/index.html`, viewport);

// Where the text layer lays out the first and last glyph of each row's text, against
// the canvas's cells of those characters on the screen.
async function misplacedGlyphs(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const w = box.width / 80, h = box.height / 25;
    const wrong = [];
    document.querySelectorAll('#text .row').forEach((rowElement, row) => {
      const node = rowElement.firstChild;
      if (!node || !node.length) return;
      const column = quillory.rowText(row).indexOf(node.textContent);
      if (column < 0) {
        wrong.push({ row, text: node.textContent, screen: quillory.rowText(row) });
        return;
      }
      for (const k of [0, node.length - 1]) {
        const range = document.createRange();
        range.setStart(node, k);
        range.setEnd(node, k + 1);
        const r = range.getBoundingClientRect();
        const left = box.left + (column + k) * w, top = box.top + row * h;
        if (Math.abs(r.left - left) > 1 || Math.abs(r.right - (left + w)) > 1 || r.top < top - 1 || r.bottom > top + h + 1) {
          wrong.push({ row, column: column + k, got: [r.left, r.right, r.top, r.bottom], cell: [left, left + w, top, top + h] });
        }
      }
    });
    return wrong;
  });
}

const DRAWING = /[\u2500-\u259F]/;

test('the screen as text: each row\'s words over their cells, glyph for glyph, at any scale, without frames', async () => {
  for (const viewport of [{ width: 800, height: 500 }, { width: 1700, height: 1000 },
                          { width: 1000, height: 600, deviceScaleFactor: 1.5 }, { width: 390, height: 700 }]) {
    const page = await open(viewport);
    await press(page, 'Enter');
    await waitIdle(page, articleMenu, 1);
    assert.deepEqual(await misplacedGlyphs(page), [], `the article menu at ${JSON.stringify(viewport)}`);
    await press(page, 'Enter');
    await waitIdle(page, viewer);
    const text = await page.$eval('#text', (layer) => [...layer.querySelectorAll('.row')].map((r) => r.textContent));
    const screen = await rows(page);
    // The page's lines as the article has them, after the line store's two blanks.
    assert.deepEqual(text.slice(2, 23), screen.slice(2, 23).map((r) => r.slice(4, 78).replace(/ +$/, '')));
    assert.ok(!text.some((t) => DRAWING.test(t)), text.join('\n'));
    assert.deepEqual(await misplacedGlyphs(page), [], `the viewer at ${JSON.stringify(viewport)}`);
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

const copy = (page) => page.evaluate(() => {
  let text = null;
  document.addEventListener('copy', () => { text = String(getSelection()); }, { once: true });
  document.execCommand('copy');
  return text;
});

test('copying a paragraph of the viewer gives the article\'s lines; Ctrl-A selects the screen\'s text alone', async () => {
  const page = await open();
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  // The editor's first paragraph: lines 9 to 13 of the issue, rows 5 to 9 of the screen.
  const lines = fs.readFileSync(path.join(EXAMPLES, 'QEX-1.TXT'), 'latin1').split('\r\n').slice(8, 13);
  const screen = await rows(page);
  assert.equal(screen[4].slice(4, 78).trim(), lines[0].trim());
  const last = lines[4].length;
  await drag(page, [8, 5], [5 + last + 1, 9], true);
  const expected = [lines[0].trimStart(), ...lines.slice(1)].join('\n');
  assert.equal(await page.evaluate(() => String(getSelection())), expected);
  assert.equal(await copy(page), expected);
  assert.deepEqual(await rows(page), screen, 'the reader saw no click');

  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  const all = await page.evaluate(() => String(getSelection()));
  const page21 = screen.slice(2, 23).map((r) => r.slice(4, 78).replace(/ +$/, '')).join('\n');
  assert.equal(all.trim(), page21.trim(), 'in the viewer Ctrl-A is its page');
  await press(page, 'Escape');
  await waitIdle(page, articleMenu, 1);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  const menu = await page.evaluate(() => String(getSelection()));
  assert.ok(menu.includes("From the Editor's Desk") && menu.includes('Select article/review you want to view'), menu);
  for (const hidden of ['disk magazine reader', 'Hold Shift and drag', 'Turn the phone']) {
    assert.ok(!menu.includes(hidden), `"${hidden}" is not the screen's`);
  }
  assert.ok(!DRAWING.test(menu), menu);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a Shift-drag over a menu selects its entries, not its frame; a plain drag is the reader\'s click', async () => {
  const page = await open();
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  const menu = await rows(page);
  await drag(page, [27, 6], [60, 8], true);
  await pause(150);
  assert.deepEqual(await rows(page), menu, 'the reader saw no click');
  // From column 27 inside the first entry to past the end of the third.
  const expected = [menu[5].slice(26), menu[6], menu[7]].map((r) => r.replace(/[│░]/g, '').trim()).join('\n');
  assert.equal(await page.evaluate(() => String(getSelection())), expected);
  assert.equal(await copy(page), expected);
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

test('on a touch screen a finger held and drawn along selects the text between; a tap is still a click', async () => {
  const page = await open({ width: 800, height: 500, hasTouch: true, isMobile: true });
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  const menu = await rows(page);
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
  assert.ok(menu[5].includes(selected) && selected.length >= 14 && selected.length <= 16,
            `"${selected}" from "${menu[5]}"`);
  assert.ok(selected.includes(menu[5].slice(30, 44)), selected);
  assert.deepEqual(await rows(page), menu, 'the reader took no click, nor the right button');
  // The next touch lets the selection go; the tap after it is the reader's click,
  // which gives the entry the bar.
  await page.touchscreen.tap(x, y);
  assert.equal(await page.evaluate(() => String(getSelection())), '');
  await pause(300);
  await page.touchscreen.tap(x, y);
  await waitIdle(page, (q) => q.attribute(27, 5) === 0x4F);   // beside the pointer's cell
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
