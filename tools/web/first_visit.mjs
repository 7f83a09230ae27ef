// A first visit on a phone over slow 4G, as Lighthouse's mobile profile throttles it (562.5 ms
// request latency, 1.47 Mbit/s down, 675 kbit/s up, the CPU 4x slower), in headless Chromium
// with a fresh profile, from the built site on 127.0.0.1: when each file started and ended, when
// the bar reached "Starting…", the first frame, and the bytes on the wire.
//   node tools/web/first_visit.mjs [SITE] [--cpu N]   (default build/web/site, CPU 4x slower)
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { Chromium } from '../../tests/web/Chromium.mjs';
import { serve } from '../../tests/web/serve.mjs';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const args = process.argv.slice(2);
const cpuAt = args.indexOf('--cpu');
const cpu = cpuAt >= 0 ? Number(args.splice(cpuAt, 2)[1]) : 4;
if (!(cpu >= 1)) {
  console.error('first_visit: --cpu wants a slowdown of 1 or more');
  process.exit(2);
}
const site = args[0] || join(repo, 'build', 'web', 'site');

const server = await serve(site, 0);
const browser = await Chromium.launch();
try {
  const page = await browser.newPage();
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', {
    offline: false, latency: 562.5,
    downloadThroughput: (1474.56 * 1024) / 8, uploadThroughput: (675 * 1024) / 8,
  });
  await page.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  await page.send('Emulation.setDeviceMetricsOverride', { width: 412, height: 823, deviceScaleFactor: 1.75, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // The moment the bar gives way to "Starting…", in the page's own clock.
  await page.send('Page.addScriptToEvaluateOnNewDocument', {
    source: `addEventListener('DOMContentLoaded', () => {
      const status = document.getElementById('status');
      new MutationObserver(() => {
        if (!window.gearfuseStarting && /Starting/.test(status.textContent)) window.gearfuseStarting = performance.now();
      }).observe(status, { childList: true, characterData: true, subtree: true });
    });`,
  });
  server.log.length = 0;
  await page.send('Page.navigate', { url: `http://127.0.0.1:${server.address().port}/` });
  await page.waitFor("typeof Module !== 'undefined' && document.getElementById('loading').hidden", 180, 'the first frame');
  const timeline = await page.evaluate(`({
    paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    starting: window.gearfuseStarting,
    files: performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
      .map((e) => [new URL(e.name).pathname, Math.round(e.startTime), Math.round(e.responseEnd), e.transferSize]),
  })`);
  const frame = page.console.map((l) => /web: first frame after (\d+) ms/.exec(l)).find(Boolean);
  console.log(`slow 4G, CPU ${cpu}x slower`);
  console.log('file                    start    end   bytes (ms from the navigation)');
  for (const [path, start, end, bytes] of timeline.files) {
    console.log(`${path.padEnd(22)} ${String(start).padStart(6)} ${String(end).padStart(6)} ${String(bytes).padStart(8)}`);
  }
  console.log(`first paint ${Math.round(timeline.paint)} ms, "Starting…" ${Math.round(timeline.starting)} ms, ` +
              `first frame ${frame ? frame[1] : '?'} ms`);
  const wire = server.log.reduce((sum, r) => sum + r.bytes, 0);
  console.log(`on the wire: ${wire} bytes in ${server.log.length} responses`);
} finally {
  await browser.close();
  server.close();
}
