// Serves the built page (build/web/site by default) on 127.0.0.1, for a player's browser
// (scripts/web) and for the browser tests, the way a real static host should: the precompressed
// copy the browser accepts best (by its q-values; brotli before gzip when they tie) with its
// Content-Encoding, the original's Content-Type, Vary, a strong ETag and revalidation on every
// use (Cache-Control: no-cache: the names carry no build, so a fresh-looking old copy would mix
// builds; the service worker is what makes a start free of the network).
// - Only files whose real path lies in the folder are served: a link that leads out is not.
// - A compressed copy is sent only when it decompresses to the original's very bytes (a copy
//   left over from another build is never sent, however new its date).
// - Files are streamed from an open handle, never read whole: many players fetching the 3.5 MB
//   wasm at once cost a few buffers each. Sums (ETag, the copies' check) are worked out once per
//   version of a file and kept.
// `node serve.mjs [folder] [port]`; port 0 picks a free one. Prints "serving http://127.0.0.1:PORT/".
// For the tests the returned server has `root` (the folder, may be switched to another build),
// `offline` (when true every request fails as an unreachable host would) and `log` (one entry
// per answered request: path, status, encoding, bytes on the wire).
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { open, realpath } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';
import { createBrotliDecompress, createGunzip } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
};
// The copies the build writes, smallest first: the order breaks a tie in the client's q-values.
const encodings = [['br', '.br', createBrotliDecompress], ['gzip', '.gz', createGunzip]];

// RFC 9110's qvalue: 0 to 1 with at most three decimals. Anything else is no value at all.
const qvalue = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/;

// The weight (0 to 1) the request's Accept-Encoding gives each coding it names, '*' included.
// A coding whose q is malformed (q=abc, q=-1, q=2) is refused, as if it said q=0. Without the
// header the file itself goes (a client that names no coding may decode none).
export function weights(header) {
  const out = new Map();
  if (header === undefined) return out;
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';').map((p) => p.trim());
    if (!name) continue;
    let q = 1;
    for (const param of params) {
      const [key, value = ''] = param.split('=').map((p) => p.trim());
      if (key === 'q') q = qvalue.test(value) ? Number(value) : 0;
    }
    out.set(name, q);
  }
  return out;
}

// The codings the request accepts, best first: [coding, weight] with weight > 0, 'identity'
// among them unless it is refused (by name or by '*;q=0').
export function accepted(header) {
  const w = weights(header);
  const weightOf = (coding) => (w.has(coding) ? w.get(coding) : w.has('*') ? w.get('*') : null);
  const out = [];
  encodings.forEach(([coding], rank) => {
    const q = weightOf(coding);
    if (q) out.push({ coding, q, rank });
  });
  out.sort((a, b) => b.q - a.q || a.rank - b.rank);
  // The file itself: where its weight says when the client names it (or '*'), else after every
  // coding the client accepts, as the fallback it always is unless refused.
  const identity = weightOf('identity');
  const codings = out.map((a) => a.coding);
  if (identity === null) return [...codings, 'identity'];
  if (identity === 0) return codings;
  const at = out.findIndex((a) => a.q < identity);
  codings.splice(at < 0 ? codings.length : at, 0, 'identity');
  return codings;
}

// Work kept per version of a file (its device, inode, size and times): one computation however
// many requests ask at once.
const kept = new Map();
function once(key, compute) {
  if (!kept.has(key)) {
    const promise = compute();
    kept.set(key, promise);
    promise.catch(() => kept.delete(key));
  }
  return kept.get(key);
}
const versionOf = (info) => `${info.dev}:${info.ino}:${info.size}:${info.mtimeMs}:${info.ctimeMs}`;

async function sumOf(stream) {
  const hash = createHash('sha256');
  await pipeline(stream, hash);
  return hash.digest('hex');
}
// The SHA-256 of an open file, read in chunks from its start.
const fileSum = (handle, info) =>
  once(`sum ${versionOf(info)}`, () => sumOf(handle.createReadStream({ start: 0, autoClose: false })));

// An open regular file whose real path lies in `root` (itself a real path), or null.
async function openInside(root, file) {
  let real;
  try {
    real = await realpath(file);
  } catch {
    return null;
  }
  if (real !== root && !real.startsWith(root + sep)) return null;
  let handle;
  try {
    handle = await open(real, 'r');
    const info = await handle.stat();
    if (info.isFile()) return { handle, info };
  } catch { /* gone meanwhile, or unreadable */ }
  await handle?.close();
  return null;
}

// What to send for `file`: the best accepted coding whose copy holds the original's content, or
// the file itself. Null when there is no such file, { refused: true } when the client accepts
// nothing there is.
async function variant(root, file, acceptHeader) {
  const original = await openInside(root, file);
  if (!original) return null;
  const wanted = accepted(acceptHeader);
  for (const coding of wanted) {
    if (coding === 'identity') return { ...original, coding: null };
    const [, suffix, decompress] = encodings.find(([c]) => c === coding);
    const copy = await openInside(root, file + suffix);
    if (!copy) continue;
    let same = false;
    try {
      const key = `same ${versionOf(copy.info)} ${versionOf(original.info)}`;
      same = await once(key, async () => {
        const unpacked = await sumOf(copy.handle.createReadStream({ start: 0, autoClose: false })
          .pipe(decompress()));
        return unpacked === await fileSum(original.handle, original.info);
      });
    } catch { /* not a valid copy in that coding */ }
    if (same) {
      await original.handle.close();
      return { ...copy, coding };
    }
    await copy.handle.close();
  }
  await original.handle.close();
  return { refused: true };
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
    if (path.includes('\0')) {
      res.writeHead(400).end();
      return;
    }
    let root;
    try {
      root = await realpath(resolve(server.root));
    } catch {
      res.writeHead(404).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    // The address alone already stays inside; the real path is checked as the file opens.
    const file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(404).end();
      return;
    }
    const chosen = await variant(root, file, req.headers['accept-encoding']).catch(() => null);
    if (!chosen) {
      res.writeHead(404).end();
      return;
    }
    if (chosen.refused) {
      res.writeHead(406, { Vary: 'Accept-Encoding' }).end();
      return;
    }
    const { handle, info } = chosen;
    try {
      coding = chosen.coding;
      const sum = await fileSum(handle, info);
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: `"${sum.slice(0, 32)}"`,
        'X-Content-Type-Options': 'nosniff',
        Vary: 'Accept-Encoding',
      };
      if (coding) headers['Content-Encoding'] = coding;
      const match = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim());
      // '*' matches any current representation: the file exists, so the client's copy stands.
      if (match.includes('*') || match.map((t) => t.replace(/^W\//, '')).includes(headers.ETag)) {
        res.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = info.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') {
        res.end();
        return;
      }
      await pipeline(handle.createReadStream({ start: 0, end: Math.max(0, info.size - 1), autoClose: false }), res);
    } catch {
      // The client went away, or the file could not be read: the connection ends short, which a
      // client sees as a failed download rather than a whole one.
      res.destroy();
    } finally {
      await handle.close();
    }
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
