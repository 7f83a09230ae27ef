// The game's page in headless Chromium (WebGL 2 on SwiftShader), played as a player would: real
// touch and mouse events through the DevTools protocol, pictures taken by the browser. Run by
// `bash scripts/web --test` with GEARFUSE_WEB_SITE set to the built page. Pictures land in
// GEARFUSE_WEB_SHOTS (default build/web/shots).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Chromium } from './Chromium.mjs';
import { serve } from './serve.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.GEARFUSE_WEB_SITE || join(repo, 'build', 'web', 'site');
const shots = process.env.GEARFUSE_WEB_SHOTS || join(repo, 'build', 'web', 'shots');
const tileColour = JSON.parse(readFileSync(join(repo, 'assets/materials/planegrid.json')))
  .colors._Color.slice(0, 3).map((c) => c * 255);

let server;
let browser;
let page;
let url;

const state = () => page.evaluate("JSON.parse(Module.ccall('gf_web_state', 'string', [], []))");
const probeJs = (name) => `JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], [${JSON.stringify(name)}]))`;
const probe = (name) =>
  page.evaluate(`JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], [${JSON.stringify(name)}]))`);

// Waits for the game to have run `count` more frames (event handling needs whole frames).
async function frames(count) {
  const start = (await state()).frames;
  await page.waitFor(`JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).frames >= ${start + count}`,
                     120, `${count} frames`);
}

async function open(width, height, ratio, query = '') {
  await page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: true,
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.evaluate('window.gearfuseLeft = true');
  await page.send('Page.navigate', { url: url + query });
  await firstFrame();
}

// The new document's game has drawn its first frame (the old document is marked as left).
function firstFrame() {
  return page.waitFor("!window.gearfuseLeft && typeof Module !== 'undefined' && " +
                      "document.getElementById('loading').hidden", 180, 'the first frame',
                      /could not start/);
}

async function tapCentre(name) {
  const [x, y, w, h] = (await probe(name)).rect;
  await tap({ x: x + w / 2, y: y + h / 2 });
}

// The scene's fade from black is over (its cover goes inactive): colours on screen are the
// scene's own.
function faded() {
  return page.waitFor("JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['SceneFadeCover'])).error",
                      60, 'the fade from black to end');
}

// A finger down and up at a CSS point, for the page's own buttons (no game frames needed).
async function touch(x, y) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function tap(at) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y }] });
  await frames(2);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(2);
}

async function mouseDrag(from, to) {
  await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: from.x, y: from.y, button: 'left', buttons: 1, clickCount: 1 });
  await frames(2);
  for (let i = 1; i <= 4; ++i) {
    const x = from.x + ((to.x - from.x) * i) / 4;
    const y = from.y + ((to.y - from.y) * i) / 4;
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y, button: 'left', buttons: 1 });
    await frames(1);
  }
  await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: to.x, y: to.y, button: 'left', buttons: 0, clickCount: 1 });
  await frames(3);
}

// Runs `body` (script text) on a screenshot decoded by the browser itself on a blank page of its
// own, with the image's 2D context as `g`; gives back what `body` returns.
async function inScreenshot(png, body) {
  const helper = await browser.newPage();
  try {
    return await helper.evaluate(`(async () => {
      const image = new Image();
      image.src = 'data:image/png;base64,${png.toString('base64')}';
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      ${body}
    })()`);
  } finally {
    await helper.close();
  }
}

// The median colour around CSS points of a screenshot taken at `scale` CSS pixels per pixel.
async function colours(png, points, scale) {
  return inScreenshot(png, `
      return ${JSON.stringify(points)}.map(([x, y]) => {
        const d = g.getImageData(Math.round(x * ${scale}) - 4, Math.round(y * ${scale}) - 4, 9, 9).data;
        const median = (c) => { const v = []; for (let i = c; i < d.length; i += 4) v.push(d[i]); v.sort((a, b) => a - b); return v[v.length >> 1]; };
        return [median(0), median(1), median(2)];
      });`);
}

function near(colour, expected, tolerance = 0.06 * 255) {
  return colour.every((c, i) => Math.abs(c - expected[i]) <= tolerance);
}

function save(name, png) {
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
}

// The drawing buffer's size for a canvas of `width` x `height` CSS pixels at the page's scale.
function drawn(s, width, height) {
  return [Math.floor(width * s.drawingScale), Math.floor(height * s.drawingScale)];
}

// The point, or the whole widget when the probe has its rectangle, lies on the page.
function inside(probed, width, height) {
  const [x, y, w, h] = probed.rect || [probed.x, probed.y, 0, 0];
  return x >= 0 && y >= 0 && x + w <= width && y + h <= height;
}

before(async () => {
  server = await serve(site, 0);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await Chromium.launch();
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('without WebGL 2 the page says so instead of starting', async () => {
  const bare = await browser.newPage();
  try {
    await bare.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `const real = HTMLCanvasElement.prototype.getContext;
               HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                 return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
               };`,
    });
    await bare.send('Page.navigate', { url });
    const text = await bare.waitFor("document.querySelector('#loading.failed #status')?.textContent",
                                    30, 'the message');
    assert.match(text, /needs WebGL 2/);
    assert.equal(await bare.evaluate("typeof Module"), 'undefined', 'the game was loaded anyway');
  } finally {
    await bare.close();
  }
});

// The game starts in steps, one browser task each: a step that fails, at the start or later,
// ends the start with the player told why, not a page left on "Starting…".
test('a start that fails at any step says why', async () => {
  const cases = [
    { what: 'an unknown scene (the first step)', query: '?scene=99', why: /could not start: no scene with index 99/ },
    { what: 'a context refused to the game (a later step)', query: '',
      // The page's probe gets its context; the game's own request gets none.
      hook: `const real = HTMLCanvasElement.prototype.getContext;
             let asked = 0;
             HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
               return kind === 'webgl2' && ++asked > 1 ? null : real.call(this, kind, ...rest);
             };`,
      why: /could not start: cannot open a window/ },
  ];
  for (const c of cases) {
    const bare = await browser.newPage();
    try {
      if (c.hook) await bare.send('Page.addScriptToEvaluateOnNewDocument', { source: c.hook });
      await bare.send('Page.navigate', { url: url + c.query });
      const text = await bare.waitFor("document.querySelector('#loading.failed #status')?.textContent",
                                      60, `the message for ${c.what}`);
      assert.match(text, c.why, c.what);
    } finally {
      await bare.close();
    }
  }
});

