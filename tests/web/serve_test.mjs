// The test server as a static host: it keeps to its folder by real path, sends a compressed copy
// only when it holds the original's bytes, follows the client's Accept-Encoding weights,
// revalidates with ETags and If-None-Match: *, and streams files instead of holding them whole.
// Plain node: no browser, no build needed.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, truncateSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';

import { accepted, serve } from './serve.mjs';

let scratch;
let site;
let server;

// Answers a GET (or `method`) with the headers given; `hold` leaves the body unread (paused).
function get(path, headers = {}, { method = 'GET', hold = false } = {}) {
  return new Promise((done, fail) => {
    const req = request({ host: '127.0.0.1', port: server.address().port, path, method, headers }, (res) => {
      if (hold) {
        res.pause();
        done({ res, status: res.statusCode, headers: res.headers });
        return;
      }
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      res.on('error', fail);
    });
    req.on('error', fail);
    req.end();
  });
}

const script = 'console.log("the page");\n'.repeat(40);
before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'gearfuse-serve-'));
  site = join(scratch, 'site');
  mkdirSync(join(site, 'sub'), { recursive: true });
  writeFileSync(join(scratch, 'secret.txt'), 'outside the site');
  mkdirSync(join(scratch, 'elsewhere'));
  writeFileSync(join(scratch, 'elsewhere', 'file.js'), 'outside too');
  writeFileSync(join(site, 'index.html'), '<!doctype html><title>x</title>');
  writeFileSync(join(site, 'page.js'), script);
  writeFileSync(join(site, 'page.js.br'), brotliCompressSync(script));
  // A gzip copy of another build's page.js, dated after the original.
  writeFileSync(join(site, 'page.js.gz'), gzipSync('console.log("an older build");\n'));
  const later = new Date(Date.now() + 60_000);
  utimesSync(join(site, 'page.js.gz'), later, later);
  // A copy that is not compressed at all.
  writeFileSync(join(site, 'index.html.br'), 'not brotli');
  symlinkSync(join(scratch, 'secret.txt'), join(site, 'secret.txt'));
  symlinkSync(join(scratch, 'elsewhere'), join(site, 'elsewhere'));
  symlinkSync(join(site, 'page.js'), join(site, 'sub', 'same.js'));
  server = await serve(site, 0);
});

after(() => {
  server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

test('only files whose real path is in the site are served', async () => {
  const cases = [
    ['/secret.txt', 404],            // a link to a file outside
    ['/elsewhere/file.js', 404],     // a link to a folder outside
    ['/../secret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/sub/same.js', 200],           // a link that stays inside
    ['/sub/', 404],                  // no index.html there
    ['/nothing.js', 404],
    ['/page.js%00.png', 400],
  ];
  for (const [path, status] of cases) {
    const r = await get(path, { 'Accept-Encoding': 'identity' });
    assert.equal(r.status, status, path);
    if (status === 200) assert.equal(r.body.toString(), script, path);
  }
});

test('the coding follows the client\'s weights, and a copy is sent only when it holds the file', async () => {
  const cases = [
    // header, coding sent (null: the file itself; 406: none acceptable)
    ['br, gzip', 'br'],
    ['gzip, br', 'br'],                  // a tie: the smaller copy
    ['gzip;q=1, br;q=0.5', 'br'],        // gzip preferred, but its copy is another build's
    ['br;q=0, gzip', null],
    ['br;q=-1', null],
    ['br;q=abc', null],
    ['br;q=1.5', null],
    ['br;q=0.0001', null],
    ['BR;Q=0.3', 'br'],
    ['*', 'br'],
    ['*;q=0, identity;q=0.1', null],
    ['*;q=0', 406],
    ['identity;q=0', 406],
    ['br, identity;q=0', 'br'],
    ['gzip, identity;q=0', 406],         // the only copy on offer is not the file
    ['', null],
    [undefined, null],
  ];
  for (const [header, coding] of cases) {
    const headers = header === undefined ? {} : { 'Accept-Encoding': header };
    const r = await get('/page.js', headers);
    if (coding === 406) {
      assert.equal(r.status, 406, String(header));
      continue;
    }
    assert.equal(r.status, 200, String(header));
    assert.equal(r.headers['content-encoding'], coding ?? undefined, String(header));
    assert.equal(r.headers['content-type'], 'text/javascript; charset=utf-8');
    assert.match(r.headers.vary, /Accept-Encoding/);
    if (coding === null) assert.equal(r.body.toString(), script, String(header));
    assert.equal(Number(r.headers['content-length']), r.body.length);
  }
  // A copy that does not decompress is never sent.
  const broken = await get('/index.html', { 'Accept-Encoding': 'br' });
  assert.equal(broken.headers['content-encoding'], undefined);
  assert.match(broken.body.toString(), /doctype/);
  assert.deepEqual(accepted('gzip;q=0.5, br;q=0.4'), ['gzip', 'br', 'identity']);
  assert.deepEqual(accepted('gzip;q=0.5, identity;q=0.8, br'), ['br', 'identity', 'gzip']);
});

test('revalidation: the ETag and If-None-Match: * give 304 for a file that exists', async () => {
  const first = await get('/page.js', { 'Accept-Encoding': 'br' });
  const cases = [
    [{ 'If-None-Match': first.headers.etag }, 304],
    [{ 'If-None-Match': `"other", W/${first.headers.etag}` }, 304],
    [{ 'If-None-Match': '"other"' }, 200],
    [{ 'If-None-Match': '*' }, 304],
  ];
  for (const [headers, status] of cases) {
    const r = await get('/page.js', { 'Accept-Encoding': 'br', ...headers });
    assert.equal(r.status, status, JSON.stringify(headers));
    if (status === 304) assert.equal(r.body.length, 0);
  }
  assert.equal((await get('/nothing.js', { 'If-None-Match': '*' })).status, 404);
  const head = await get('/page.js', { 'Accept-Encoding': 'identity' }, { method: 'HEAD' });
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers['content-length']), script.length);
});

test('a big file is streamed: many slow downloads at once hold a few buffers, not the file each', async () => {
  const size = 8 * 1024 * 1024;
  writeFileSync(join(site, 'big.data'), '');
  truncateSync(join(site, 'big.data'), size);
  const whole = await get('/big.data');  // also works out its sum once
  assert.equal(whole.body.length, size);
  const before = process.memoryUsage().arrayBuffers;
  const held = await Promise.all(Array.from({ length: 40 }, () => get('/big.data', {}, { hold: true })));
  const grown = process.memoryUsage().arrayBuffers - before;
  for (const r of held) r.res.destroy();
  assert.ok(held.every((r) => r.status === 200));
  // Read whole, the 40 answers would hold 320 MB.
  assert.ok(grown < 64 * 1024 * 1024, `the server held ${grown} bytes for 40 paused downloads`);
});
