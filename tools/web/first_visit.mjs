// A first visit on a phone over slow 4G, as Lighthouse's mobile profile throttles it (562.5 ms
// request latency, 1.47 Mbit/s down, 675 kbit/s up, the CPU 4x slower), in headless Chromium
// with a fresh profile, from the built site on 127.0.0.1: when each file started and ended, when
// the bar reached "Starting…", the first frame, and the bytes on the wire. With --tasks also the
// main thread's tasks of over 50 ms up to the first frame (a DevTools trace), what each ran, and
// their blocking time (each one's time over 50 ms, summed, as Lighthouse's total blocking time
// counts it).
//   node tools/web/first_visit.mjs [SITE] [--cpu N] [--tasks]
//   (default build/web/site, CPU 4x slower)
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
const tasksAt = args.indexOf('--tasks');
const listTasks = tasksAt >= 0;
if (listTasks) args.splice(tasksAt, 1);
const site = args[0] || join(repo, 'build', 'web', 'site');

// The renderer's main thread is the one that ran the page's script; its outermost tasks, with the
// longest event inside each (the script, the compile, the paint) to tell what it was.
const wrappers = /RunTask|TimerBase|SimpleWatcher|mojo|ThreadController|MessageLoop|Scheduler|TaskQueue/i;
function longTasks(events, since) {
  const thread = (e) => `${e.pid}:${e.tid}`;
  const scripts = new Map();
  for (const e of events) {
    if (e.ph === 'X' && (e.name === 'EvaluateScript' || e.name === 'FunctionCall')) {
      scripts.set(thread(e), (scripts.get(thread(e)) || 0) + e.dur);
    }
  }
  const main = [...scripts.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
  const mine = events.filter((e) => e.ph === 'X' && thread(e) === main && e.ts >= since)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const outer = [];
  for (const t of mine) {
    const isTask = t.name === 'RunTask' || t.name === 'ThreadControllerImpl::RunTask';
    if (isTask && (!outer.length || t.ts >= outer.at(-1).ts + outer.at(-1).dur)) outer.push(t);
  }
  return outer.filter((t) => t.dur > 50000).map((t) => {
    const inside = mine.filter((e) => e !== t && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur &&
                                      !wrappers.test(e.name));
    const what = inside.sort((a, b) => b.dur - a.dur)[0];
    const detail = what?.args?.data?.functionName || what?.args?.data?.url?.split('/').pop() || '';
    return { at: (t.ts - since) / 1000, ms: t.dur / 1000, what: what ? `${what.name} ${detail}`.trim() : '' };
  });
}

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
  const events = [];
  const traced = new Promise((resolve) => browser.on((m) => {
    if (m.sessionId !== page.sessionId) return;
    if (m.method === 'Tracing.dataCollected') events.push(...m.params.value);
    if (m.method === 'Tracing.tracingComplete') resolve();
  }));
  if (listTasks) {
    await page.send('Tracing.start', {
      transferMode: 'ReportEvents',
      traceConfig: { includedCategories: ['devtools.timeline', 'toplevel', 'v8', 'blink', 'blink.user_timing'] },
    });
  }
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
  const steps = page.console.find((l) => /web: the start's steps took/.test(l));
  if (steps) console.log(steps.replace(/^web: /, ''));
  const wire = server.log.reduce((sum, r) => sum + r.bytes, 0);
  console.log(`on the wire: ${wire} bytes in ${server.log.length} responses`);
  if (listTasks) {
    await page.send('Tracing.end');
    await traced;
    const start = events.filter((e) => e.name === 'navigationStart').map((e) => e.ts).sort((a, b) => b - a)[0] ??
                  Math.min(...events.filter((e) => e.ts > 0).map((e) => e.ts));
    const tasks = longTasks(events, start);
    console.log('main thread tasks over 50 ms (ms from the navigation, ms long, the longest event in it)');
    for (const t of tasks) console.log(`${String(Math.round(t.at)).padStart(6)} ${t.ms.toFixed(0).padStart(5)}  ${t.what}`);
    const blocking = tasks.reduce((sum, t) => sum + t.ms - 50, 0);
    console.log(`blocking time (over 50 ms each, summed): ${Math.round(blocking)} ms in ${tasks.length} tasks`);
  }
} finally {
  await browser.close();
  server.close();
}
