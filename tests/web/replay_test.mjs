// A game played in the page by touch at 390x844 (level 1 won with a purchase and a merge, level 2
// lost, the level map) is saved with the pause panel's "Save replay", and the desktop build's
// headless game plays that replay to the same end. Run by `bash scripts/web --test`; the
// playback needs the native build (GEARFUSE_BINARY, default build/debug/app/gearfuse).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Chromium } from './Chromium.mjs';
import { serve } from './serve.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.GEARFUSE_WEB_SITE || join(repo, 'build', 'web', 'site');
const binary = process.env.GEARFUSE_BINARY || join(repo, 'build', 'debug', 'app', 'gearfuse');
const stateJs = "JSON.parse(Module.ccall('gf_web_state', 'string', [], []))";
const probeJs = (name) => `JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], [${JSON.stringify(name)}]))`;

let server;
let browser;
let page;
let scratch;

const state = () => page.evaluate(stateJs);
const probe = (name) => page.evaluate(probeJs(name));
const shown = (name, seconds) => page.waitFor(`!${probeJs(name)}.error`, seconds, name);

async function frames(count) {
  const start = (await state()).frames;
  await page.waitFor(`${stateJs}.frames >= ${start + count}`, 120, `${count} frames`);
}

function centre(probed) {
  if (!probed.rect) return { x: probed.x, y: probed.y };
  const [x, y, w, h] = probed.rect;
  return { x: x + w / 2, y: y + h / 2 };
}

async function touch(type, at) {
  await page.send('Input.dispatchTouchEvent', { type, touchPoints: at ? [{ x: at.x, y: at.y }] : [] });
}

async function tap(at) {
  await touch('touchStart', at);
  await frames(2);
  await touch('touchEnd');
  await frames(2);
}

async function tapButton(name, seconds = 30) {
  await shown(name, seconds);
  await tap(centre(await probe(name)));
}

async function drag(from, to) {
  await touch('touchStart', from);
  await frames(2);
  for (let i = 1; i <= 4; ++i) {
    await touch('touchMove', { x: from.x + ((to.x - from.x) * i) / 4, y: from.y + ((to.y - from.y) * i) / 4 });
    await frames(1);
  }
  await touch('touchEnd');
  await frames(3);
}

// The simulated network's full-screen ad comes up after a level's end; its Close button lies
// where the window's overlay draws it (OverlayRenderer::closeButton), in drawable pixels.
async function closeTheAd() {
  await frames(90);
  const s = await state();
  const [sw, sh] = s.screen;
  const ratio = sw / 390;
  const w = sw * 0.84;
  const h = Math.min(sh * 0.5, w * 1.2);
  const top = (sh - h) / 2;
  const bh = Math.max(56, h * 0.14);
  const by = top + h - bh - h * 0.08;
  await tap({ x: sw / 2 / ratio, y: (by + bh / 2) / ratio });
}

async function saveReplay() {
  await tapButton('SettingsButton');
  await page.evaluate('delete Module.gearfuseLastReplay; true');
  await tapButton('ReplayButton');
  const saved = await page.waitFor('Module.gearfuseLastReplay', 30, 'the replay');
  const note = await page.evaluate(`${probeJs('ReplayNote')}`);
  assert.ok(!note.error, 'the note under Save replay is not shown');
  return saved;
}