test('the menu fills a 720x1280 page and a tap on play starts the sound and level 1', async () => {
  await open(720, 1280, 1);
  assert.equal(await page.evaluate("document.getElementById('bar').style.width"), '100%',
               'the loading bar did not fill');
  const menu = await state();
  assert.equal(menu.scene, 0);
  assert.deepEqual(menu.screen, [720, 1280]);
  assert.equal(menu.prefs.Coin ?? 10, 10);
  const play = await probe('PlayButton');
  assert.ok(inside(play, 720, 1280), JSON.stringify(play));
  assert.equal(await page.evaluate('Module.gearfuseAudioState()'), 'suspended',
               'sound must wait for the first touch');
  await tap(play);
  // The audio context resumes asynchronously after the touch.
  await page.waitFor("Module.gearfuseAudioState() === 'running'", 10, 'the sound to start');
  await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).scene === 1",
                     120, 'level 1');
});

test('level 1 shows its board, and a mouse drag merges two scouts into a brawler', async () => {
  await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Tile2'])).error",
                     60, 'the board');
  await faded();
  const tile = await probe('Tile2');
  const png = await page.screenshot();
  save('level1-720x1280.png', png);
  const [seen] = await colours(png, [[tile.x, tile.y]], 1);
  assert.ok(near(seen, tileColour), `Tile2 shows ${seen}, not the tile colour ${tileColour}`);

  const one = await probe('PlayerScout1');
  const two = await probe('PlayerScout2');
  assert.ok(!one.error && !two.error, JSON.stringify([one, two]));
  assert.ok((await probe('Brawler')).error, 'a brawler before the merge');
  await mouseDrag(one, two);
  await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Brawler'])).error",
                     30, 'the merged brawler');
  assert.ok((await probe('PlayerScout1')).error, 'the held scout is still there');
  save('level1-merged-720x1280.png', await page.screenshot());
});

test('a purchase spends the coins, and a reload keeps what is left', async () => {
  // The buy button shows once the fighters the level grants are on the board.
  for (let i = 0; i < 4 && (await probe('BuyButton')).error; ++i) {
    const add = await probe('AddButton');
    assert.ok(!add.error, 'neither the add nor the buy button is there');
    await tap(add);
  }
  const buy = await probe('BuyButton');
  assert.ok(inside(buy, 720, 1280), JSON.stringify(buy));
  await tap(buy);
  await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).prefs.Coin === 0",
                     30, 'the coins spent');
  await page.waitFor('Module.gearfusePrefs && Module.gearfusePrefs.saved > 0 && !Module.gearfusePrefs.busy',
                     30, 'the preferences saved in IndexedDB');
  await page.evaluate('window.gearfuseLeft = true');
  await page.send('Page.reload');
  await firstFrame();
  const again = await state();
  assert.equal(again.scene, 0);
  assert.equal(again.prefs.Coin, 0, 'the coins came back after the reload');
  // The file system's own record of the save (its bytes as an Int8Array) is read as it is.
  assert.deepEqual(await page.evaluate('Module.gearfusePrefsRepairs'), [], 'a good save was repaired');
  assert.equal(again.prefsTrouble.trouble, 'none');
});

test('a hidden tab pauses the game and its sound', async () => {
  const setHidden = (hidden) => page.evaluate(`
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange')); true`);
  await setHidden(true);
  const paused = await state();
  assert.equal(paused.paused, true);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await state()).time, paused.time, 'game time went on while hidden');
  await setHidden(false);
  await frames(3);
  const shown = await state();
  assert.equal(shown.paused, false);
  assert.ok(shown.time > paused.time);
  assert.ok(shown.time - paused.time < 1, 'the hidden time counted as game time');
});

test('a phone portrait (390x844 at 3x) gets a sharp canvas and a whole level 1', async () => {
  await open(390, 844, 3, '?scene=1');
  await faded();
  // However slowly this machine draws (the scale follows it), the canvas is drawn at 1x to 2x.
  const s = await state();
  assert.ok(s.drawingScale >= 1 && s.drawingScale <= 2, `drawing scale ${s.drawingScale}`);
  assert.deepEqual(s.screen, drawn(s, 390, 844), 'the canvas does not follow the drawing scale');
  for (const name of ['CoinText', 'LevelNumText', 'LevelScoreText', 'SettingsButton', 'AddButton',
                      'AttackButton', 'Tile0', 'Tile11']) {
    const at = await probe(name);
    assert.ok(!at.error && inside(at, 390, 844), `${name}: ${JSON.stringify(at)}`);
  }
  const png = await page.screenshot(1 / 3);
  save('level1-390x844.png', png);
  const tile = await probe('Tile2');
  const [seen] = await colours(png, [[tile.x, tile.y]], 1);
  assert.ok(near(seen, tileColour), `Tile2 shows ${seen}, not the tile colour ${tileColour}`);
});

test('the level map opens by touch on a phone, keeps locked levels shut and plays the level reached', async () => {
  await open(390, 844, 3);
  await frames(5);
  assert.equal((await state()).scene, 0);
  assert.ok((await probe('MapLevel1')).error, 'the map shows before it is opened');
  await tap(await probe('MapButton'));
  const first = await probe('MapLevel1');
  const locked = await probe('MapLevel5');
  assert.ok(!first.error && inside(first, 390, 844), JSON.stringify(first));
  assert.ok(!locked.error && inside(locked, 390, 844), JSON.stringify(locked));
  save('map-390x844.png', await page.screenshot(1 / 3));
  await tap(locked);
  await frames(30);
  assert.equal((await state()).scene, 0, 'a locked level opened');
  assert.ok(!(await probe('MapLevel1')).error, 'the map went away after a tap on a locked level');
  await tap(first);
  await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).scene === 1",
                     120, 'level 1 from the map');
});

