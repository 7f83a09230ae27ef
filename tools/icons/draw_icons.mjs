// Draws the home-screen icons of the page from the game's own robot: the shapes and materials of
// a fighter template (assets/templates/) are ray traced in the renderer's light, on the game's
// ground colour, and written as PNG files.
//   node tools/icons/draw_icons.mjs [out folder]   (default platform/web/icons)
// Writes icon-192.png and icon-512.png (a rounded tile, transparent corners) and
// icon-maskable-512.png (full bleed: launchers cut it to their own shape, so the robot keeps to
// the middle 60 %, inside the circle every mask leaves).
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const assets = join(repo, 'assets');
const readJson = (path) => JSON.parse(readFileSync(join(assets, path), 'utf8'));
const colourOf = (material) => readJson(material).colors._Color.slice(0, 3);

// ---- 4x4 matrices, column vectors, row-major arrays -----------------------------------------

const identity = () => [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
function multiply(a, b) {
  const out = new Array(16).fill(0);
  for (let r = 0; r < 4; ++r)
    for (let c = 0; c < 4; ++c)
      for (let k = 0; k < 4; ++k) out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
  return out;
}
const translation = ([x, y, z]) => [1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1];
const scaling = ([x, y, z]) => [x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1];
function axisRotation(axis, degrees) {
  const a = (degrees * Math.PI) / 180;
  const c = Math.cos(a);
  const s = Math.sin(a);
  if (axis === 0) return [1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1];
  if (axis === 1) return [c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1];
  return [c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];
}
// The scenes' Euler angles apply z first, then x, then y, as the engine reads them.
const rotation = ([x, y, z]) =>
  multiply(axisRotation(1, y), multiply(axisRotation(0, x), axisRotation(2, z)));

// Inverse of an affine matrix (upper 3x3 by cofactors, then the translation).
function inverse(m) {
  const [a, b, c, , d, e, f, , g, h, i] = m;
  const det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const r = [
    (e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
    (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
    (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det,
  ];
  const t = [m[3], m[7], m[11]];
  return [
    r[0], r[1], r[2], -(r[0] * t[0] + r[1] * t[1] + r[2] * t[2]),
    r[3], r[4], r[5], -(r[3] * t[0] + r[4] * t[1] + r[5] * t[2]),
    r[6], r[7], r[8], -(r[6] * t[0] + r[7] * t[1] + r[8] * t[2]),
    0, 0, 0, 1,
  ];
}
const point = (m, [x, y, z]) => [0, 1, 2].map((r) => m[r * 4] * x + m[r * 4 + 1] * y + m[r * 4 + 2] * z + m[r * 4 + 3]);
const direction = (m, [x, y, z]) => [0, 1, 2].map((r) => m[r * 4] * x + m[r * 4 + 1] * y + m[r * 4 + 2] * z);
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const normalise = (v) => { const l = Math.hypot(...v) || 1; return v.map((c) => c / l); };

// ---- the robot: every drawn shape of an active entity, placed by its world matrix -------------

function shapesOf(entity, parent, out) {
  if (entity.active === false) return out;
  const local = multiply(translation(entity.position || [0, 0, 0]),
                         multiply(rotation(entity.rotation || [0, 0, 0]), scaling(entity.scale || [1, 1, 1])));
  const world = multiply(parent, local);
  for (const c of entity.components || []) {
    if (c.type !== 'MeshRenderer' && c.type !== 'SkinnedMeshRenderer') continue;
    const toWorld = multiply(world, scaling(c.size || [1, 1, 1]));
    const material = readJson(c.material);
    out.push({
      shape: c.shape, toWorld, toLocal: inverse(toWorld),
      colour: material.colors._Color.slice(0, 3), unlit: material.shading === 'unlit',
    });
  }
  for (const child of entity.children || []) shapesOf(child, world, out);
  return out;
}

// Nearest hit of a ray with a unit shape in its own space (box and cylinder span -0.5..0.5, the
// sphere has radius 0.5): [t, local normal] or null.
function hitUnit(shape, o, d) {
  if (shape === 'sphere') {
    const a = dot(d, d);
    const b = dot(o, d);
    const c = dot(o, o) - 0.25;
    const disc = b * b - a * c;
    if (disc < 0) return null;
    const t = (-b - Math.sqrt(disc)) / a;
    if (t <= 0) return null;
    return [t, o.map((v, i) => v + d[i] * t)];
  }
  if (shape === 'cylinder' || shape === 'capsule') {
    let best = null;
    const a = d[0] * d[0] + d[2] * d[2];
    const b = o[0] * d[0] + o[2] * d[2];
    const c = o[0] * o[0] + o[2] * o[2] - 0.25;
    const disc = b * b - a * c;
    if (a > 1e-12 && disc >= 0) {
      const t = (-b - Math.sqrt(disc)) / a;
      const y = o[1] + d[1] * t;
      if (t > 0 && Math.abs(y) <= 0.5) best = [t, [o[0] + d[0] * t, 0, o[2] + d[2] * t]];
    }
    for (const cap of [-0.5, 0.5]) {
      if (Math.abs(d[1]) < 1e-12) continue;
      const t = (cap - o[1]) / d[1];
      const x = o[0] + d[0] * t;
      const z = o[2] + d[2] * t;
      if (t > 0 && x * x + z * z <= 0.25 && (!best || t < best[0])) best = [t, [0, Math.sign(cap), 0]];
    }
    return best;
  }
  // A box, and any other shape, as the renderer draws unknown names.
  let near = -Infinity;
  let far = Infinity;
  let axis = 0;
  for (let i = 0; i < 3; ++i) {
    if (Math.abs(d[i]) < 1e-12) {
      if (Math.abs(o[i]) > 0.5) return null;
      continue;
    }
    let t0 = (-0.5 - o[i]) / d[i];
    let t1 = (0.5 - o[i]) / d[i];
    if (t0 > t1) [t0, t1] = [t1, t0];
    if (t0 > near) { near = t0; axis = i; }
    far = Math.min(far, t1);
  }
  if (near > far || near <= 0) return null;
  const n = [0, 0, 0];
  n[axis] = -Math.sign(d[axis]);
  return [near, n];
}

// The renderer's light: from the upper left, in front; sky from above, a little highlight.
const sun = normalise([-0.45, 0.8, 0.55]);
function shade(hit, view) {
  if (hit.unlit) return hit.colour;
  const diffuse = Math.max(0, dot(hit.normal, sun));
  const sky = 0.5 + 0.5 * hit.normal[1];
  const half = normalise(sun.map((s, i) => s - view[i]));
  const highlight = 0.18 * Math.pow(Math.max(0, dot(hit.normal, half)), 24);
  return hit.colour.map((c) => Math.min(1, c * (0.32 + 0.18 * sky + 0.62 * diffuse) + highlight));
}

function trace(shapes, o, d) {
  let best = null;
  for (const s of shapes) {
    const lo = point(s.toLocal, o);
    const ld = direction(s.toLocal, d);
    const hit = hitUnit(s.shape, lo, ld);
    if (hit && (!best || hit[0] < best.t)) {
      // Normals go to the world by the inverse transpose.
      const n = hit[1];
      const m = s.toLocal;
      const normal = normalise([0, 1, 2].map((c) => m[c] * n[0] + m[4 + c] * n[1] + m[8 + c] * n[2]));
      best = { t: hit[0], normal, colour: s.colour, unlit: s.unlit };
    }
  }
  return best;
}

// An orthographic camera a little above and to the right of the robot's front.
function camera(yaw, pitch) {
  const y = (yaw * Math.PI) / 180;
  const p = (pitch * Math.PI) / 180;
  const back = [Math.sin(y) * Math.cos(p), Math.sin(p), Math.cos(y) * Math.cos(p)];
  const right = normalise([Math.cos(y), 0, -Math.sin(y)]);
  const up = [back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
              back[0] * right[1] - back[1] * right[0]];
  return { back, right, up, view: back.map((v) => -v) };
}

// The robot's extent on the camera's right and up axes, from its shapes' corners.
function extent(shapes, cam) {
  const box = { x0: Infinity, x1: -Infinity, y0: Infinity, y1: -Infinity };
  for (const s of shapes) {
    for (const cx of [-0.5, 0.5]) for (const cy of [-0.5, 0.5]) for (const cz of [-0.5, 0.5]) {
      const p = point(s.toWorld, [cx, cy, cz]);
      box.x0 = Math.min(box.x0, dot(p, cam.right)); box.x1 = Math.max(box.x1, dot(p, cam.right));
      box.y0 = Math.min(box.y0, dot(p, cam.up)); box.y1 = Math.max(box.y1, dot(p, cam.up));
    }
  }
  return box;
}

// ---- the picture --------------------------------------------------------------------------

const ground = colourOf('materials/ground.json');
const board = colourOf('materials/boardsurface.json');
const tile = colourOf('materials/planegrid.json');

// `fill` is the share of the side the robot may take; `rounded` cuts the corners of a tile.
function draw(shapes, size, { fill, rounded }) {
  const cam = camera(28, 14);
  const box = extent(shapes, cam);
  const span = Math.max(box.x1 - box.x0, box.y1 - box.y0) / fill;
  const centre = [(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2];
  const samples = 4;
  const pixels = Buffer.alloc(size * size * 4);
  const radius = rounded ? size * 0.2 : 0;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const u = (px + (sx + 0.5) / samples) / size;
          const v = (py + (sy + 0.5) / samples) / size;
          const covered = insideTile(u * size, v * size, size, radius);
          if (!covered) continue;
          const rx = centre[0] + (u - 0.5) * span;
          const ry = centre[1] + (0.5 - v) * span;
          const o = [0, 1, 2].map((i) => cam.right[i] * rx + cam.up[i] * ry + cam.back[i] * 20);
          const hit = trace(shapes, o, cam.view);
          const colour = hit ? shade(hit, cam.view) : backdrop(u, v, fill);
          for (let i = 0; i < 3; ++i) sum[i] += colour[i];
          sum[3] += 1;
        }
      }
      const at = (py * size + px) * 4;
      const n = samples * samples;
      for (let i = 0; i < 3; ++i) pixels[at + i] = Math.round(255 * (sum[3] ? sum[i] / sum[3] : 0));
      pixels[at + 3] = Math.round((255 * sum[3]) / n);
    }
  }
  return png(size, size, pixels);
}

function insideTile(x, y, size, radius) {
  if (radius <= 0) return true;
  const cx = Math.min(Math.max(x, radius), size - radius);
  const cy = Math.min(Math.max(y, radius), size - radius);
  return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius;
}

// The ground, with the board's disc under the robot's feet and a rim in the tile colour.
function backdrop(u, v, fill) {
  const dx = (u - 0.5) / (0.5 * fill + 0.06);
  const dy = (v - (0.5 + fill * 0.47)) / (0.11 * fill + 0.02);
  const r = Math.hypot(dx, dy);
  if (r < 0.86) return board;
  if (r < 1) return tile;
  return ground;
}

// ---- PNG ------------------------------------------------------------------------------------

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
  const rows = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}

const out = process.argv[2] || join(repo, 'platform', 'web', 'icons');
mkdirSync(out, { recursive: true });
const robot = shapesOf(readJson('templates/titan_player.json'), identity(), []);
const icons = [
  ['icon-192.png', 192, { fill: 0.72, rounded: true }],
  ['icon-512.png', 512, { fill: 0.72, rounded: true }],
  ['icon-maskable-512.png', 512, { fill: 0.56, rounded: false }],
];
for (const [name, size, style] of icons) {
  writeFileSync(join(out, name), draw(robot, size, style));
  console.log(`icons: ${join(out, name)} (${size} x ${size})`);
}
