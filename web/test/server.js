// A static file server for the tests: the published site folder on 127.0.0.1, on a
// port the system picks. Like a server with precompressed files, it sends a file's .gz
// to a browser that takes gzip. `trouble(name)` may make a file misbehave: it returns
// { status } to answer with that status, { stall: true } never to answer, { drop: true }
// to close the connection unanswered, { body } to answer with that text, or null.
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.TXT': 'text/plain' };

// build-web/site, or the site folder of the build QUILLORY_WEB names.
function siteFolder() {
  return path.join(path.resolve(process.env.QUILLORY_WEB || path.join(__dirname, '../../build-web')), 'site');
}

function serve(root, { trouble = () => null } = {}) {
  const stalled = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, path.normalize(name));
    const problem = trouble(name);
    if (problem && problem.stall) {
      stalled.push(response);
      return;
    }
    if (problem && problem.drop) {
      request.socket.destroy();
      return;
    }
    if (problem && problem.body !== undefined) {
      response.writeHead(200, { 'Content-Type': 'text/plain' }).end(problem.body);
      return;
    }
    if (problem && problem.status) {
      response.writeHead(problem.status).end('trouble');
      return;
    }
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
    let sent = file;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      sent = file + '.gz';
      headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers);
    fs.createReadStream(sent).pipe(response);
  });
  // Stalled answers hold the browser's connections (six to a server): a test moving
  // on lets them go.
  server.releaseStalled = () => {
    for (const response of stalled.splice(0)) response.destroy();
  };
  server.closeAll = () => {
    for (const response of stalled) response.destroy();
    server.closeAllConnections();
    server.close();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve, siteFolder };
