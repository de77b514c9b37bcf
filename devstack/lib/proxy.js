'use strict';
// The chat proxy: POST "/" with {"hostname","path","method","body"}; checks the
// deployment keys and the session, then relays upstream or streams the local model.
const crypto = require('node:crypto');
const model = require('./model');
const { sleep, sendJson, readBody, pathOf, requestLog } = require('./util');
const { PROXY_MODES } = require('./knobs');

const MAX_BODY = 5 * 1024 * 1024;
const SPLIT_GAP_MS = 25; // enough for loopback reads to see separate writes
const HISTORY = 50;

const EXPECTED_HEADERS = ['X-Parse-Application-Id', 'X-Parse-REST-API-Key', 'X-Parse-Session-Token', 'Content-Type'];

function createProxy({ settings, knobs, urls, log }) {
  const history = requestLog(HISTORY);
  const record = history.add;

  async function checkSession(token) {
    if (!token) return { ok: false };
    try {
      const res = await fetch(`${urls.parse}/users/me`, {
        headers: {
          'X-Parse-Application-Id': settings.appId,
          'X-Parse-REST-API-Key': settings.restKey,
          'X-Parse-Session-Token': token,
        },
      });
      if (res.status !== 200) return { ok: false };
      const me = await res.json();
      return { ok: true, userId: me.objectId };
    } catch (e) {
      log(`session check failed: ${e.message}`);
      return { ok: false, error: true };
    }
  }

  // Knobs first, then markers like [[error141]] or [[pause:50]] in the last user message.
  function effectiveOptions(messages) {
    const p = knobs.proxy;
    const o = { mode: p.mode, chunkSize: p.chunkSize, pauseMs: p.pauseMs, firstBytePauseMs: p.firstBytePauseMs, httpStatus: p.httpStatus };
    if (p.mode !== 'normal' && p.times !== null) {
      p.times -= 1;
      if (p.times <= 0) knobs.proxy = { ...p, mode: 'normal', times: null };
    }
    const text = model.lastUserContent(Array.isArray(messages) ? messages : []);
    for (const m of text.matchAll(/\[\[([A-Za-z0-9]+)(?::(\d+))?\]\]/g)) {
      const [, name, num] = m;
      const n = num === undefined ? undefined : Number(num);
      if (PROXY_MODES.includes(name)) o.mode = name;
      else if (name === 'pause' && n !== undefined) o.pauseMs = n;
      else if (name === 'chunk' && n) o.chunkSize = n;
      else if (name === 'firstByte' && n !== undefined) o.firstBytePauseMs = n;
      else if (name === 'status' && n >= 300 && n <= 599) o.httpStatus = n;
    }
    return o;
  }

  function event(id, created, delta, finish) {
    return JSON.stringify({
      id,
      object: 'chat.completion.chunk',
      created,
      model: 'gpt-3.5-turbo',
      choices: [{ index: 0, delta, finish_reason: finish }],
    });
  }

  async function streamLocal(req, res, body, opts) {
    const reply = model.answer(body.messages);
    const id = `chatcmpl-${crypto.randomBytes(12).toString('hex')}`;
    const created = Math.floor(Date.now() / 1000);
    const pieces = model.splitPieces(reply.text, opts.chunkSize);
    let closed = false;
    res.on('close', () => (closed = true));

    if (opts.firstBytePauseMs) await sleep(opts.firstBytePauseMs);
    if (opts.mode === 'hang' || opts.mode === 'headersThenHang') {
      if (opts.mode === 'headersThenHang') {
        res.writeHead(200, { 'Content-Type': 'text/event-stream; charset=utf-8', 'Cache-Control': 'no-cache' });
        res.flushHeaders();
      }
      const deadline = Date.now() + 10 * 60 * 1000;
      while (!closed && Date.now() < deadline) await sleep(100);
      if (!closed) res.destroy();
      return { outcome: 'hang', reply };
    }
    if (closed) return { outcome: 'client-closed', reply };
    const simple = {
      error141: [200, { code: 141, error: 'The local model is overloaded. Please try again later.' }],
      error209body: [200, { code: 209, error: 'Invalid session token' }],
      jsonNoCode: [200, { error: 'Something went wrong, but without a code.' }],
      httpErrorJson: [opts.httpStatus, { code: opts.httpStatus, error: 'The chat proxy failed (injected).' }],
    }[opts.mode];
    if (simple) {
      sendJson(res, simple[0], simple[1]);
      return { outcome: opts.mode, reply };
    }

    res.writeHead(200, {
      'Content-Type': 'text/event-stream; charset=utf-8',
      'Cache-Control': 'no-cache',
      Connection: 'keep-alive',
    });
    req.socket.setNoDelay(true);
    const frame = (s) => `data: ${s}\n\n`;
    const frames = [frame(event(id, created, { role: 'assistant', content: '' }, null))];
    for (const p of pieces) frames.push(frame(event(id, created, { content: p }, null)));
    frames.push(frame(event(id, created, {}, 'stop')));
    if (opts.mode !== 'noDone') frames.push('data: [DONE]\n\n');

    const write = async (s, gap = opts.pauseMs) => {
      if (closed) return false;
      res.write(s);
      if (gap) await sleep(gap);
      return !closed;
    };
    const gap = Math.max(opts.pauseMs, SPLIT_GAP_MS);

    if (opts.mode === 'coalesce') {
      await write(frames.join(''), 0);
    } else if (opts.mode === 'malformed') {
      const bad = [
        ': keep-alive comment\n\n',
        'event: message\n',
        'data: {this is not json}\n\n',
        `data: ${JSON.stringify({ id, object: 'chat.completion.chunk' })}\n\n`,
        'retry: 1000\n\n',
      ];
      // broken lines sit in writes of their own, between the good events
      const order = [bad[0], bad[1], frames[0], frames[1], bad[2], frames[2], bad[3], ...frames.slice(3, -1), bad[4], frames[frames.length - 1]];
      for (const s of order) if (!(await write(s, gap))) break;
    } else if (opts.mode === 'splitUtf8' || opts.mode === 'splitJson') {
      for (const f of frames) {
        const buf = Buffer.from(f);
        let cut = -1;
        if (opts.mode === 'splitJson') cut = Math.floor(buf.length / 2);
        else {
          // the first byte of a multi-byte character is >= 0xC0; cut right after it
          for (let i = 0; i < buf.length; i++) if (buf[i] >= 0xc0) { cut = i + 1; break; }
        }
        if (cut <= 0) {
          if (!(await write(f))) break;
          continue;
        }
        if (closed) break;
        res.write(buf.subarray(0, cut));
        await sleep(gap);
        if (!(await write(buf.subarray(cut)))) break;
      }
    } else if (opts.mode === 'disconnect') {
      const keep = Math.max(2, Math.floor(frames.length / 2));
      for (const f of frames.slice(0, keep)) if (!(await write(f))) break;
      await sleep(gap);
      req.socket.destroy();
      return { outcome: 'disconnect', reply };
    } else {
      for (const f of frames) if (!(await write(f))) break;
    }
    if (!closed) res.end();
    return { outcome: closed ? 'client-closed' : opts.mode === 'normal' ? 'stream' : opts.mode, reply };
  }

  async function relay(req, res, envelope, upstream) {
    const base = upstream.url ? upstream.url.replace(/\/$/, '') : `https://${envelope.hostname}`;
    let up;
    try {
      up = await fetch(`${base}${envelope.path}`, {
        method: envelope.method || 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${upstream.key || ''}` },
        body: JSON.stringify(envelope.body),
      });
    } catch (e) {
      sendJson(res, 200, { code: 141, error: `The chat service could not be reached: ${e.message}` });
      return { outcome: 'relay-unreachable' };
    }
    if (up.status < 200 || up.status > 299) {
      // surface the upstream's message the way the client shows cloud errors
      let msg = `The chat service answered ${up.status}.`;
      try {
        const j = await up.json();
        if (j && j.error) msg = typeof j.error === 'string' ? j.error : j.error.message || msg;
      } catch {
        /* not JSON */
      }
      sendJson(res, 200, { code: 141, error: msg });
      return { outcome: 'relay-error', status: up.status };
    }
    res.writeHead(200, { 'Content-Type': up.headers.get('content-type') || 'text/event-stream', 'Cache-Control': 'no-cache' });
    req.socket.setNoDelay(true);
    try {
      for await (const chunk of up.body) {
        if (res.destroyed) break;
        res.write(chunk);
      }
    } catch (e) {
      log(`relay stream broke: ${e.message}`);
    }
    res.end();
    return { outcome: 'relay' };
  }

  async function handle(req, res) {
    if (pathOf(req) !== '/') return sendJson(res, 404, { error: 'not found' });
    if (req.method !== 'POST') return sendJson(res, 405, { error: 'method not allowed' }, { Allow: 'POST' });
    const rec = {
      n: history.next(),
      at: new Date().toISOString(),
      method: req.method,
      path: req.url,
      headerNames: req.rawHeaders.filter((_, i) => i % 2 === 0),
      headers: {},
    };
    const h = (name) => req.headers[name.toLowerCase()];
    const { body: raw, tooLarge } = await readBody(req, MAX_BODY);
    if (tooLarge) {
      rec.outcome = 'too-large';
      record(rec);
      return sendJson(res, 413, { code: 130, error: 'Request body too large' });
    }
    rec.rawBody = raw.toString('utf8');
    const session = await checkSession(h('X-Parse-Session-Token'));
    rec.headers = {
      'X-Parse-Application-Id': h('X-Parse-Application-Id') === settings.appId,
      'X-Parse-REST-API-Key': h('X-Parse-REST-API-Key') === settings.restKey,
      'X-Parse-Session-Token': session.ok,
      'Content-Type': /^application\/json\b/i.test(h('Content-Type') || ''),
    };
    rec.userId = session.userId || null;
    let envelope = null;
    try {
      envelope = JSON.parse(rec.rawBody);
    } catch {
      /* handled below */
    }
    if (envelope && typeof envelope === 'object') {
      rec.envelopeKeys = Object.keys(envelope);
      rec.envelope = { hostname: envelope.hostname, path: envelope.path, method: envelope.method };
      rec.body = envelope.body;
      rec.bodyKeys = envelope.body && typeof envelope.body === 'object' ? Object.keys(envelope.body) : null;
    }
    record(rec);

    if (!rec.headers['X-Parse-Application-Id'] || !rec.headers['X-Parse-REST-API-Key']) {
      rec.outcome = 'unauthorized';
      return sendJson(res, 403, { error: 'unauthorized' });
    }
    if (!session.ok) {
      rec.outcome = 'invalid-session';
      // status 200: the client reads code objects from the body of a successful reply
      return sendJson(res, 200, { code: 209, error: 'Invalid session token' });
    }
    if (!envelope || typeof envelope !== 'object' || typeof envelope.hostname !== 'string' || typeof envelope.path !== 'string' || !envelope.body || typeof envelope.body !== 'object') {
      rec.outcome = 'bad-envelope';
      return sendJson(res, 400, { code: 107, error: 'The request must be {"hostname","path","method","body"} with a JSON body.' });
    }
    if (envelope.hostname !== settings.chatApiHost) {
      rec.outcome = 'host-not-allowed';
      return sendJson(res, 200, { code: 141, error: `The host ${envelope.hostname} is not served by this proxy.` });
    }
    const upstream = knobs.proxy.upstream || (settings.upstreamKey ? { url: settings.upstreamUrl || null, key: settings.upstreamKey } : null);
    let result;
    if (upstream) {
      result = await relay(req, res, envelope, upstream);
    } else {
      const opts = effectiveOptions(envelope.body.messages);
      rec.mode = opts.mode;
      result = await streamLocal(req, res, envelope.body, opts);
      rec.replyKind = result.reply.kind;
      rec.replyText = result.reply.text;
    }
    rec.outcome = result.outcome;
  }

  return {
    handler: (req, res) =>
      handle(req, res).catch((e) => {
        log(`proxy error: ${e.stack || e}`);
        sendJson(res, 500, { code: 1, error: 'internal proxy error' });
      }),
    last: history.last,
    requests: history.requests,
    count: history.count,
    clear: history.clear,
    EXPECTED_HEADERS,
  };
}

module.exports = { createProxy };
