'use strict';
// Image upload (multipart POST "/" with one part "file") and the picture server:
// GET /files/<name> for uploads, GET /media/art/... for generated pictures.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { renderArt } = require('./png');
const { sendJson, readBody, pathOf, requestLog } = require('./util');

const SIGNATURES = [
  { ext: 'png', type: 'image/png', test: (b) => b.length > 8 && b.readUInt32BE(0) === 0x89504e47 && b.readUInt32BE(4) === 0x0d0a1a0a },
  { ext: 'jpg', type: 'image/jpeg', test: (b) => b.length > 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  { ext: 'gif', type: 'image/gif', test: (b) => b.length > 6 && /^GIF8[79]a$/.test(b.subarray(0, 6).toString('latin1')) },
  { ext: 'webp', type: 'image/webp', test: (b) => b.length > 12 && b.subarray(0, 4).toString('latin1') === 'RIFF' && b.subarray(8, 12).toString('latin1') === 'WEBP' },
  { ext: 'bmp', type: 'image/bmp', test: (b) => b.length > 2 && b[0] === 0x42 && b[1] === 0x4d },
  { ext: 'heic', type: 'image/heic', test: (b) => b.length > 12 && b.subarray(4, 8).toString('latin1') === 'ftyp' && /^(heic|heix|mif1|msf1|avif)$/.test(b.subarray(8, 12).toString('latin1')) },
];
const TYPES = Object.fromEntries(SIGNATURES.map((s) => [s.ext, s.type]));

function sniff(buf) {
  return SIGNATURES.find((s) => s.test(buf)) || null;
}

// Returns [{name, filename, contentType, data}] or throws with a message.
function parseMultipart(body, contentType) {
  const m = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType || '');
  if (!m) throw new Error('missing multipart boundary');
  const boundary = Buffer.from(`--${(m[1] || m[2]).trim()}`);
  const parts = [];
  let pos = body.indexOf(boundary);
  if (pos < 0) throw new Error('boundary not found in body');
  for (;;) {
    pos += boundary.length;
    if (body.subarray(pos, pos + 2).toString() === '--') break; // closing boundary
    if (body.subarray(pos, pos + 2).toString() === '\r\n') pos += 2;
    const headerEnd = body.indexOf('\r\n\r\n', pos);
    if (headerEnd < 0) throw new Error('malformed part headers');
    const headers = body.subarray(pos, headerEnd).toString('utf8');
    const next = body.indexOf(Buffer.concat([Buffer.from('\r\n'), boundary]), headerEnd + 4);
    if (next < 0) throw new Error('unterminated part');
    const disp = /content-disposition:\s*form-data;([^\r\n]*)/i.exec(headers);
    const name = disp && /\bname="([^"]*)"/i.exec(disp[1]);
    const filename = disp && /\bfilename="([^"]*)"/i.exec(disp[1]);
    const ct = /content-type:\s*([^\r\n]+)/i.exec(headers);
    parts.push({
      name: name ? name[1] : null,
      filename: filename ? filename[1] : null,
      contentType: ct ? ct[1].trim() : null,
      data: body.subarray(headerEnd + 4, next),
    });
    pos = next + 2;
  }
  return parts;
}