// Runs `body(store, out)` in one transaction on the game's IndexedDB store; resolves to out.value.
const storage = (body) => page.evaluate(`new Promise((resolve, reject) => {
  const open = indexedDB.open('/prefs', 21);
  open.onerror = () => reject(String(open.error));
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction(['FILE_DATA'], 'readwrite');
    const out = {};
    (${body})(tx.objectStore('FILE_DATA'), out);
    tx.oncomplete = () => { db.close(); resolve(out.value ?? null); };
    tx.onerror = () => reject(String(tx.error));
  };
})`);

test('odd records in the browser\'s storage are kept aside and read as far as they can be', async () => {
  const text = (json) => `new TextEncoder().encode(${JSON.stringify(json)})`;
  const file = (contents) => `{ timestamp: new Date(), mode: 0o100600, contents: ${contents} }`;
  // copy: the look-over keeps a copy and says so; kept: the store keeps a damaged copy at the
  // first save (the contents themselves are damaged).
  const cases = [
    { what: 'no timestamp', record: `{ mode: 0o100600, contents: ${text('{"Coin": 77}')} }`,
      coin: 77, copy: true, kept: true },
    { what: 'an odd mode', record: `{ timestamp: new Date(), mode: 0o120777, contents: ${text('{"Coin": 55}')} }`,
      coin: 55, copy: true, kept: true },
    { what: 'contents as text', record: file(`'{"Coin": 44}'`), coin: 44, copy: true, kept: true },
    { what: 'contents as a plain array of bytes', record: file(`Array.from(${text('{"Coin": 43}')})`),
      coin: 43, copy: true, kept: true },
    { what: 'contents as a Blob', record: file(`new Blob(['{"Coin": 42}'])`), coin: 42, copy: true, kept: true },
    { what: 'contents as 16-bit words', record: file(`new Uint16Array(${text('{"Coin": 41}')}.buffer)`),
      coin: 41, copy: true, kept: true },
    { what: 'marked as a folder', record: '{ timestamp: new Date(), mode: 0o40755 }', coin: undefined,
      copy: true, kept: true },
    { what: 'a syntax slip in a good record', record: file(text('{"Coin": 66, "x": 1,}')),
      coin: 66, copy: false, kept: true },
    // The file system writes its files as Int8Array: a good save, never set aside.
    { what: 'a good save as an Int8Array', record: file(`new Int8Array(${text('{"Coin": 65}')}.buffer)`),
      coin: 65, copy: false, kept: false },
  ];
  await open(720, 1280, 1);
  for (const c of cases) {
    await storage(`(store) => { store.clear(); store.put(${c.record}, '/prefs/prefs.json'); }`);
    await page.evaluate('window.gearfuseLeft = true');
    await page.send('Page.reload');
    await firstFrame();
    const started = await state();
    assert.equal(started.prefs.Coin, c.coin, c.what);
    const repairs = await page.evaluate('Module.gearfusePrefsRepairs');
    if (c.copy) {
      assert.match(repairs.join('\n'), /the browser's storage held \/prefs\/prefs.json/, c.what);
    } else {
      assert.deepEqual(repairs, [], c.what);
    }
    // The next save (play stores the level, which none of the records holds) keeps the copy, and
    // the damaged file gets one too.
    await tap(await probe('PlayButton'));
    await page.waitFor('Module.gearfusePrefs && Module.gearfusePrefs.saved > 0 && !Module.gearfusePrefs.busy',
                       60, `the save after play (${c.what})`);
    const keys = await storage('(store, out) => { const q = store.getAllKeys(); q.onsuccess = () => { out.value = q.result; }; }');
    assert.equal(keys.includes('/prefs/prefs.json.damaged-1'), c.kept, `${c.what}: ${JSON.stringify(keys)}`);
    assert.ok(keys.includes('/prefs/prefs.json'), c.what);
  }
});

test('at 390x844 a merge pulses the hand, and the attack frames every fighter over the arena', async () => {
  await open(390, 844, 3, '?scene=1');
  await faded();
  await page.evaluate(`window.gearfusePulses = [];
    navigator.vibrate = (ms) => { window.gearfusePulses.push(ms); return true; }; true`);
  await mouseDrag(await probe('PlayerScout1'), await probe('PlayerScout2'));
  await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Brawler'])).error",
                     30, 'the merged brawler');
  const pulses = await page.evaluate('window.gearfusePulses');
  assert.ok(pulses.length >= 2, `a lift and a merge pulse, got ${JSON.stringify(pulses)}`);

  assert.ok((await probe('Arena')).error, 'the arena before the attack');
  const attack = await probe('AttackButton');
  const [x, y, w, h] = attack.rect;
  await tap({ x: x + w / 2, y: y + h / 2 });
  await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Arena'])).error",
                     30, 'the arena floor');
  await frames(45);  // the camera's ease onto the fight
  assert.ok((await probe('BoardBase')).error, 'the board slab stays in the battle');
  // However far the fight has gone by each look, the camera keeps every fighter left on screen,
  // below the labels.
  const names = ['PlayerBrawler', 'Brawler', 'EnemyScout1', 'EnemyScout2', 'EnemyScout3'];
  for (let look = 0; look < 4; ++look) {
    let seen = 0;
    for (const name of names) {
      const at = await probe(name);
      if (at.error) continue;  // fallen already
      seen += 1;
      assert.ok(inside(at, 390, 844) && at.y > 844 * 0.15,
                `${name} off the battle view at look ${look}: ${JSON.stringify(at)}`);
    }
    if (look === 0) assert.ok(seen >= 3, `only ${seen} fighters on the field`);
    if (seen === 0) break;  // the fight is over
    await frames(15);
  }
  save('battle-390x844.png', await page.screenshot(1 / 3));
});

