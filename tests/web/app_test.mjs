// The page as an installed app in headless Chromium: its manifest and icons, the first visit's
// compressed download, the service worker's offline play, a new build taking over at the next
// start (and a half-uploaded one never taking over), and a notched phone's safe area. One fresh
// browser profile for the whole file: the visits build on each other as a player's do.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Chromium } from './Chromium.mjs';
import { serve } from './serve.mjs';
import { finishSite } from '../../platform/web/finish_site.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.GEARFUSE_WEB_SITE || join(repo, 'build', 'web', 'site');
const shots = process.env.GEARFUSE_WEB_SHOTS || join(repo, 'build', 'web', 'shots');
const stateJs = "JSON.parse(Module.ccall('gf_web_state', 'string', [], []))";
const probeJs = (name) => `JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], [${JSON.stringify(name)}]))`;

let server;
let browser;
let page;
let url;
let builds;  // a scratch folder for the builds made from the tested one
const workers = new Map();  // service worker version id -> every status it went through

const state = () => page.evaluate(stateJs);
const probe = (name) => page.evaluate(probeJs(name));
const cacheNames = () => page.evaluate('caches.keys()');
const buildOf = (folder) => JSON.parse(/\/\* BUILD \*\/ (.*);/.exec(readFileSync(join(folder, 'sw.js'), 'utf8'))[1]);

async function frames(count) {
  const start = (await state()).frames;
  await page.waitFor(`${stateJs}.frames >= ${start + count}`, 120, `${count} frames`);
}

// Starts the app again (a reload, as a tap on its icon would) and waits for its first frame.
async function start(query = '') {
  await page.evaluate('window.gearfuseLeft = true');
  await page.send('Page.navigate', { url: url + query });
  await page.waitFor("!window.gearfuseLeft && typeof Module !== 'undefined' && " +
                     "document.getElementById('loading').hidden", 180, 'the first frame',
                     /could not start|could not be downloaded/);
}

async function tap(at) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y }] });
  await frames(2);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(2);
}

async function offline(off) {
  server.offline = off;
  await page.send('Network.emulateNetworkConditions', {
    offline: off, latency: 0, downloadThroughput: -1, uploadThroughput: -1,
  });
}

// Another build of the page: a copy of the tested one whose page says `mark`, finished as the
// build finishes a site (its own worker, file sums and compressed copies).
function makeBuild(mark) {
  const folder = join(builds, mark);
  cpSync(site, folder, { recursive: true });
  const index = join(folder, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('<title>', `<meta name="gearfuse-build" content="${mark}">\n<title>`));
  writeFileSync(join(folder, 'page.js'), readFileSync(join(folder, 'page.js'), 'utf8') + `\nwindow.gearfuseBuildMark = '${mark}';\n`);
  finishSite(folder, { brotliQuality: 4 });
  return folder;
}