before(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'gearfuse-web-replay-'));
  server = await serve(site, 0);
  browser = await Chromium.launch();
  // Downloads go to the test's own folder, where it looks for them.
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: scratch });
  page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/` });
  await page.waitFor("typeof Module !== 'undefined' && document.getElementById('loading').hidden", 180,
                     'the first frame', /could not start/);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

test('a game played by touch in the page plays back headless on the desktop build to the same end', async (t) => {
  // Level 1: the granted fighters, a purchase, a merge, the attack, the win.
  await tapButton('PlayButton');
  await shown('AddButton', 60);
  await frames(30);
  for (let i = 0; i < 4 && (await probe('BuyButton')).error; ++i) await tapButton('AddButton');
  await tapButton('BuyButton');
  await page.waitFor(`${stateJs}.prefs.Coin === 0`, 30, 'the coins spent');
  await drag(centre(await probe('Scout#1')), centre(await probe('Scout#2')));
  await shown('Brawler', 30);
  await tapButton('AttackButton');
  await shown('NextLevelButton', 300);
  await closeTheAd();
  // Level 2, attacked at once: lost.
  await tapButton('NextLevelButton');
  await page.waitFor(`${stateJs}.scene === 2`, 60, 'level 2');
  await frames(30);
  await tapButton('AttackButton', 60);
  await shown('LoseRestartButton', 300);
  await closeTheAd();
  // The pause panel's Save replay, back to the menu, the level map, level 2 again from there.
  const midway = await saveReplay();
  assert.match(midway.name, /^gearfuse-replay-\d{8}-\d{6}\.jsonl$/);
  await tapButton('MenuButton');
  await tapButton('MapButton', 60);
  await tapButton('MapLevel2', 30);
  await page.waitFor(`${stateJs}.scene === 2`, 60, 'level 2 from the map');
  await shown('AttackButton', 60);
  await frames(10);
  const end = await state();
  const replay = await saveReplay();
  const lines = replay.text.trim().split('\n');
  const header = JSON.parse(lines[1]);
  assert.equal(header.platform, 'page');
  const last = JSON.parse(lines[lines.length - 1]);
  assert.equal(last.end, true);
  assert.equal(last.scene, 2);
  assert.deepEqual(last.prefs, end.prefs, 'the replay ends with other preferences than the page holds');
  assert.equal(end.prefs.level, 2);
  assert.equal(end.prefs.stars1 > 0, true);

  // The last one saved is kept in the browser's storage: the page's /prefs folder in IndexedDB.
  const kept = await page.waitFor(`new Promise((resolve) => {
    const open = indexedDB.open('/prefs');
    open.onerror = () => resolve(0);
    open.onsuccess = () => {
      try {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/prefs/last-replay.jsonl');
        get.onsuccess = () => resolve(get.result && get.result.contents ? get.result.contents.length : 0);
        get.onerror = () => resolve(0);
      } catch (e) { resolve(0); }
    };
  })`, 30, 'the replay kept in IndexedDB');
  assert.equal(kept, Buffer.byteLength(replay.text), 'the kept copy is not the replay saved last');
  // And the browser downloaded it under its name.
  const downloaded = join(scratch, replay.name);
  for (let i = 0; i < 300 && !existsSync(downloaded); ++i) await new Promise((r) => setTimeout(r, 100));
  assert.ok(existsSync(downloaded), `no download ${replay.name}`);
  assert.equal(readFileSync(downloaded, 'utf8'), replay.text);

  if (!existsSync(binary)) {
    t.skip(`no desktop build at ${binary} to play the replay back`);
    return;
  }
  const file = join(scratch, 'playback.jsonl');
  writeFileSync(file, replay.text + '{"do": "dump", "what": ["prefs"]}\n');
  const played = spawnSync(binary, ['--headless', '--script', file], { encoding: 'utf8', cwd: repo });
  assert.equal(played.status, 0, `the desktop playback went another way:\n${played.stderr.split('\n').filter((l) => l.startsWith('driver:')).join('\n')}`);
  assert.deepEqual(JSON.parse(played.stdout).prefs, end.prefs);
});

test('an error the game did not catch leaves what was recorded in the browser\'s storage', async () => {
  await frames(5);
  await page.evaluate("setTimeout(() => { throw new Error('a fault for the test'); }, 0); true");
  const kept = await page.waitFor("localStorage.getItem('gearfuse-crash-replay')", 30, 'the crash replay');
  const lines = kept.trim().split('\n');
  assert.equal(JSON.parse(lines[1]).do, 'replay', 'the kept text does not start with the header');
  assert.equal(lines[lines.length - 1], '# the game stopped here on an error');
  assert.ok(lines.some((l) => l.includes('"do": "pointer"')), 'no touch in the kept replay');
});