// The reset dialog's buttons lie over the settings panel's own; a touch at the centre of each
// must reach the one that is drawn there.
test('the reset dialog answers touches where its buttons are drawn (390x844 at 3x)', async () => {
  await open(390, 844, 3);
  const shown = async (name) => !(await probe(name)).error;
  const touch = async (name) => {
    const at = await probe(name);
    assert.ok(!at.error && inside(at, 390, 844), `${name}: ${JSON.stringify(at)}`);
    await tap(at);
  };
  assert.ok('Coin' in (await state()).prefs, 'no stored progress to reset');
  await touch('SettingsButton');
  await touch('ResetButton');
  save('reset-dialog-390x844.png', await page.screenshot(1 / 3));
  await touch('ResetNo');
  assert.ok(!(await shown('ResetNo')), 'the dialog stayed after No');
  assert.ok(await shown('SoundButton'), 'No closed the settings panel too');
  assert.ok('Coin' in (await state()).prefs, 'No reset the progress');
  await touch('ResetButton');
  await touch('ResetYes');
  await page.waitFor("!('Coin' in JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).prefs)",
                     30, 'the progress reset');
  await frames(3);
  assert.equal((await state()).scene, 0);
  assert.ok(await shown('PlayButton'), 'the menu did not start over');
});

async function touchHold(from, to) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y }] });
  await frames(2);
  for (let i = 1; i <= 4; ++i) {
    const x = from.x + ((to.x - from.x) * i) / 4;
    const y = from.y + ((to.y - from.y) * i) / 4;
    await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    await frames(1);
  }
}

async function touchLift() {
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(3);
}

// A first run on two phones, by touch: the map's Back stays clear of the banner's strip, the
// first level's hint, rank badges and strength values read at 12 CSS px or more (the hint above
// every fighter), and a held scout shows the drop cue on the tile under it in every look: "no"
// over the brawler, gold over its twin, gone once the finger lifts.
for (const [width, height, ratio] of [[360, 640, 2], [390, 844, 3]]) {
  test(`the map, the hint, the numbers and the drop cue on a ${width}x${height} phone at ${ratio}x`, async () => {
    await open(width, height, ratio);
    await storage('(store) => { store.clear(); }');
    await page.evaluate('window.gearfuseLeft = true');
    await page.send('Page.reload');
    await firstFrame();
    await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).time > 3",
                       60, 'the banner');
    // The phone's banner is 50 CSS px high up to 720 tall, 90 above, along the bottom at the full
    // width, whatever the drawing scale.
    const strip = height <= 720 ? 50 : 90;
    await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).banners.length > 0",
                       60, 'the banner on screen');
    const { banners, drawingScale } = await state();
    [0, height - strip, width, strip].forEach((v, i) => assert.ok(
      Math.abs(v - banners[0][i]) <= 1, `the banner at ${drawingScale}x: ${banners[0]}`));
    await tap(await probe('MapButton'));
    const back = await probe('MapBackButton');
    assert.ok(!back.error && inside(back, width, height), JSON.stringify(back));
    assert.ok(back.rect[1] + back.rect[3] <= height - strip, `Back under the banner: ${JSON.stringify(back)}`);
    save(`map-${width}x${height}.png`, await page.screenshot(1 / ratio));
    await tap(back);
    assert.ok((await probe('MapLevel1')).error, 'Back did not close the map');

    await tap(await probe('PlayButton'));
    await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).scene === 1",
                       120, 'level 1');
    await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['HintWords'])).error",
                       60, 'the hint');
    const hint = await probe('HintWords');
    assert.ok(hint.textPixels >= 12 && inside(hint, width, height), JSON.stringify(hint));
    for (let k = 0; k < 6; ++k) {
      const badge = await probe(`RankBadgeText#${k}`);
      assert.ok(!badge.error && badge.textPixels >= 12 && inside(badge, width, height),
                `badge ${k}: ${JSON.stringify(badge)}`);
      assert.ok(hint.rect[1] + hint.rect[3] <= badge.rect[1], `the hint over a fighter: ${JSON.stringify([hint, badge])}`);
    }
    for (const name of ['StrengthPlayerValue', 'StrengthEnemyValue']) {
      const value = await probe(name);
      assert.ok(!value.error && value.textPixels >= 12 && inside(value, width, height), `${name}: ${JSON.stringify(value)}`);
    }
    save(`hint-${width}x${height}.png`, await page.screenshot(1 / ratio));

    const scout = await probe('PlayerScout1');
    const brawler = await probe('PlayerBrawler');
    await touchHold(scout, brawler);
    for (let look = 0; look < 4; ++look) {
      assert.ok(!(await probe('DropCueRefuse')).error, `no "no" over the brawler at look ${look}`);
      const cue = await probe('DropCue');
      assert.ok(Math.abs(cue.x - brawler.x) < 12 && Math.abs(cue.y - brawler.y) < 12,
                `the cue is not under the brawler: ${JSON.stringify([cue, brawler])}`);
      await frames(1);
    }
    save(`cue-${width}x${height}.png`, await page.screenshot(1 / ratio));
    await touchLift();
    assert.ok((await probe('DropCueRefuse')).error, 'the cue stayed after the finger lifted');
    await touchHold(await probe('PlayerScout1'), await probe('PlayerScout2'));
    for (let look = 0; look < 3; ++look) {
      assert.ok(!(await probe('DropCueMerge')).error, `no merge cue over the twin at look ${look}`);
      await frames(1);
    }
    await touchLift();
    await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Brawler'])).error",
                       30, 'the merged brawler');
  });
}

