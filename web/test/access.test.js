// The page for everyone, in headless chromium: the screen's text over the canvas,
// selecting and copying it, the browser's find, what a screen reader is given, and
// the keys the reader leaves to the browser.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { start, openReader, waitIdle, rows, press, cellCentre, pause, touch, issueMenu, articleMenu, viewer, EXAMPLES } = require('./page');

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
      // The words on the screen, as they are or with the drawing around them blanked.
      const shown = quillory.rowText(row);
      let column = shown.indexOf(node.textContent);
      if (column < 0) column = shown.replace(/[\u2500-\u259F\u2191\u2193]/g, ' ').indexOf(node.textContent);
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
    assert.deepEqual(await misplacedGlyphs(page), [], `the opening screen at ${JSON.stringify(viewport)}`);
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

// Every node of the accessibility tree, flattened: role, name, selected.
async function accessible(page) {
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const found = [];
  (function walk(node) {
    if (!node) return;
    found.push({ role: node.role, name: node.name || '', selected: !!node.selected });
    for (const child of node.children || []) walk(child);
  })(tree);
  return found;
}

test('the accessibility tree: a listbox with the entry under the bar selected, the viewer\'s lines without frames', async () => {
  const page = await open();
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => q.attribute(27, 6) === 0x4F);
  let tree = await accessible(page);
  assert.ok(tree.some((n) => n.role === 'application' && n.name === 'Quillory reader'), 'the canvas has a role and a name');
  assert.ok(tree.some((n) => n.role === 'listbox' && n.name.startsWith('Quillory Selection Menu')), 'the menu is a listbox');
  const options = tree.filter((n) => n.role === 'option');
  assert.deepEqual(options.slice(0, 3).map((n) => n.name), ['Quillory #1', 'Quillory #2', 'Quillory #3']);
  assert.deepEqual(options.filter((n) => n.selected).map((n) => n.name), ['Quillory #2']);

  for (const key of ['ArrowUp', 'Enter']) await press(page, key);
  await waitIdle(page, articleMenu, 1);
  tree = await accessible(page);
  assert.deepEqual(tree.filter((n) => n.role === 'option' && n.selected).map((n) => n.name), ["From the Editor's Desk"]);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  tree = await accessible(page);
  assert.ok(!tree.some((n) => n.role === 'listbox'), 'no list in the viewer');
  const names = tree.map((n) => n.name).join('\n');
  for (const row of (await rows(page)).slice(2, 23)) {
    const line = row.slice(4, 78).trim();
    if (line) assert.ok(names.includes(line), `the line "${line}"`);
  }
  assert.ok(!DRAWING.test(tree.filter((n) => n.role === 'StaticText').map((n) => n.name).join('')), 'no frame glyphs');
  await page.close();
});