// Waits until a worker version other than the ones in `known` ends in one of `statuses`.
// Chromium holds back the first look for a new worker after an install by about a minute,
// whatever the page asks, hence the long limit.
async function workerEnds(known, statuses, what) {
  const until = Date.now() + 300_000;
  for (;;) {
    for (const [id, seen] of workers) {
      if (!known.has(id) && statuses.includes(seen.at(-1))) return { id, seen };
    }
    if (Date.now() > until) throw new Error(`waited 300 s for ${what}: ${JSON.stringify([...workers])}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

before(async () => {
  server = await serve(site, 0);
  url = `http://127.0.0.1:${server.address().port}/`;
  builds = mkdtempSync(join(tmpdir(), 'gearfuse-builds-'));
  browser = await Chromium.launch();
  page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('ServiceWorker.enable');
  browser.on((m) => {
    if (m.method !== 'ServiceWorker.workerVersionUpdated') return;
    for (const v of m.params.versions) {
      const seen = workers.get(v.versionId) || [];
      if (seen.at(-1) !== v.status) seen.push(v.status);
      workers.set(v.versionId, seen);
    }
  });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (builds) rmSync(builds, { recursive: true, force: true });
});

test('a first visit downloads the game compressed, offers the install and leaves a worker', async () => {
  await start();
  await page.waitFor("navigator.serviceWorker.getRegistration().then((r) => r?.active?.state === 'activated')",
                     120, 'the worker to be active');
  const visit = server.log.slice();
  const total = visit.reduce((sum, r) => sum + r.bytes, 0);
  const lines = visit.map((r) => `  ${r.path} ${r.status} ${r.encoding || 'identity'} ${r.bytes}`);
  console.log(`web: a first visit transferred ${total} bytes in ${visit.length} responses ` +
              `(goal under 2,000,000):\n${lines.join('\n')}`);
  for (const name of ['/index.html', '/page.js', '/gearfuse.js', '/gearfuse.wasm', '/gearfuse.data']) {
    const sent = visit.find((r) => r.path === name && r.status === 200);
    assert.ok(sent?.encoding, `${name} went over the wire uncompressed: ${JSON.stringify(sent)}`);
  }
  // The worker's install finds the game's big files in the HTTP cache: no second body.
  for (const name of ['/gearfuse.wasm', '/gearfuse.data']) {
    assert.equal(visit.filter((r) => r.path === name && r.status === 200).length, 1, `${name} downloaded twice`);
  }
  assert.ok(total < 2_000_000, `the first visit took ${total} bytes`);

  const { errors, data } = await page.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  for (const field of ['name', 'short_name', 'start_url', 'scope', 'theme_color', 'background_color']) {
    assert.ok(manifest[field], `the manifest has no ${field}`);
  }
  assert.match(manifest.theme_color + manifest.background_color, /^(#[0-9a-f]{6}){2}$/i);
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
  assert.equal(manifest.orientation, 'portrait');
  const wanted = [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']];
  for (const [sizes, purpose] of wanted) {
    const icon = manifest.icons.find((i) => i.sizes === sizes && (i.purpose || 'any').split(' ').includes(purpose));
    assert.ok(icon, `no ${purpose} icon of ${sizes}`);
    const drawn = await page.evaluate(`fetch(${JSON.stringify(icon.src)}).then((r) => r.blob())
      .then(createImageBitmap).then((b) => b.width + 'x' + b.height)`);
    assert.equal(drawn, sizes, icon.src);
  }
  // A picture of the icons as a launcher shows them: the maskable one cut to a circle and to
  // a rounded square, as two common masks do.
  await page.evaluate(`(() => {
    const sheet = document.createElement('div');
    sheet.id = 'icon-sheet';
    sheet.style.cssText = 'position:fixed;inset:0;z-index:9;background:#fff;display:flex;flex-wrap:wrap;' +
      'align-content:center;justify-content:center;gap:18px;padding:12px';
    const icon = (src, size, radius) => { const i = new Image(); i.src = src;
      i.style.cssText = 'width:' + size + 'px;height:' + size + 'px;border-radius:' + radius; sheet.appendChild(i); };
    icon('icons/icon-192.png', 96, '0');
    icon('icons/icon-512.png', 160, '0');
    icon('icons/icon-maskable-512.png', 160, '0');
    icon('icons/icon-maskable-512.png', 120, '50%');
    icon('icons/icon-maskable-512.png', 120, '22%');
    document.body.appendChild(sheet);
    return Promise.all([...sheet.querySelectorAll('img')].map((i) => i.decode())).then(() => true);
  })()`);
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, 'icons.png'), await page.screenshot(1 / 3));
  await page.evaluate("document.getElementById('icon-sheet').remove(); true");
  const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], 'the browser would not offer the install');
});

test('the next visit is the worker\'s: offline it starts, a level plays and its purchase is saved', async () => {
  await start();
  assert.ok(await page.evaluate('navigator.serviceWorker.controller !== null'), 'no worker controls the page');
  await offline(true);
  try {
    await start();
    const menu = await state();
    assert.equal(menu.scene, 0);
    assert.equal(await page.evaluate('Module.gearfuseAwake()'), false, 'the menu keeps the screen awake');
    await tap(await probe('PlayButton'));
    await page.waitFor(`${stateJs}.scene === 1`, 120, 'level 1');
    await page.waitFor('Module.gearfuseAwake()', 10, 'the screen kept awake in the level');
    await page.waitFor(`!${probeJs('AddButton')}.error`, 60, 'the level UI');
    const coins = (await state()).prefs.Coin ?? 10;
    for (let i = 0; i < 4 && (await probe('BuyButton')).error; ++i) await tap(await probe('AddButton'));
    await tap(await probe('BuyButton'));
    await page.waitFor(`${stateJs}.prefs.Coin === ${coins - 10}`, 30, 'the coins spent');
    await page.waitFor('Module.gearfusePrefs && Module.gearfusePrefs.saved > 0 && !Module.gearfusePrefs.busy',
                       30, 'the purchase saved in IndexedDB');
    await start();
    assert.equal((await state()).prefs.Coin, coins - 10, 'the purchase was lost offline');
  } finally {
    await offline(false);
  }
});

