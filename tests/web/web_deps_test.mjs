// scripts/web-deps run twice at once on one cache: the second waits for the first instead of
// deleting and reconfiguring the folders the first is building in. Run on a copy of the cache with
// one library (Dear ImGui, the quickest to build) missing, so that the two really meet.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const script = join(repo, 'scripts', 'web-deps');

function run(env) {
  return new Promise((resolve) => {
    const child = spawn('bash', [script], { env: { ...process.env, ...env } });
    let out = '';
    let err = '';
    child.stdout.on('data', (c) => { out += c; });
    child.stderr.on('data', (c) => { err += c; });
    child.on('close', (code) => resolve({ code, out, err }));
  });
}

test('two runs of web-deps at once build a missing library once and both hand back the cache', async () => {
  // The filled cache (this finds it and builds nothing when it is complete).
  const found = spawnSync('bash', [script], { encoding: 'utf8' });
  assert.equal(found.status, 0, found.stderr);
  const prefix = found.stdout.trim().split('\n').at(-1);
  const cache = dirname(prefix);
  const stamp = readdirSync(prefix).find((name) => name.startsWith('.built-imgui-'));
  assert.ok(stamp, `no Dear ImGui in ${prefix}`);
  const source = readdirSync(join(cache, 'src')).find((name) => name.startsWith('imgui-'));

  const copy = mkdtempSync(join(tmpdir(), 'gearfuse-webdeps-'));
  try {
    cpSync(prefix, join(copy, basename(prefix)), { recursive: true });
    cpSync(join(cache, 'src', source), join(copy, 'src', source), { recursive: true });
    rmSync(join(copy, basename(prefix), stamp));
    rmSync(join(copy, basename(prefix), 'lib', 'libimgui.a'));

    const runs = await Promise.all([run({ GEARFUSE_WEB_CACHE: copy }), run({ GEARFUSE_WEB_CACHE: copy })]);
    for (const r of runs) {
      assert.equal(r.code, 0, r.err);
      assert.equal(r.out.trim().split('\n').at(-1), join(copy, basename(prefix)));
    }
    const builds = runs.map((r) => r.err.match(/building imgui/g)?.length ?? 0);
    assert.equal(builds[0] + builds[1], 1, `built ${builds}; ${runs.map((r) => r.err).join('\n')}`);
    assert.ok(existsSync(join(copy, basename(prefix), stamp)));
    assert.ok(existsSync(join(copy, basename(prefix), 'lib', 'libimgui.a')));
  } finally {
    rmSync(copy, { recursive: true, force: true });
  }
});
