// Reading a person's own issues, under node: which files are taken from what was
// opened, a dropped folder's tree walked, and ZIPs read in place (stored, deflated,
// ZIP64, encrypted, links, damaged), each entry to 64 MiB.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const own = require('../own_files');

const text = (bytes) => Buffer.from(bytes).toString('latin1');
const item = (p, data = p, problem) => ({ path: p, read: async () => Buffer.from(data), problem });
const chosen = async (items) => {
  const { files, problems } = await own.chooseIssues(items);
  return { files: files.map(([name, bytes]) => `${name}=${text(bytes)}`), problems };
};

test('the issues nearest the top, in the first folder at that depth, the exact name first', async () => {
  const cases = [
    ['any case, other files passed over', [item('qex-1.txt', 'a'), item('Qex-2.Txt', 'b'), item('README.TXT')],
      ['QEX-1.TXT=a', 'QEX-2.TXT=b']],
    ['the exact name before another case', [item('qex-1.txt', 'lower'), item('QEX-1.TXT', 'exact')], ['QEX-1.TXT=exact']],
    ['else the first in byte order', [item('qex-1.txt', 'q'), item('Qex-1.txt', 'Q')], ['QEX-1.TXT=Q']],
    ['the top before a folder', [item('A/QEX-1.TXT', 'deep'), item('QEX-2.TXT', 'top')], ['QEX-2.TXT=top']],
    ['the first folder of those at the nearest depth', [item('B/QEX-1.TXT', 'b'), item('A/QEX-2.TXT', 'a')], ['QEX-2.TXT=a']],
    ['only the menu\'s issues', [item('QEX-0.TXT'), item('QEX-23.TXT'), item('QEX-07.TXT'), item('QEX-22.TXT', 'v')],
      ['QEX-22.TXT=v']],
    ['nothing above what was opened', [item('../QEX-1.TXT')], []],
  ];
  for (const [name, items, files] of cases) assert.deepEqual((await chosen(items)).files, files, name);
  const { files, problems } = await chosen([item('QEX-1.TXT', 'x', 'encrypted in the ZIP'), item('QEX-2.TXT', 'y')]);
  assert.deepEqual([files, problems], [['QEX-2.TXT=y'], ['QEX-1.TXT: encrypted in the ZIP, left out']]);
});

test('a dropped folder is walked to its issues', async () => {
  const file = (name, data) => ({ isFile: true, name, file: (ok) => ok(new Blob([data])) });
  const folder = (name, children) => ({
    isDirectory: true, name,
    createReader: () => { let given = false; return { readEntries: (ok) => { ok(given ? [] : children); given = true; } }; },
  });
  const dropped = folder('Magazine', [file('README.TXT', 'r'), folder('old', [file('QEX-1.TXT', 'old')]), file('qex-1.txt', 'mine')]);
  assert.deepEqual((await chosen(await own.fromEntries([dropped]))).files, ['QEX-1.TXT=mine']);
  assert.deepEqual((await chosen(await own.fromEntries([file('QEX-5.TXT', 'five')]))).files, ['QEX-5.TXT=five']);
});

// Node has the browsers' raw inflating from 21.2 on; Debian 12's node 18 has not (the
// ZIPs are read in Chromium by the browser tests all the same).
const inflatesRaw = (() => {
  try {
    new DecompressionStream('deflate-raw');
    return true;
  } catch {
    return false;
  }
})();

test('ZIPs read in place: stored, deflated and ZIP64 entries, links and encrypted ones left out, damage said',
     { skip: !inflatesRaw && "this node's DecompressionStream cannot inflate a ZIP's raw deflate" }, async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-zip-'));
  try {
    const zip = (name, script) => {
      execFileSync('python3', ['-c', `import sys, zipfile, stat\n${script}`, path.join(work, name)]);
      return new Blob([fs.readFileSync(path.join(work, name))]);
    };
    const plain = zip('plain.zip', `
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('Q/qex-1.txt'), b'stored\\r')
    z.writestr('Q/QEX-2.TXT', b'deflated ' * 50, zipfile.ZIP_DEFLATED)
    link = zipfile.ZipInfo('Q/QEX-3.TXT'); link.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(link, b'/etc/passwd')
    z.writestr('Q/QEX-4.TXT', b'scrambled')
# zipfile writes no encryption of its own: the entry is marked as encrypted afterwards.
raw = bytearray(open(sys.argv[1], 'rb').read())
at = raw.rfind(b'PK\x01\x02', 0, raw.find(b'Q/QEX-4.TXT', raw.find(b'PK\x01\x02')))
raw[at + 8] |= 1
open(sys.argv[1], 'wb').write(raw)
`);
    const { files, problems } = await chosen(await own.fromZip(plain, 'PLAIN.ZIP'));
    assert.deepEqual(files, ['QEX-1.TXT=stored\r', `QEX-2.TXT=${'deflated '.repeat(50)}`]);
    assert.deepEqual(problems, ['QEX-3.TXT: a link in the ZIP, left out', 'QEX-4.TXT: encrypted in the ZIP, left out']);

    const big = zip('zip64.zip', `
with zipfile.ZipFile(sys.argv[1], 'w', allowZip64=True) as z:
    with z.open('QEX-1.TXT', 'w', force_zip64=True) as f: f.write(b'sixty-four\\r')
`);
    assert.deepEqual((await chosen(await own.fromZip(big, 'BIG.ZIP'))).files, ['QEX-1.TXT=sixty-four\r']);

    // A long run of one byte inflates far past 64 MiB: only that much is kept.
    const bomb = zip('bomb.zip', `
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    with z.open('QEX-1.TXT', 'w', force_zip64=True) as f:
        for _ in range(70): f.write(b'x' * (1 << 20))
`);
    const [[, bytes]] = (await own.chooseIssues(await own.fromZip(bomb, 'BOMB.ZIP'))).files;
    assert.equal(bytes.length, own.MAX_READ);

    const whole = new Uint8Array(await plain.arrayBuffer());
    await assert.rejects(own.fromZip(new Blob([whole.subarray(0, 50)]), 'CUT.ZIP'), /not a ZIP, or one cut short/);
    const spoilt = whole.slice();
    const at = 30 + 'Q/qex-1.txt'.length;
    spoilt[at] ^= 0xFF;
    const damaged = await chosen(await own.fromZip(new Blob([spoilt]), 'SPOILT.ZIP'));
    assert.deepEqual(damaged.problems[0], 'qex-1.txt: damaged in the ZIP, left out');
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('places among opened issues: marked #opened, and never a start place for a new page', () => {
  const places = require('../places');
  assert.equal(places.address({ issue: 7, line: 120 }, true), '#opened&issue=7&line=120');
  assert.equal(places.address({ issue: 0 }, true), '#opened');
  assert.equal(places.address({ issue: 7 }), '#issue=7');
  assert.deepEqual(places.startArguments('#opened&issue=7&line=120'), []);
  assert.deepEqual(places.startArguments('#issue=7&line=120'), ['--open=7:120']);
});
