// The last step of the page's build: writes the sizes of the game's files into page.js (its
// loading bar counts every byte), lists the site's files with their SHA-256 sums in the service
// worker (sw.js, named after a hash of them all, so every build has a cache of its own) and
// writes a brotli (.br) and a gzip (.gz) copy beside every file that compresses, for a host that
// serves precompressed files (tests/web/serve.mjs, docs/WEB.md).
//   node platform/web/finish_site.mjs SITE_FOLDER
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, extname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const compressed = ['.br', '.gz'];
// Already compressed, or not the game's.
const stored = ['.png', '.jpg'];
// Not needed to play (the install dialog's pictures): left out of the offline copy.
const online = ['screenshots/'];
// The files page.js downloads itself, counted on its bar.
const downloads = ['gearfuse.wasm', 'gearfuse.data', 'gearfuse.js'];

function walk(folder, root = folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return walk(path, root);
    return [relative(root, path).split(sep).join('/')];
  });
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The files a player's browser needs: everything in the site except the worker itself, the
// compressed copies and the install dialog's pictures.
export function siteFiles(site) {
  return walk(site)
    .filter((name) => name !== 'sw.js' && !compressed.includes(extname(name)) &&
                      !online.some((folder) => name.startsWith(folder)))
    .sort();
}

// page.js's `sizes` line, written again on every run (a site may be finished twice).
function writeSizes(site) {
  const path = join(site, 'page.js');
  const page = readFileSync(path, 'utf8');
  const marker = /\/\* SIZES \*\/[^\n]*;/;
  if (!marker.test(page)) throw new Error('page.js: the sizes line is missing');
  const sizes = Object.fromEntries(downloads.map((name) => [name, statSync(join(site, name)).size]));
  writeFileSync(path, page.replace(marker, () => `/* SIZES */ ${JSON.stringify(sizes)};`));
}

export function finishSite(site, { brotliQuality = 11 } = {}) {
  writeSizes(site);
  const files = {};
  for (const name of siteFiles(site)) files[name] = sha256(readFileSync(join(site, name)));
  const template = readFileSync(join(here, 'sw.js'), 'utf8');
  // The worker's own code counts too: two builds share a cache name only when they are the same.
  const listed = Object.entries(files).map(([n, h]) => `${n} ${h}\n`).join('');
  const version = sha256(listed + sha256(template)).slice(0, 16);
  const marker = /\/\* BUILD \*\/[^\n]*;/;
  if (!marker.test(template)) throw new Error('sw.js: the build line is missing');
  writeFileSync(join(site, 'sw.js'),
                template.replace(marker, () => `/* BUILD */ ${JSON.stringify({ version, files })};`));
  for (const name of [...Object.keys(files), 'sw.js']) {
    if (stored.includes(extname(name))) continue;
    const path = join(site, name);
    const bytes = readFileSync(path);
    writeFileSync(path + '.br', brotliCompressSync(bytes, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: brotliQuality,
        [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }));
    writeFileSync(path + '.gz', gzipSync(bytes, { level: 9 }));
  }
  return { version, files };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const site = process.argv[2];
  if (!site || !existsSync(join(site, 'index.html'))) {
    console.error('usage: node finish_site.mjs SITE_FOLDER (a built site with its index.html)');
    process.exit(2);
  }
  const { version, files } = finishSite(site);
  console.log(`web: build ${version}, ${Object.keys(files).length} files in sw.js, compressed copies written`);
}
