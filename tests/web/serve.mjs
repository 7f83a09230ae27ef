// Serves the built page (build/web/site by default) on 127.0.0.1, for a player's browser
// (scripts/web) and for the browser tests, the way a real static host should: the precompressed
// copy the browser accepts (brotli, then gzip, else the file itself) with its Content-Encoding,
// the original's Content-Type, Vary, a strong ETag and revalidation on every use
// (Cache-Control: no-cache: the names carry no build, so a fresh-looking old copy would mix
// builds; the service worker is what makes a start free of the network).
// `node serve.mjs [folder] [port]`; port 0 picks a free one. Prints "serving http://127.0.0.1:PORT/".
// For the tests the returned server has `root` (the folder, may be switched to another build),
// `offline` (when true every request fails as an unreachable host would) and `log` (one entry
// per answered request: path, status, encoding, bytes on the wire).
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The codings the request accepts (q=0 refuses one).
export function accepted(header) {
  const out = new Set();
  for (const part of (header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) out.add(name);
  }
  return out;
}

// The file to send for `file`: a compressed copy the browser accepts, if there is one at least
// as new as the file itself (an older one would be of another build), else the file.
async function variant(file, acceptHeader) {
  const original = await stat(file);
  if (!original.isFile()) return null;
  const codings = accepted(acceptHeader);
  for (const [coding, suffix] of encodings) {
    if (!codings.has(coding)) continue;
    try {
      const copy = await stat(file + suffix);
      if (copy.isFile() && copy.mtimeMs >= original.mtimeMs) return { path: file + suffix, coding };
    } catch { /* no copy in this coding */ }
  }
  return { path: file, coding: null };
}

export function serve(folder, port = 0) {
  const server = createServer(async (req, res) => {
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    const wireStart = req.socket.bytesWritten;
    let path = '?';
    let coding = null;
    res.on('finish', () => server.log?.push({
      path, status: res.statusCode, encoding: coding, bytes: req.socket.bytesWritten - wireStart,
    }));
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const root = resolve(server.root);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    // Nothing outside the served folder, whatever the address says.
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(404).end();
      return;
    }
    let body;
    try {
      const chosen = await variant(file, req.headers['accept-encoding']);
      if (!chosen) throw new Error('not a file');
      body = await readFile(chosen.path);
      coding = chosen.coding;
    } catch {
      res.writeHead(404).end();
      return;
    }
    const type = types[extname(file)];
    const headers = {
      'Content-Type': type || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: `"${createHash('sha256').update(body).digest('hex').slice(0, 32)}"`,
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (coding) headers['Content-Encoding'] = coding;
    const tags = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (tags.includes(headers.ETag)) {
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  server.root = folder;
  server.offline = false;
  server.log = [];
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || 'build/web/site';
  const server = await serve(folder, Number(process.argv[3] || 8080));
  server.log = null;  // a player's session keeps no record
  console.log(`serving http://127.0.0.1:${server.address().port}/ (${folder}); Ctrl-C stops`);
}
