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

async function tapCentre(name) {
  const [x, y, w, h] = (await probe(name)).rect;
  await tap({ x: x + w / 2, y: y + h / 2 });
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
  await frames(5);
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
  await frames(5);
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
  await frames(30);  // the fade from black is over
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
