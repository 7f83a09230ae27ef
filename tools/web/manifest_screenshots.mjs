// Takes the pictures the install dialog shows (the manifest's `screenshots`): the menu and level 1
// at 390 x 844 CSS pixels, twice the pixels, as JPEG, in headless Chromium from the built site,
// without the test ad's banner or the page's share button. Run it after `bash scripts/web --build`
// when the game's looks change:
//   node tools/web/manifest_screenshots.mjs [SITE]     (default build/web/site)
// and commit platform/web/screenshots/.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Chromium } from '../../tests/web/Chromium.mjs';
import { serve } from '../../tests/web/serve.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.argv[2] || join(repo, 'build', 'web', 'site');
const out = join(repo, 'platform', 'web', 'screenshots');
const pictures = [['?ads=none', 'menu.jpg'], ['?scene=1&ads=none', 'level-1.jpg']];

const server = await serve(site, 0);
server.log = null;
const browser = await Chromium.launch();
try {
  const page = await browser.newPage();
  await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  mkdirSync(out, { recursive: true });
  for (const [query, name] of pictures) {
    await page.evaluate('window.gearfuseLeft = true');
    await page.send('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/${query}` });
    await page.waitFor("!window.gearfuseLeft && typeof Module !== 'undefined' && document.getElementById('loading').hidden",
                       120, 'the first frame');
    await page.waitFor("JSON.parse(Module.ccall('gf_web_probe', 'string', ['string'], ['SceneFadeCover'])).error",
                       60, 'the fade from black to end');
    await page.evaluate("document.getElementById('extras').hidden = true; true");
    const { data } = await page.send('Page.captureScreenshot', {
      format: 'jpeg', quality: 80, clip: { x: 0, y: 0, width: 390, height: 844, scale: 1 },
    });
    writeFileSync(join(out, name), Buffer.from(data, 'base64'));
    console.log(`screenshots: ${join(out, name)}`);
  }
} finally {
  await browser.close();
  server.close();
}
