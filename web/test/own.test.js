// A person's own issues opened in the page, in headless chromium: a folder and loose
// files through the control's file inputs, loose files and a ZIP dropped on the page.
// Each time the reader starts again on those issues alone (what the site has is no
// longer there), the address says so and its places work, nothing was uploaded, and a
// reload brings back the site's issues. The reading script comes only when asked for.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { start, open, waitIdle, press, issueMenu, articleMenu } = require('./page');

let browser, server, origin, work;
before(async () => {
  ({ browser, server, origin } = await start());
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-own-'));
  // Issue 1 of our own, in lower case as DOS copies have it, and issue 3.
  fs.mkdirSync(path.join(work, 'Mine'));
  fs.writeFileSync(path.join(work, 'Mine', 'qex-1.txt'), '<>\r\n~ Our Own Article\r\nOurs.\r\n~ Our Second\r\nMore.\r\n');
  fs.writeFileSync(path.join(work, 'Mine', 'QEX-3.TXT'), '<>\r\n~ Third of Ours\r\nThree.\r\n');
  fs.writeFileSync(path.join(work, 'Mine', 'notes.doc'), 'not an issue');
  execFileSync('python3', ['-c', `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.write(sys.argv[2] + '/qex-1.txt', 'Quillory/qex-1.txt')
    z.write(sys.argv[2] + '/QEX-3.TXT', 'Quillory/QEX-3.TXT')
    z.writestr('__MACOSX/Quillory/._qex-1.txt', 'fork')
`, path.join(work, 'MINE.ZIP'), path.join(work, 'Mine')]);
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

const opening = (q) => q.rowText(24).includes('Press any key when ready');

async function openPage() {
  const page = await open(browser, `${origin}/index.html`);
  page.requested = [];
  page.on('request', (request) => page.requested.push(new URL(request.url()).pathname));
  await waitIdle(page, opening);
  return page;
}

// Through the control: the button, then one of its choices, then the file chooser.
async function choose(page, choice, ...paths) {
  await page.click('#open-button');
  await page.waitForSelector(`[data-open="${choice}"]`, { visible: true });
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click(`[data-open="${choice}"]`)]);
  await chooser.accept(paths);
}

// Files dropped on the screen, made in the page from their bytes.
async function drop(page, ...paths) {
  const files = paths.map((p) => [path.basename(p), fs.readFileSync(p).toString('base64')]);
  await page.evaluate((files) => {
    const carried = new DataTransfer();
    for (const [name, data] of files) {
      carried.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    }
    const canvas = document.getElementById('screen');
    canvas.dispatchEvent(new DragEvent('dragover', { dataTransfer: carried, bubbles: true, cancelable: true }));
    canvas.dispatchEvent(new DragEvent('drop', { dataTransfer: carried, bubbles: true, cancelable: true }));
  }, files);
}

const told = (page) => page.$eval('#open-said', (e) => e.textContent);

// Our issues are the reader's now: issue 1 is ours, issue 2 (the site's) is missing,
// the address begins #opened and Back is Esc within them.
async function readsOurs(page) {
  await page.waitForFunction(() => /of your issues opened/.test(document.getElementById('open-said')?.textContent));
  await waitIdle(page, opening);
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  assert.equal(await page.evaluate(() => location.hash), '#opened');
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  assert.ok((await page.evaluate(() => quillory.screenText())).includes('Our Own Article'));
  assert.equal(await page.evaluate(() => location.hash), '#opened&issue=1');
  await page.goBack();
  await waitIdle(page, issueMenu);
  assert.equal(await page.evaluate(() => location.hash), '#opened');
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.screenText().includes('file name QEX-2.TXT'));
  assert.ok(!page.requested.includes('/QEX-2.TXT'), 'the site was asked for an issue');
}

test('a folder through the control: its issues in any case, the rest of it passed over', async () => {
  const page = await openPage();
  assert.ok(!page.requested.includes('/own_files.js'), 'the reading script came before anything was opened');
  await choose(page, 'folder', path.join(work, 'Mine'));
  await readsOurs(page);
  assert.equal(await told(page), '2 of your issues opened.');
  assert.deepEqual(page.errors, []);
  // A reload: the site's own issues again, from the issue menu.
  await page.reload();
  await waitIdle(page, opening);
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  assert.equal(await page.evaluate(() => location.hash || '#'), '#');
  await press(page, 'Enter');
  await waitIdle(page, articleMenu, 1);
  assert.ok((await page.evaluate(() => quillory.screenText())).includes("From the Editor's Desk"));
  await page.close();
});

test('loose files through the control, and dropped on the page', async () => {
  for (const how of ['control', 'drop']) {
    const page = await openPage();
    const files = [path.join(work, 'Mine', 'qex-1.txt'), path.join(work, 'Mine', 'QEX-3.TXT')];
    if (how === 'control') await choose(page, 'files', ...files);
    else await drop(page, ...files);
    await readsOurs(page);
    assert.deepEqual(page.errors, [], how);
    await page.close();
  }
});

test('a ZIP dropped and chosen: read in the page, its one top folder, macOS forks aside', async () => {
  for (const how of ['drop', 'control']) {
    const page = await openPage();
    if (how === 'control') await choose(page, 'files', path.join(work, 'MINE.ZIP'));
    else await drop(page, path.join(work, 'MINE.ZIP'));
    await readsOurs(page);
    assert.ok(page.requested.includes('/own_files.js'), how);
    assert.deepEqual(page.errors, [], how);
    await page.close();
  }
});

test('nothing to read: said beside the control, and the reader goes on', async () => {
  const page = await openPage();
  // From the keyboard: Tab to the button, Enter opens its choices, not the reader's
  // menu; Esc closes them and the keys are the reader's again.
  await page.focus('#open-button');
  await press(page, 'Enter');
  await page.waitForSelector('[data-open="folder"]', { visible: true });
  assert.ok((await page.evaluate(() => quillory.screenText())).includes('Press any key when ready'));
  await press(page, 'Escape');
  await page.waitForSelector('[data-open="folder"]', { hidden: true });
  fs.writeFileSync(path.join(work, 'BROKEN.ZIP'), fs.readFileSync(path.join(work, 'MINE.ZIP')).subarray(0, 60));
  await drop(page, path.join(work, 'Mine', 'notes.doc'));
  await page.waitForFunction(() => /No issue files/.test(document.getElementById('open-said')?.textContent));
  await drop(page, path.join(work, 'BROKEN.ZIP'));
  await page.waitForFunction(() => /Could not be read: not a ZIP/.test(document.getElementById('open-said')?.textContent));
  await press(page, 'Home');
  await waitIdle(page, issueMenu);
  assert.equal(await page.evaluate(() => location.hash || '#'), '#');
  await page.close();
});