// Pixels of a screenshot (taken at `scale` device pixels per CSS pixel) in the strips just inside
// a button's left and right edges, over the middle of its height (clear of the rounded corners),
// that are not the button's face: the median colour of the strips. A label that runs to the
// edge puts its letters or their dark rim there.
async function inkAtEdges(png, [x, y, w, h], scale) {
  return inScreenshot(png, `
      const s = ${scale};
      const top = Math.round((${y} + ${h} * 0.3) * s);
      const rows = Math.round(${h} * 0.4 * s);
      const strip = (left) => g.getImageData(Math.round(left * s), top, Math.round(2 * s), rows).data;
      const pixels = [...strip(${x} + 0.75), ...strip(${x} + ${w} - 2.75)];
      const face = [0, 1, 2].map((c) => {
        const v = pixels.filter((_, i) => i % 4 === c).sort((a, b) => a - b);
        return v[v.length >> 1];
      });
      let ink = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        if ([0, 1, 2].some((c) => Math.abs(pixels[i + c] - face[c]) > 60)) ++ink;
      }
      return ink;`);
}

// A button's label keeps clear of the button's edges on both phones: "Add fighter", "Settings"
// and "Reset progress" ran from one edge to the other, their rims past it.
for (const [width, height, ratio] of [[360, 640, 2], [390, 844, 3]]) {
  test(`button labels keep clear of their buttons' edges on a ${width}x${height} phone at ${ratio}x`, async () => {
    const screens = [
      { what: 'the menu', query: '', buttons: ['PlayButton', 'MapButton', 'SettingsButton'] },
      { what: 'level 1', query: '?scene=1', buttons: ['AddButton', 'AttackButton', 'SettingsButton'] },
      { what: 'the pause panel', query: '?scene=1', open: 'SettingsButton',
        buttons: ['ResumeButton', 'MenuButton', 'ResetButton', 'ReplayButton'] },
    ];
    for (const s of screens) {
      await open(width, height, ratio, s.query);
      await faded();
      if (s.open) await tapCentre(s.open);
      await frames(3);
      const png = await page.screenshot(1);
      save(`labels-${s.what.replaceAll(' ', '-')}-${width}x${height}.png`, await page.screenshot(1 / ratio));
      for (const name of s.buttons) {
        const at = await probe(name);
        assert.ok(!at.error && inside(at, width, height), `${s.what}, ${name}: ${JSON.stringify(at)}`);
        assert.equal(await inkAtEdges(png, at.rect, ratio), 0,
                     `${s.what}: the label of ${name} runs to its edge`);
      }
    }
  });
}

// The renderer main thread's task that ran each animation frame while the game ran `count` more
// frames, from a DevTools trace: its wall time and the thread's own CPU time in it (ms).
async function frameTasks(count) {
  const events = [];
  const complete = new Promise((resolve) => browser.on((m) => {
    if (m.sessionId !== page.sessionId) return;
    if (m.method === 'Tracing.dataCollected') events.push(...m.params.value);
    if (m.method === 'Tracing.tracingComplete') resolve();
  }));
  await page.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: { includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel'] },
  });
  await frames(count);
  await page.send('Tracing.end');
  await complete;
  const thread = (e) => `${e.pid}:${e.tid}`;
  const fires = new Map();  // the game's thread is the one that ran the animation frames
  for (const e of events) {
    if (e.ph === 'X' && e.name === 'FireAnimationFrame') fires.set(thread(e), [...(fires.get(thread(e)) || []), e]);
  }
  const [main, frameFires] = [...fires.entries()].sort((a, b) => b[1].length - a[1].length)[0];
  // Tasks nest (a scheduler's task inside the message loop's): the outermost ones are the thread's.
  const tasks = events.filter((e) => e.ph === 'X' && thread(e) === main &&
                                     (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask'))
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const outer = [];
  for (const t of tasks) if (!outer.length || t.ts >= outer.at(-1).ts + outer.at(-1).dur) outer.push(t);
  return frameFires.map((f) => outer.find((t) => t.ts <= f.ts && f.ts < t.ts + t.dur))
    .filter(Boolean).map((t) => ({ wall: t.dur / 1000, cpu: (t.tdur ?? t.dur) / 1000 }));
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// Every WebGL call that answers from the GPU's side: in Chromium each one waits for the GPU process
// to finish what was sent before it. (isContextLost is answered in the page and is not here.)
const glReads = ['getParameter', 'getError', 'isEnabled', 'readPixels', 'getBufferSubData',
  'getProgramParameter', 'getShaderParameter', 'getShaderInfoLog', 'getProgramInfoLog',
  'getUniformLocation', 'getActiveUniform', 'getAttribLocation', 'getUniform',
  'checkFramebufferStatus', 'getFramebufferAttachmentParameter', 'getRenderbufferParameter',
  'getTexParameter', 'getVertexAttrib', 'getIndexedParameter', 'getSyncParameter',
  'clientWaitSync', 'getQueryParameter', 'getQuery', 'getBufferParameter',
  'getInternalformatParameter', 'getSamplerParameter', 'getTransformFeedbackVarying',
  'getActiveUniforms', 'getActiveUniformBlockParameter', 'getUniformBlockIndex', 'getFragDataLocation'];

test('after its first frame the game reads nothing back from WebGL, and a battle costs the main thread at most 4 ms a frame (16 ms at 4x CPU throttling)', async () => {
  // Counted from when the first frame has been drawn (the loading screen hides at its end).
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `window.gearfuseGlReads = {};
      for (const name of ${JSON.stringify(glReads)}) {
        const real = WebGL2RenderingContext.prototype[name];
        WebGL2RenderingContext.prototype[name] = function (...args) {
          if (document.getElementById('loading')?.hidden) {
            window.gearfuseGlReads[name] = (window.gearfuseGlReads[name] || 0) + 1;
          }
          return real.apply(this, args);
        };
      }`,
  });
  // Level 3's battle is the campaign's longest (about 15 s unmerged): both rows stay on the field
  // through the measurement even where frames come slowly and each steps 0.1 s.
  const standing = async (names) => (await Promise.all(names.map(probe))).filter((at) => !at.error).length;
  try {
    await open(390, 844, 3, '?scene=3');
    await frames(10);
    await tapCentre('AttackButton');
    await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Arena'])).error",
                       30, 'the arena floor');
    const costs = {};
    for (const rate of [1, 4]) {
      await page.send('Emulation.setCPUThrottlingRate', { rate });
      await frames(5);
      const tasks = await frameTasks(60);
      costs[rate] = { cpu: median(tasks.map((t) => t.cpu)), wall: median(tasks.map((t) => t.wall)) };
      console.log(`web: a battle frame at ${rate}x CPU: main thread ${costs[rate].cpu.toFixed(2)} ms ` +
                  `of CPU, ${costs[rate].wall.toFixed(2)} ms of wall time (medians of ${tasks.length} frames)`);
    }
    assert.ok(await standing(['PlayerBrawler1', 'PlayerBrawler2', 'PlayerScout1', 'PlayerScout2']) > 0 &&
              await standing(['EnemyBrawler', ...[1, 2, 3, 4, 5].map((n) => `EnemyScout${n}`)]) > 0,
              'the battle ended before it was measured');
    assert.deepEqual(await page.evaluate('window.gearfuseGlReads'), {}, 'GL reads after the first frame');
    // The thread's own time: a machine busy with other work stretches the wall time, not this.
    assert.ok(costs[1].cpu <= 4, `${costs[1].cpu} ms a frame at 1x`);
    assert.ok(costs[4].cpu <= 16, `${costs[4].cpu} ms a frame at 4x`);
  } finally {
    await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});

