// Debian's nginx serving the site folder under /magazine/ on a loopback port, with a
// configuration of its own: everything it writes stays in a scratch folder, and it
// needs no root (as root its workers stay root, so they can read the site wherever
// the build is). It sends the precompressed .gz files as they are.
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const { siteFolder } = require('./server');

const NGINX = process.env.NGINX || '/usr/sbin/nginx';
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const freePort = () => new Promise((resolve, reject) => {
  const probe = net.createServer().once('error', reject);
  probe.listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
});

function configuration(scratch, port, site) {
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
      alias ${site}/;
      gzip_static on;
    }
  }
}
`;
}

async function waitForServer(scratch, port) {
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); }).on('error', () => resolve(false));
    });
    if (up) return;
    await pause(50);
  }
  throw new Error('nginx did not start: ' + fs.readFileSync(path.join(scratch, 'error.log'), 'utf8'));
}

// Starts nginx; resolves to { origin, stop() } once it answers.
async function startNginx(site = siteFolder()) {
  if (!fs.existsSync(NGINX)) throw new Error(`no ${NGINX}: nginx is in make test's packages`);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-nginx-'));
  const port = await freePort();
  fs.writeFileSync(path.join(scratch, 'nginx.conf'), configuration(scratch, port, site));
  const nginx = spawn(NGINX, ['-p', scratch, '-e', path.join(scratch, 'error.log'), '-c', path.join(scratch, 'nginx.conf')],
                      { stdio: 'ignore' });
  await waitForServer(scratch, port);
  const stop = async () => {
    nginx.kill('SIGQUIT');
    await new Promise((resolve) => (nginx.exitCode !== null ? resolve() : nginx.once('exit', resolve)));
    fs.rmSync(scratch, { recursive: true, force: true });
  };
  return { origin: `http://127.0.0.1:${port}`, stop };
}

module.exports = { startNginx };