function createUpload({ knobs, uploadDir, urls, log }) {
  const history = requestLog();
  const artCache = new Map();

  function art(res, m) {
    const [, kind, seed, w, h, p] = m;
    const width = Number(w), height = Number(h), progress = Number(p);
    if (width < 8 || height < 8 || width > 2048 || height > 2048 || progress > 100) return sendJson(res, 400, { error: 'bad picture parameters' });
    const key = m[0];
    let png = artCache.get(key);
    if (!png) {
      png = renderArt({ kind, seed: Number(seed), width, height, progress });
      artCache.set(key, png);
      if (artCache.size > 200) artCache.delete(artCache.keys().next().value);
    }
    res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': png.length, 'Cache-Control': 'public, max-age=86400' });
    res.end(png);
  }

  function serveFile(req, res, name) {
    if (!/^[A-Za-z0-9_-]+\.[a-z]{3,4}$/.test(name)) return sendJson(res, 404, { error: 'not found' });
    const file = path.join(uploadDir, name);
    fs.readFile(file, (err, data) => {
      if (err) return sendJson(res, 404, { error: 'not found' });
      res.writeHead(200, { 'Content-Type': TYPES[name.split('.').pop()] || 'application/octet-stream', 'Content-Length': data.length });
      res.end(req.method === 'HEAD' ? undefined : data);
    });
  }

  function injectedFailure(req, res) {
    const u = knobs.upload;
    if (u.failNext <= 0) return false;
    knobs.upload = { ...u, failNext: u.failNext - 1 };
    if (u.failMode === 'disconnect') req.socket.destroy();
    else if (u.failMode === 'badJson') {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.end('this is not JSON');
    } else if (u.failMode === 'noImageUrl') sendJson(res, 200, { ok: true });
    else sendJson(res, u.failStatus, { error: 'Upload failed (injected).' });
    return true;
  }

  async function upload(req, res) {
    const rec = { n: history.next(), at: new Date().toISOString(), headerNames: req.rawHeaders.filter((_, i) => i % 2 === 0) };
    history.add(rec);
    const maxBytes = knobs.upload.maxBytes;
    const declared = Number(req.headers['content-length']);
    // multipart framing is small; allow a little over the file limit for it
    const limit = maxBytes + 16 * 1024;
    if (Number.isFinite(declared) && declared > limit * 8) {
      rec.outcome = 413;
      return sendJson(res, 413, { error: `File too large: at most ${maxBytes} bytes.` }, { Connection: 'close' });
    }
    const { body, tooLarge } = await readBody(req, limit);
    if (tooLarge) {
      rec.outcome = 413;
      return sendJson(res, 413, { error: `File too large: at most ${maxBytes} bytes.` }, { Connection: 'close' });
    }
    if (injectedFailure(req, res)) {
      rec.outcome = 'injected';
      return;
    }
    if (!/^multipart\/form-data/i.test(req.headers['content-type'] || '')) {
      rec.outcome = 400;
      return sendJson(res, 400, { error: 'Expected a multipart/form-data body with a part "file".' });
    }
    let parts;
    try {
      parts = parseMultipart(body, req.headers['content-type']);
    } catch (e) {
      rec.outcome = 400;
      return sendJson(res, 400, { error: `Malformed multipart body: ${e.message}.` });
    }
    rec.parts = parts.map((p) => ({ name: p.name, filename: p.filename, contentType: p.contentType, size: p.data.length }));
    const file = parts.find((p) => p.name === 'file');
    if (!file) {
      rec.outcome = 400;
      return sendJson(res, 400, { error: 'The multipart body has no part "file".' });
    }
    if (file.data.length > maxBytes) {
      rec.outcome = 413;
      return sendJson(res, 413, { error: `File too large: at most ${maxBytes} bytes.` });
    }
    const kind = sniff(file.data);
    if (!kind) {
      rec.outcome = 415;
      return sendJson(res, 415, { error: 'Unsupported file type: only images (PNG, JPEG, GIF, WebP, BMP, HEIC) are accepted.' });
    }
    const name = `${crypto.randomBytes(12).toString('hex')}.${kind.ext}`;
    await fs.promises.writeFile(path.join(uploadDir, name), file.data);
    const imageUrl = `${urls.files}/${name}`;
    rec.outcome = 200;
    rec.imageUrl = imageUrl;
    rec.size = file.data.length;
    rec.type = kind.type;
    sendJson(res, 200, { imageUrl });
  }

  function handler(req, res) {
    const p = pathOf(req);
    const run = async () => {
      if (p === '/') {
        if (req.method !== 'POST') return sendJson(res, 405, { error: 'Use POST with a multipart body.' }, { Allow: 'POST' });
        return upload(req, res);
      }
      if (req.method !== 'GET' && req.method !== 'HEAD') return sendJson(res, 405, { error: 'method not allowed' });
      const art1 = /^\/media\/art\/(grid|single)\/(\d{1,10})\/(\d{1,4})x(\d{1,4})\/(\d{1,3})\.png$/.exec(p);
      if (art1) return art(res, art1);
      const f = /^\/files\/([^/]+)$/.exec(p);
      if (f) return serveFile(req, res, f[1]);
      return sendJson(res, 404, { error: 'not found' });
    };
    run().catch((e) => {
      log(`upload error: ${e.stack || e}`);
      sendJson(res, 500, { error: 'internal upload error' });
    });
  }

  return {
    handler,
    last: history.last,
    requests: history.requests,
    count: history.count,
    clear: history.clear,
  };
}

module.exports = { createUpload, parseMultipart, sniff };