test('the drawing buffer is at most 2x, lowers while frames come slowly and comes back once they are quick, with the UI the same size on the page and a held tap kept', async () => {
  // The page's clock, run by the test: each animation frame comes `gearfuseFrameMs` after the last.
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `(() => {
      let now = 0;
      window.gearfuseFrameMs = 1000 / 60;
      const next = window.requestAnimationFrame.bind(window);
      performance.now = () => now;
      window.requestAnimationFrame = (run) => next(() => { now += window.gearfuseFrameMs; run(now); });
    })()`,
  });
  const scaleIs = (value, what) => page.waitFor(
    `JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).drawingScale === ${value}`, 120, what);
  try {
    await open(390, 844, 3, '?scene=1');
    await scaleIs(2, 'the scale of 2');
    const quick = await state();
    assert.deepEqual(quick.screen, [780, 1688], 'a 3x phone is drawn at 2x');
    const attack = (await probe('AttackButton')).rect;

    await page.evaluate('window.gearfuseFrameMs = 50; true');
    await scaleIs(1, 'the scale to come down to 1');
    await frames(2);
    assert.deepEqual((await state()).screen, [390, 844], 'slow frames are drawn at the CSS size');
    const lowered = (await probe('AttackButton')).rect;
    attack.forEach((v, i) => assert.ok(Math.abs(v - lowered[i]) <= 1,
                                       `the attack button moved: ${attack} at 2x, ${lowered} at 1x`));
    await frames(90);
    assert.equal((await state()).drawingScale, 1, 'never below the CSS size');

    await page.evaluate('window.gearfuseFrameMs = 1000 / 60; true');
    await scaleIs(2, 'the scale to come back to 2');
    await frames(2);
    assert.deepEqual((await state()).screen, [780, 1688]);

    // A finger held on Attack while the scale changes under it still taps it when it lifts.
    const [x, y, w, h] = (await probe('AttackButton')).rect;
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x + w / 2, y: y + h / 2 }] });
    await frames(2);
    await page.evaluate('window.gearfuseFrameMs = 50; true');
    await scaleIs(1.75, 'the scale to come down a step');
    await frames(2);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitFor("!JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['Arena'])).error",
                       30, 'the battle that the tap on Attack starts');
  } finally {
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
});

const keysOf = () => storage('(store, out) => { const q = store.getAllKeys(); q.onsuccess = () => { out.value = q.result; }; }');