test('the live region says whole entries once: a tap, the mouse along the bar, Down, a scroll, a search', async () => {
  const page = await openReader(browser, `${origin}/index.html`, { width: 800, height: 500, hasTouch: true });
  const said = () => page.evaluate(() => quillory.said.slice());
  const saidSince = async (n) => (await said()).slice(n);
  assert.equal(await page.$eval('#announce', (e) => e.getAttribute('aria-live')), 'polite');
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  assert.equal((await said()).pop(), 'Quillory Selection Menu. Select the magazine you want to view. Quillory #1, 1 of 22');

  // A tap on Quillory #3.
  let n = (await said()).length;
  await touch(page, ...(await cellCentre(page, 40, 8)), 90);
  await waitIdle(page, (q) => q.attribute(27, 7) === 0x4F);
  await pause(200);
  assert.deepEqual(await saidSince(n), ['Quillory #3, 3 of 22']);
  // The mouse moved along the bar: the bar stays, nothing is said.
  n = (await said()).length;
  const [x0, y] = await cellCentre(page, 28, 8);
  const [x1] = await cellCentre(page, 52, 8);
  await page.mouse.move(x0, y);
  await page.mouse.move(x1, y, { steps: 12 });
  // Down with the pointer resting on the next entry.
  await page.mouse.move(x1, y + (await cellCentre(page, 1, 2))[1] - (await cellCentre(page, 1, 1))[1]);
  await pause(100);
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => q.attribute(27, 8) === 0x4F);
  await pause(200);
  assert.deepEqual(await saidSince(n), ['Quillory #4, 4 of 22']);

  // A missing issue's message.
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.screenText().includes('was not found'));
  assert.match((await said()).pop(), /^Quillory #4, file name QEX-4\.TXT was not found in the default directory\. .* Press any key\/mouse button to continue$/);
  await press(page, 'Home');
  await waitIdle(page, issueMenu);

  // The viewer: its name and first line, then each new top line.
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  assert.equal((await said()).pop(), "Quillory #1, From the Editor's Desk. ~ From the Editor's Desk");
  n = (await said()).length;
  await press(page, 'ArrowDown');
  await press(page, 'ArrowDown');
  await waitIdle(page, (q) => /^Every magazine/.test(q.said[q.said.length - 1]));
  assert.deepEqual(await saidSince(n), ['Blank line', 'Every magazine has to start somewhere, and this one started on a']);

  // A search of every issue from the issue menu: its prompt, then the list and its count.
  for (const key of ['Escape', 'Escape']) await press(page, key);
  await waitIdle(page, issueMenu);
  await press(page, 'F3');
  await waitIdle(page, (q) => q.said[q.said.length - 1] === 'Find: Enter to find - Esc to cancel');
  for (const ch of 'modem') await press(page, ch);
  n = (await said()).length;
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold'));
  const count = await page.evaluate(() => quillory.screenText().match(/\d+ lines? found/)[0]);
  const found = await saidSince(n);
  assert.equal(found.length, 1, JSON.stringify(found));
  assert.match(found[0], new RegExp(`^Lines that hold "modem"\\. Select the line you want to view\\. ${count}\\. Quillory #\\d+ ─ .*modem.*, 1 of \\d+$`, 'i'));
  assert.ok(!/░|│/.test(found[0]), found[0]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

async function audit(page, where) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined'))) await page.evaluate(AXE);
  const result = await page.evaluate(() => axe.run(document));
  const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  assert.deepEqual(bad.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target).join(', ')})`), [], where);
}

test('axe-core finds nothing serious or critical on any screen, with a mouse or a finger', async () => {
  for (const viewport of [{ width: 800, height: 500 }, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]) {
    const page = await open(viewport);
    const at = (where) => `${where} at ${viewport.width}x${viewport.height}`;
    await audit(page, at('the opening screen'));
    await press(page, 'Home');
    await waitIdle(page, issueMenu);
    await audit(page, at('the issue menu'));
    await press(page, 'Enter');
    await waitIdle(page, articleMenu, 1);
    await audit(page, at('the article menu'));
    await press(page, 'Enter');
    await waitIdle(page, viewer);
    await audit(page, at('the viewer'));
    for (const key of ['Escape', 'Escape', 'End', 'Enter']) await press(page, key);
    await waitIdle(page, (q) => q.screenText().includes('was not found'));
    await audit(page, at('a popup'));
    await press(page, 'Home');
    await waitIdle(page, issueMenu);
    await press(page, 'F3');
    for (const ch of 'modem') await press(page, ch);
    await press(page, 'Enter');
    await waitIdle(page, (q) => q.rowText(0).includes('Lines that hold'));
    await audit(page, at('the lines found'));
    await page.close();
  }
});

// The canvas's pixels of the cursor's cell.
const cursorCell = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const { column, row } = quillory.cursor();
  const w = canvas.width / 80, h = canvas.height / 25;
  const data = canvas.getContext('2d').getImageData(Math.floor(column * w), Math.floor(row * h), Math.ceil(w), Math.ceil(h)).data;
  let sum = 0;
  for (let i = 0; i < data.length; i++) sum = (sum * 31 + data[i]) % 1000000007;
  return sum;
});

// The cursor's cell looked at every 50 ms for `ms`: how many times it changed.
async function cursorChanges(page, ms) {
  let last = await cursorCell(page), changes = 0;
  for (let t = 0; t < ms; t += 50) {
    await pause(50);
    const now = await cursorCell(page);
    if (now !== last) changes++;
    last = now;
  }
  return changes;
}

test('the cursor rests after 10 s without input and blinks again at the next key; never with less motion', async () => {
  const page = await open();
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  await press(page, 'Enter');
  await waitIdle(page, viewer);
  assert.ok(await page.evaluate(() => quillory.cursor().shown), 'the viewer shows a cursor');
  assert.ok(await cursorChanges(page, 1000) >= 2, 'it blinks');
  await pause(10000);
  assert.equal(await cursorChanges(page, 1000), 0, 'at rest');
  const lit = await cursorCell(page);
  await press(page, 'ArrowDown');
  assert.ok(await cursorChanges(page, 1000) >= 2, 'a key wakes it');
  await page.close();

  const still = await browser.newPage();
  await still.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await still.setViewport({ width: 800, height: 500 });
  await still.goto(`${origin}/index.html`);
  await waitIdle(still, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(still, 'Enter');
  await waitIdle(still, articleMenu, 1);
  await press(still, 'Enter');
  await waitIdle(still, viewer);
  assert.equal(await cursorChanges(still, 1500), 0, 'no blinking with less motion');
  assert.equal(await cursorCell(still), lit, 'the cursor shows, lit');
  await still.close();
});