test('a new build takes over at the next start with the progress kept; a half-uploaded one never does', async () => {
  const coins = (await state()).prefs.Coin;
  const known = new Set(workers.keys());
  // Half an upload: the new build's worker beside the old build's files.
  const half = join(builds, 'half');
  const next = makeBuild('next');
  cpSync(site, half, { recursive: true });
  for (const name of ['sw.js', 'sw.js.br', 'sw.js.gz']) cpSync(join(next, name), join(half, name));
  server.root = half;
  await start();
  const refused = await workerEnds(known, ['redundant', 'installed'], 'the half upload\'s worker');
  assert.deepEqual(refused.seen.slice(-1), ['redundant'], 'a worker of mixed files was installed');
  known.add(refused.id);
  await start();
  assert.equal(await page.evaluate('window.gearfuseBuildMark ?? null'), null, 'the half upload was started');
  assert.equal(await page.evaluate('navigator.serviceWorker.getRegistration().then((r) => r.waiting)'), null,
               'a worker of mixed files waits to take over');

  server.root = next;
  await start();
  // The browser looks for the new worker as the navigation begins. Mostly it installs while this
  // visit runs and waits; on a loaded machine it can be installed before the page's script asks,
  // and then it takes over at this very start, before any of the game's files load (the page
  // starts again from it). Either is right; a take-over while the old build's page runs is not.
  const fresh = await workerEnds(known, ['installed', 'activated'], 'the new build\'s worker to wait');
  if (fresh.seen.at(-1) === 'installed') {
    assert.equal(await page.evaluate('window.gearfuseBuildMark ?? null'), null, 'the new build took over mid-visit');
  } else {
    assert.equal(await page.evaluate('window.gearfuseBuildMark ?? null'), 'next', 'the new build took over mid-visit');
  }
  // The next start: the new build's page and files, every one of them.
  await start();
  assert.equal(await page.evaluate('window.gearfuseBuildMark'), 'next');
  assert.equal(await page.evaluate("document.querySelector('meta[name=gearfuse-build]')?.content"), 'next');
  assert.deepEqual(await cacheNames(), [`gearfuse-${buildOf(next).version}`]);
  assert.equal((await state()).prefs.Coin, coins, 'the update lost the saved progress');
  await offline(true);
  try {
    await start();
    assert.equal(await page.evaluate('window.gearfuseBuildMark'), 'next');
  } finally {
    await offline(false);
  }
});

test('on a notched phone the game keeps inside the safe area and the browser\'s gestures stay out', async () => {
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets });
  await start('?scene=1');
  await frames(5);
  const canvas = await page.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()");
  assert.deepEqual(canvas, [0, insets.top, 390, 844 - insets.top - insets.bottom]);
  const drawing = await state();  // at the page's drawing scale, 1x to 2x
  assert.deepEqual(drawing.screen, [390, canvas[3]].map((v) => Math.floor(v * drawing.drawingScale)));
  for (const name of ['CoinText', 'LevelNumText', 'LevelScoreText', 'SettingsButton', 'AddButton', 'AttackButton', 'Tile0', 'Tile11']) {
    const at = await probe(name);
    const [x, y, w, h] = at.rect || [at.x, at.y, 0, 0];
    assert.ok(!at.error && x >= 0 && y >= 0 && x + w <= canvas[2] && y + h <= canvas[3], `${name}: ${JSON.stringify(at)}`);
  }
  // For the picture only: the phone's notch and home bar drawn where the insets are.
  await page.evaluate(`(() => {
    const add = (css) => { const d = document.createElement('div'); d.className = 'phone-frame';
      d.style.cssText = 'position:fixed;z-index:9;pointer-events:none;' + css; document.body.appendChild(d); };
    add('left:50%;top:10px;width:124px;height:34px;margin-left:-62px;border-radius:17px;background:#000');
    add('left:50%;bottom:9px;width:134px;height:5px;margin-left:-67px;border-radius:3px;background:#000');
    add('left:0;right:0;top:${insets.top}px;bottom:${insets.bottom}px;outline:1px dashed rgba(0,0,0,.35)');
    return true; })()`);
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, 'safe-area-390x844.png'), await page.screenshot(1 / 3));
  await page.evaluate("document.querySelectorAll('.phone-frame').forEach((d) => d.remove()); true");

  // A tap lands where the button shows (probes count from the canvas's corner): the attack
  // starts, and the battle keeps the screen awake. The first tap also asked for fullscreen.
  const attack = await probe('AttackButton');
  await tap({ x: attack.x + canvas[0], y: attack.y + canvas[1] });
  await page.waitFor(`${probeJs('AttackButton')}.error`, 30, 'the attack to start');
  await page.waitFor('Module.gearfuseAwake()', 10, 'the screen kept awake in the battle');
  assert.equal(await page.evaluate('document.fullscreenElement === document.documentElement'), true);

  // A pinch, and a double tap and a long press on the game and on the page beside the notch,
  // leave the page as it was: no zoom, no menu, no selection.
  await page.evaluate(`window.gearfuseMenus = 0;
    window.addEventListener('contextmenu', (e) => { if (!e.defaultPrevented) ++window.gearfuseMenus; }); true`);
  // (A pinch needs room for both fingers: on the game only.)
  await page.send('Input.synthesizePinchGesture', { x: 195, y: 420, scaleFactor: 2.5, gestureSourceType: 'touch' });
  for (const [x, y] of [[195, 420], [300, insets.top / 2]]) {
    await page.send('Input.synthesizeTapGesture', { x, y, tapCount: 2, gestureSourceType: 'touch' });
    await page.send('Input.synthesizeTapGesture', { x, y, duration: 1500, gestureSourceType: 'touch' });
    await frames(3);
    assert.equal(await page.evaluate('visualViewport.scale'), 1, `the page zoomed at ${x}, ${y}`);
    assert.equal(await page.evaluate('window.gearfuseMenus'), 0, `a long press at ${x}, ${y} opened a menu`);
    assert.equal(await page.evaluate('String(getSelection())'), '');
  }
});
