// The published folder as a real web server serves it: Debian's nginx, started here on
// a loopback port with a configuration of its own, the site under /magazine/, its
// precompressed files sent as they are. The journey: the first screen, an issue, an
// article, the way back, with no request that fails.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { siteFolder } = require('./server');
const { launch, open, waitIdle, rows, press, pause } = require('./page');

const NGINX = process.env.NGINX || '/usr/sbin/nginx';
const SITE = siteFolder();
let browser, nginx, scratch, origin;

const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer().once('error', reject);
  probe.listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
});

// Everything nginx writes stays in the scratch folder; as root its workers stay root
// too, so they can read the site wherever the build is.
function configuration(port) {
  const root = process.getuid && process.getuid() === 0;
  const temp = (name) => `${name}_temp_path ${path.join(scratch, name)};`;
  return `${root ? 'user root;' : ''}
daemon off;
worker_processes 1;
pid ${path.join(scratch, 'nginx.pid')};
error_log ${path.join(scratch, 'error.log')} warn;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log ${path.join(scratch, 'access.log')};
  ${['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map(temp).join('\n  ')}
  server {
    listen 127.0.0.1:${port};
    location /magazine/ {
      alias ${SITE}/;
      gzip_static on;
    }
  }
}
`;
}

async function waitForServer(port) {
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); }).on('error', () => resolve(false));
    });
    if (up) return;
    await pause(50);
  }
  throw new Error('nginx did not start: ' + fs.readFileSync(path.join(scratch, 'error.log'), 'utf8'));
}

before(async () => {
  assert.ok(fs.existsSync(NGINX), `no ${NGINX}: nginx is in make test's packages`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-nginx-'));
  const port = await freePort();
  fs.writeFileSync(path.join(scratch, 'nginx.conf'), configuration(port));
  nginx = spawn(NGINX, ['-p', scratch, '-e', path.join(scratch, 'error.log'), '-c', path.join(scratch, 'nginx.conf')],
                { stdio: 'ignore' });
  await waitForServer(port);
  origin = `http://127.0.0.1:${port}`;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (nginx) {
    nginx.kill('SIGQUIT');
    await new Promise((resolve) => nginx.once('exit', resolve));
  }
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('the site folder holds only what is published, each file beside its .gz', () => {
  const names = fs.readdirSync(SITE).sort();
  const published = names.filter((n) => !n.endsWith('.gz'));
  assert.deepEqual(names.filter((n) => n.endsWith('.gz')), published.map((n) => n + '.gz').sort());
  for (const n of published) assert.match(n, /^(index\.html|[a-z]+\.js|quillory\.wasm|QEX-\d+\.TXT)$/, n);
  for (const n of ['index.html', 'quillory.js', 'quillory.wasm', 'font.js', 'reader.js', 'QEX-1.TXT']) {
    assert.ok(published.includes(n), n);
  }
  const zlib = require('zlib');
  for (const n of published) {
    assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(SITE, n + '.gz'))).equals(fs.readFileSync(path.join(SITE, n))), n);
  }
});

test('served by nginx under /magazine/: the reader runs, compressed, and no request fails', async () => {
  const page = await open(browser, `${origin}/magazine/`);
  const encodings = {};
  page.on('response', (r) => { encodings[path.basename(new URL(r.url()).pathname)] = r.headers()['content-encoding']; });
  await waitIdle(page, (q) => q.rowText(24).includes('Press any key when ready'));
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitIdle(page, (q) => q.rowText(2).includes('~ Ten Rules for a Happy Message Base'));
  await press(page, 'PageDown');
  await waitIdle(page, (q) => !q.rowText(2).includes('~ Ten Rules'));
  await press(page, 'Escape');
  await waitIdle(page, (q) => q.rowText(24).includes('Select article'));
  assert.equal(encodings['QEX-1.TXT'], 'gzip', 'the issue came precompressed');
  const module = await fetch(`${origin}/magazine/quillory.wasm`, { headers: { 'Accept-Encoding': 'gzip' } });
  assert.equal(module.headers.get('content-encoding'), 'gzip');
  assert.equal(module.headers.get('content-type'), 'application/wasm');
  assert.ok((await rows(page))[0].includes('Quillory #1'));
  assert.deepEqual(page.failed, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});
