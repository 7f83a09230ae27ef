// The level verifier compiled as the page is (emscripten, wasm, the page's Recast/Detour) plays the
// campaign as the desktop does: its table is the one docs/LEVELS.md holds, which the native tests
// keep equal to the desktop's verifier.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.GEARFUSE_WEB_SITE || join(repo, 'build', 'web', 'site');
const verifier = join(site, '..', 'tools', 'levels', 'verify_levels.js');

test('the page\'s build of the level verifier prints the desktop\'s table', async () => {
  assert.ok(existsSync(verifier), `${verifier} is not built (cmake --build --preset web)`);
  const { code, out, err } = await new Promise((resolve) => {
    const child = spawn(process.execPath, [verifier, join(repo, 'assets')]);
    let out = '';
    let err = '';
    child.stdout.on('data', (c) => { out += c; });
    child.stderr.on('data', (c) => { err += c; });
    child.on('close', (code) => resolve({ code, out, err }));
  });
  assert.equal(code, 0, `verify_levels.js failed: ${err}\n${out}`);
  const table = out.slice(0, out.indexOf('\n\n') + 1);
  assert.ok(table.length > 0, out);
  assert.ok(readFileSync(join(repo, 'docs', 'LEVELS.md'), 'utf8').includes(table),
            `the page's table differs from docs/LEVELS.md:\n${table}`);
});