// Records the file system cannot place would make the whole read fail and leave the storage
// unread: they are mended or set aside, once, and the progress beside them is read.
test('stray records in the browser\'s storage are mended once and the progress is read', async () => {
  const good = `{ timestamp: new Date(), mode: 0o100600, contents: new TextEncoder().encode('{"Coin": 21}') }`;
  const cases = [
    { what: 'a file whose folder has no record', key: `'/prefs/a/x'`,
      record: `{ timestamp: new Date(), mode: 0o100600, contents: new Uint8Array([49]) }`,
      says: /without a record of its folder \/prefs\/a; the folder's record was made/, left: '/prefs/a' },
    { what: 'a file where the folder belongs', key: `'/prefs'`,
      record: `{ timestamp: new Date(), mode: 0o100600, contents: new Uint8Array([49]) }`,
      says: /under "\/prefs", a file where the game's folder belongs; set aside as \/prefs\/stray.damaged-1/,
      left: '/prefs/stray.damaged-1' },
    { what: 'a numeric key', key: '5', record: `{ timestamp: new Date(), mode: 0o100600 }`,
      says: /under 5, outside the game's folder; set aside as \/prefs\/stray.damaged-1/,
      left: '/prefs/stray.damaged-1' },
  ];
  await open(720, 1280, 1);
  for (const c of cases) {
    await storage(`(store) => { store.clear(); store.put(${good}, '/prefs/prefs.json');
                                store.put(${c.record}, ${c.key}); }`);
    for (const visit of [1, 2]) {
      await page.evaluate('window.gearfuseLeft = true');
      await page.send('Page.reload');
      await firstFrame();
      const started = await state();
      assert.equal(started.prefs.Coin, 21, `${c.what}, visit ${visit}`);
      assert.equal(started.prefsTrouble.trouble, 'none', `${c.what}, visit ${visit}`);
      const repairs = await page.evaluate('Module.gearfusePrefsRepairs');
      if (visit === 1) {
        assert.equal(repairs.length, 1, `${c.what}: ${JSON.stringify(repairs)}`);
        assert.match(repairs[0], c.says, c.what);
      } else {
        assert.deepEqual(repairs, [], `${c.what}: mended once`);
      }
    }
    assert.ok((await keysOf()).includes(c.left), c.what);
  }
});

// A storage that cannot be read is left as it is: the game says so on screen and plays on
// without ever copying its folder over it. A copy that fails (a full storage) is shown with its
// cause, and the next try (the tab hidden) that works takes the notice away.
test('the browser\'s storage that cannot be read or written is shown on screen and never lost', async () => {
  // The game keeps its database open: the version change and the deletion below wait for a
  // page of the site without the game.
  const withoutGame = async () => {
    await page.send('Page.navigate', { url: url + 'page.js' });
    await page.waitFor("typeof Module === 'undefined' && document.readyState === 'complete'", 30,
                       'a page of the site without the game');
  };
  await withoutGame();
  const good = `{ timestamp: new Date(), mode: 0o100600, contents: new TextEncoder().encode('{"Coin": 23}') }`;
  await storage(`(store) => { store.clear(); store.put(${good}, '/prefs/prefs.json'); }`);
  // A database of a version the file system does not open: it cannot be read.
  await page.evaluate(`new Promise((resolve, reject) => {
    const up = indexedDB.open('/prefs', 22);
    up.onsuccess = () => { up.result.close(); resolve(true); };
    up.onerror = up.onblocked = () => reject(String(up.error || 'blocked'));
  })`);
  await open(720, 1280, 1);
  const unread = await state();
  assert.equal(unread.prefsTrouble.trouble, 'unread');
  assert.equal(unread.prefsTrouble.cause, 'the browser\'s storage is not available');
  assert.ok(!(await probe('SaveNoticeText')).error, 'no notice on screen');
  save('save-notice-unread-720x1280.png', await page.screenshot(1 / 2));
  await tap(await probe('PlayButton'));  // play stores the level
  await frames(10);
  const kept = await page.evaluate(`new Promise((resolve) => {
    const o = indexedDB.open('/prefs');
    o.onsuccess = () => {
      const db = o.result;
      const q = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/prefs/prefs.json');
      q.onsuccess = () => { db.close(); resolve(new TextDecoder().decode(q.result.contents)); };
    };
  })`);
  assert.equal(kept, '{"Coin": 23}', 'the storage was written over');

  // Back to the file system's own version: read again, then a copy that fails.
  await withoutGame();
  await page.evaluate(`new Promise((resolve, reject) => {
    const d = indexedDB.deleteDatabase('/prefs');
    d.onsuccess = () => resolve(true);
    d.onerror = d.onblocked = () => reject(String(d.error || 'blocked'));
  })`);
  await open(720, 1280, 1);
  await page.evaluate(`window.gearfusePut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () { throw new DOMException('no room', 'QuotaExceededError'); }; true`);
  await tap(await probe('PlayButton'));
  await page.waitFor('Module.gearfusePrefs && Module.gearfusePrefs.failed > 0', 30, 'the failed copy');
  await frames(2);
  const full = await state();
  assert.equal(full.prefsTrouble.trouble, 'saveFailed');
  assert.equal(full.prefsTrouble.cause, 'the browser\'s storage is full');
  assert.ok(!(await probe('SaveNoticeText')).error, 'no notice on screen');
  await page.evaluate('IDBObjectStore.prototype.put = window.gearfusePut; true');
  const saved = await page.evaluate('Module.gearfusePrefs.saved');
  await page.evaluate(`Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange')); true`);
  await page.waitFor(`Module.gearfusePrefs.saved > ${saved} && !Module.gearfusePrefs.busy`, 30, 'the copy tried again');
  await page.evaluate(`Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange')); true`);
  await frames(2);
  assert.equal((await state()).prefsTrouble.trouble, 'none');
  assert.ok((await probe('SaveNoticeText')).error, 'the notice stayed after the copy worked');
});

test('a phone held sideways gets a card asking to turn it, and the game waits paused behind it', async () => {
  await open(390, 844, 3, '?scene=1');
  await faded();
  const cardShown = "!document.getElementById('turn').hidden";
  assert.equal(await page.evaluate(cardShown), false, 'the card shows upright');
  await page.send('Emulation.setDeviceMetricsOverride', {
    width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
    screenOrientation: { type: 'landscapePrimary', angle: 90 },
  });
  await page.waitFor(cardShown, 10, 'the card');
  await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).paused", 10, 'the game to pause');
  const paused = await state();
  assert.match(await page.evaluate("document.getElementById('turn').textContent"), /Turn your phone/);
  save('turn-844x390.png', await page.screenshot(1 / 3));
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await state()).time, paused.time, 'game time went on behind the card');
  // A tap on the card does not reach the game.
  await page.send('Input.synthesizeTapGesture', { x: 422, y: 195, gestureSourceType: 'touch' });
  assert.equal((await state()).time, paused.time);

  await page.send('Emulation.setDeviceMetricsOverride', {
    width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
    screenOrientation: { type: 'portraitPrimary', angle: 0 },
  });
  await page.waitFor(`!(${cardShown})`, 10, 'the card to go');
  await frames(3);
  const shown = await state();
  assert.equal(shown.paused, false);
  assert.ok(shown.time > paused.time && shown.time - paused.time < 1, 'the time behind the card counted');
  // A desktop window as wide and as low, without touch, shows the game as it is.
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: false });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 1, mobile: false });
  await frames(3);
  assert.equal(await page.evaluate(cardShown), false, 'a window without touch got the card');
  assert.equal((await state()).paused, false);
});

