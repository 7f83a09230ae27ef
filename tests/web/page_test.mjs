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

// The median colour around CSS points of a screenshot taken at `scale` CSS pixels per pixel,
// decoded by the browser itself on a blank page of its own.
async function colours(png, points, scale) {
  const helper = await browser.newPage();
  try {
    return await helper.evaluate(`(async () => {
      const image = new Image();
      image.src = 'data:image/png;base64,${png.toString('base64')}';
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      return ${JSON.stringify(points)}.map(([x, y]) => {
        const d = g.getImageData(Math.round(x * ${scale}) - 4, Math.round(y * ${scale}) - 4, 9, 9).data;
        const median = (c) => { const v = []; for (let i = c; i < d.length; i += 4) v.push(d[i]); v.sort((a, b) => a - b); return v[v.length >> 1]; };
        return [median(0), median(1), median(2)];
      });
    })()`);
  } finally {
    await helper.close();
  }
}

function near(colour, expected, tolerance = 0.06 * 255) {
  return colour.every((c, i) => Math.abs(c - expected[i]) <= tolerance);
}

function save(name, png) {
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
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
  assert.deepEqual((await state()).screen, [1170, 2532], 'the canvas does not follow the pixel ratio');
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
  const cases = [
    { what: 'no timestamp', record: `{ mode: 0o100600, contents: ${text('{"Coin": 77}')} }`,
      coin: 77, copy: true },
    { what: 'an odd mode', record: `{ timestamp: new Date(), mode: 0o120777, contents: ${text('{"Coin": 55}')} }`,
      coin: 55, copy: true },
    { what: 'contents as text', record: `{ timestamp: new Date(), mode: 0o100600, contents: '{"Coin": 44}' }`,
      coin: 44, copy: true },
    { what: 'marked as a folder', record: '{ timestamp: new Date(), mode: 0o40755 }', coin: undefined, copy: true },
    { what: 'a syntax slip in a good record',
      record: `{ timestamp: new Date(), mode: 0o100600, contents: ${text('{"Coin": 66, "x": 1,}')} }`,
      coin: 66, copy: false },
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
    assert.ok(keys.includes('/prefs/prefs.json.damaged-1'), `${c.what}: ${JSON.stringify(keys)}`);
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
    await tapOn('install');
    await page.waitFor("!document.getElementById('install-hint').hidden", 10, 'the hint');
    assert.match(await page.evaluate("document.getElementById('install-hint').textContent"), /browser.s menu/);
    save('menu-install-hint-390x844.png', await page.screenshot(1 / 3));
    await tapOn('install-hint');
    await page.waitFor("document.getElementById('install-hint').hidden", 10, 'the hint to close');
    await page.evaluate('gearfuseInstallEvent()');
    assert.ok(await shown('install'));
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
