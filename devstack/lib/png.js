'use strict';
// Minimal PNG encoder and a procedural painter, so the stack serves real pictures
// without shipping any image assets.
const zlib = require('node:zlib');

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (let i = 0; i < buf.length; i++) c = CRC_TABLE[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const td = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(td));
  return Buffer.concat([len, td, crc]);
}

// rgb: Uint8Array of width*height*3
function encodePng(width, height, rgb) {
  const stride = width * 3;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; y++) {
    raw[y * (stride + 1)] = 0; // filter: none
    Buffer.from(rgb.buffer, rgb.byteOffset + y * stride, stride).copy(raw, y * (stride + 1) + 1);
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; // bit depth
  ihdr[9] = 2; // colour type: truecolour
  ihdr[10] = 0;
  ihdr[11] = 0;
  ihdr[12] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', zlib.deflateSync(raw, { level: 6 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Reads width and height back from a PNG header (used by tests and the upload check).
function pngSize(buf) {
  if (buf.length < 24 || buf.readUInt32BE(0) !== 0x89504e47) return null;
  return { width: buf.readUInt32BE(16), height: buf.readUInt32BE(20) };
}

function hashString(s) {
  let h = 2166136261;
  for (const ch of String(s)) {
    h ^= ch.codePointAt(0);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return h >>> 0;
}

function rng(seed) {
  let a = seed >>> 0 || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function hsl(h, s, l) {
  h = ((h % 360) + 360) % 360;
  const c = (1 - Math.abs(2 * l - 1)) * s;
  const x = c * (1 - Math.abs(((h / 60) % 2) - 1));
  const m = l - c / 2;
  let r = 0, g = 0, b = 0;
  if (h < 60) [r, g, b] = [c, x, 0];
  else if (h < 120) [r, g, b] = [x, c, 0];
  else if (h < 180) [r, g, b] = [0, c, x];
  else if (h < 240) [r, g, b] = [0, x, c];
  else if (h < 300) [r, g, b] = [x, 0, c];
  else [r, g, b] = [c, 0, x];
  return [Math.round((r + m) * 255), Math.round((g + m) * 255), Math.round((b + m) * 255)];
}

function mix(a, b, t) {
  return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
}

// A small landscape: sky gradient, sun, two mountain ridges, water line.
function sceneParams(seed) {
  const r = rng(seed);
  const hue = r() * 360;
  return {
    skyTop: hsl(hue, 0.6, 0.25 + r() * 0.2),
    skyBottom: hsl(hue + 40, 0.7, 0.65 + r() * 0.15),
    sun: hsl(hue + 180, 0.85, 0.6),
    sunX: 0.2 + r() * 0.6,
    sunY: 0.2 + r() * 0.25,
    sunR: 0.08 + r() * 0.08,
    far: hsl(hue + 200, 0.3, 0.35),
    near: hsl(hue + 220, 0.35, 0.18),
    water: hsl(hue + 190, 0.5, 0.3),
    waterLine: 0.72 + r() * 0.12,
    ridge: [0, 1, 2, 3, 4, 5].map(() => r()),
  };
}

function ridgeHeight(x, phase, base, amp) {
  return base - amp * (0.5 + 0.3 * Math.sin(x * 6.1 + phase[0] * 6) + 0.2 * Math.sin(x * 13.7 + phase[1] * 6));
}

function paintScene(rgb, stride, ox, oy, w, h, p) {
  for (let y = 0; y < h; y++) {
    const v = y / h;
    for (let x = 0; x < w; x++) {
      const u = x / w;
      let c = mix(p.skyTop, p.skyBottom, v);
      const dx = u - p.sunX, dy = v - p.sunY;
      const d = Math.sqrt(dx * dx + dy * dy);
      if (d < p.sunR) c = p.sun;
      else if (d < p.sunR * 1.8) c = mix(p.sun, c, (d - p.sunR) / (p.sunR * 0.8));
      if (v > ridgeHeight(u, [p.ridge[0], p.ridge[1]], 0.62, 0.3)) c = p.far;
      if (v > ridgeHeight(u, [p.ridge[2], p.ridge[3]], 0.78, 0.22)) c = p.near;
      if (v > p.waterLine) {
        const wave = 0.06 * Math.sin((u * 40 + v * 90) + p.ridge[4] * 10);
        c = mix(p.water, p.skyBottom, Math.max(0, 0.25 + wave));
      }
      const i = (oy + y) * stride + (ox + x) * 3;
      rgb[i] = c[0];
      rgb[i + 1] = c[1];
      rgb[i + 2] = c[2];
    }
  }
}

// Coarser blocks while a job is still running, like a preview that sharpens.
function pixelate(rgb, width, height, block) {
  if (block <= 1) return;
  for (let by = 0; by < height; by += block) {
    for (let bx = 0; bx < width; bx += block) {
      const i0 = (by * width + bx) * 3;
      const c = [rgb[i0], rgb[i0 + 1], rgb[i0 + 2]];
      for (let y = by; y < Math.min(by + block, height); y++) {
        for (let x = bx; x < Math.min(bx + block, width); x++) {
          const i = (y * width + x) * 3;
          rgb[i] = c[0];
          rgb[i + 1] = c[1];
          rgb[i + 2] = c[2];
        }
      }
    }
  }
}

// kind: "grid" (2x2 of four scenes) or "single"; seed: unsigned integer; progress 0..100.
// Cell n (1..4) of a grid with seed S shows the same scene as a single image with seed S + n.
function renderArt({ kind, seed, width, height, progress = 100 }) {
  const rgb = new Uint8Array(width * height * 3);
  const stride = width * 3;
  const s = Number(seed) >>> 0;
  if (kind === 'grid') {
    const hw = Math.floor(width / 2), hh = Math.floor(height / 2);
    for (let k = 0; k < 4; k++) {
      const ox = (k % 2) * hw, oy = Math.floor(k / 2) * hh;
      paintScene(rgb, stride, ox, oy, k % 2 ? width - hw : hw, k < 2 ? hh : height - hh, sceneParams(s + k + 1));
    }
    // thin separators so the four images read as a grid
    for (let y = 0; y < height; y++) for (const x of [hw - 1, hw]) rgb.fill(255, y * stride + x * 3, y * stride + x * 3 + 3);
    for (let x = 0; x < width; x++) for (const y of [hh - 1, hh]) rgb.fill(255, y * stride + x * 3, y * stride + x * 3 + 3);
  } else {
    paintScene(rgb, stride, 0, 0, width, height, sceneParams(s));
  }
  const p = Math.max(0, Math.min(100, Number(progress) || 0));
  if (p < 100) pixelate(rgb, width, height, Math.max(2, Math.round(32 * (1 - p / 100))));
  return encodePng(width, height, rgb);
}

module.exports = { encodePng, pngSize, renderArt, hashString };