// The install offer after the first win, the hint where the browser installs only from its menu,
// the share button, and the request to keep the storage once there is progress. The browser's
// own install event is held back so that the test decides when one is offered.
test('the menu offers sharing, and after the first win the install or a hint where to find it', async () => {
  const tab = await browser.newPage();
  const previous = page;
  page = tab;
  await tab.send('Page.bringToFront');
  try {
    await tab.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `window.addEventListener('beforeinstallprompt', (e) => { if (!e.gearfuseTest) e.stopImmediatePropagation(); }, true);
        window.gearfuseOffer = { prompts: 0, shared: [], persisted: 0 };
        navigator.storage.persist = () => { ++window.gearfuseOffer.persisted; return Promise.resolve(true); };
        navigator.share = (data) => { window.gearfuseOffer.shared.push(data); return Promise.resolve(); };
        window.gearfuseInstallEvent = () => {
          const e = new Event('beforeinstallprompt', { cancelable: true });
          e.gearfuseTest = true;
          e.prompt = () => { ++window.gearfuseOffer.prompts; return Promise.resolve(); };
          e.userChoice = Promise.resolve({ outcome: 'accepted', platform: 'web' });
          window.dispatchEvent(e);
          return true;
        };`,
    });
    const shown = (id) => page.evaluate(`(() => { const e = document.getElementById('${id}');
      return !e.hidden && !e.closest('[hidden]') && e.getBoundingClientRect().width > 0; })()`);
    const tapOn = async (id) => {
      const [x, y] = await page.evaluate(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
      await touch(x, y);
    };
    // A new player: share, no install yet whatever the browser offers, no request to keep storage.
    await open(390, 844, 3);
    await storage('(store) => { store.clear(); }');
    await page.evaluate('window.gearfuseLeft = true');
    await page.send('Page.reload');
    await firstFrame();
    await page.evaluate('gearfuseInstallEvent()');
    assert.ok(await shown('share'), 'no share button on the menu');
    assert.equal(await shown('install'), false, 'the install is offered before any win');
    assert.equal(await shown('install-hint'), false);
    assert.equal(await page.evaluate('gearfuseOffer.persisted'), 0, 'storage kept with nothing to keep');
    await tapOn('share');
    await page.waitFor('gearfuseOffer.shared.length === 1', 10, 'the share sheet');
    assert.equal((await page.evaluate('gearfuseOffer.shared'))[0].url, url);
    const share = await page.evaluate("document.getElementById('share').getBoundingClientRect().toJSON()");
    const settings = await probe('SettingsButton');
    assert.ok(share.right < settings.rect[0] && share.bottom <= 844, 'share lies over the settings button');
    // The showcase and the level map take the whole screen, the showcase with its Back at the top
    // left where Share is: the extras go with the menu's buttons, and a touch on Back leaves.
    for (const [open, back] of [['ShowcaseButton', 'ShowcaseClose'], ['MapButton', 'MapBackButton']]) {
      await tap(await probe(open));
      await page.waitFor(`!${probeJs(back)}.error`, 30, back);
      await frames(30);  // the showcase's camera settles
      assert.equal(await shown('share'), false, `share stays over the screen of ${open}`);
      await tap(await probe(back));
      await page.waitFor(`!${probeJs('PlayButton')}.error`, 30, `the menu after ${back}`);
      assert.ok(await shown('share'), `no share button on the menu after ${back}`);
    }

    // After a win (the stored level counter past 1): the install, and the storage kept.
    await storage(`(store) => { store.put({ timestamp: new Date(), mode: 0o100600,
      contents: new TextEncoder().encode('{"levelnum": 2, "Coin": 30}') }, '/prefs/prefs.json'); }`);
    await page.evaluate('window.gearfuseLeft = true');
    await page.send('Page.reload');
    await firstFrame();
    assert.equal(await page.evaluate('gearfuseOffer.persisted'), 1, 'the progress was not asked to be kept');
    // No install event yet, as in Safari and Firefox: Install shows where to look.
    assert.ok(await shown('install'), 'no install button after a win');
    assert.equal(await shown('install-hint'), false);
    // The first tap on the game asks for fullscreen: the tab then matches the fullscreen display
    // mode, as an installed app does, yet is still a tab to install from. The rest runs so (the
    // Install button went at the browser's install event below, and at a win).
    await touch(195, 720);
    await page.waitFor('!!document.fullscreenElement', 10, 'fullscreen after the first tap');
    await tapOn('install');
    await page.waitFor("!document.getElementById('install-hint').hidden", 10, 'the hint');
    assert.match(await page.evaluate("document.getElementById('install-hint').textContent"), /browser.s menu/);
    save('menu-install-hint-390x844.png', await page.screenshot(1 / 3));
    await tapOn('install-hint');
    await page.waitFor("document.getElementById('install-hint').hidden", 10, 'the hint to close');
    await page.evaluate('gearfuseInstallEvent()');
    assert.ok(await shown('install'), 'the install went in a tab in fullscreen');
    save('menu-install-390x844.png', await page.screenshot(1 / 3));
    await tapOn('install');
    await page.waitFor('gearfuseOffer.prompts === 1', 10, 'the install prompt');
    await page.waitFor("document.getElementById('install').hidden", 10, 'the button to go once installed');
    // In a level the menu's extras go.
    await tap(await probe('PlayButton'));
    await page.waitFor("JSON.parse(Module.ccall('gf_web_state', 'string', [], [])).scene > 0", 120, 'a level');
    assert.equal(await shown('share'), false, 'share stays over the level');
  } finally {
    page = previous;
    await tab.close();
    await page.send('Page.bringToFront');
  }
});

test('a download that fails says so and offers Retry, which starts the game', async () => {
  const cases = [
    { blocked: '*gearfuse.wasm', text: /could not be downloaded/ },
    { blocked: '*page.js', text: /could not be downloaded/ },
  ];
  await page.send('Network.enable');
  for (const c of cases) {
    await page.send('Network.setBlockedURLs', { urls: [c.blocked] });
    await page.evaluate('window.gearfuseLeft = true');
    await page.send('Page.navigate', { url });
    const text = await page.waitFor("!window.gearfuseLeft && !document.getElementById('retry').hidden && " +
                                    "document.getElementById('status').textContent", 60, `the message (${c.blocked})`);
    assert.match(text, c.text, c.blocked);
    await page.send('Network.setBlockedURLs', { urls: [] });
    const [x, y] = await page.evaluate(`(() => { const r = document.getElementById('retry').getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
    await page.evaluate('window.gearfuseLeft = true');
    await touch(x, y);
    await firstFrame();
  }
  await page.send('Network.disable');
});
