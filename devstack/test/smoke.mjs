// Smoke test of the local stack: node --test test/smoke.mjs
// Uses the stack named by TOLVEN_TEST_CONFIG; without it, starts its own and stops it after.
// Knob changes are undone in `finally`, since other suites may share the stack.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import WebSocket from 'ws';

const require = createRequire(import.meta.url);
const { encodePng, pngSize } = require('../lib/png.js');
const HERE = path.dirname(fileURLToPath(import.meta.url));
const STACK = path.join(HERE, '..', 'stack.sh');

let cfg;
let ownConfig = null;
// a stack that stops answering must fail the run, not hang it
const check = (name, fn) => test(name, { timeout: 30000 }, fn);

before(() => {
  let file = process.env.TOLVEN_TEST_CONFIG;
  if (!file) {
    const out = execFileSync(STACK, ['up'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
    file = out.trim().split('\n').pop();
    ownConfig = file;
  }
  cfg = JSON.parse(fs.readFileSync(file, 'utf8'));
});

after(() => {
  if (ownConfig) execFileSync(STACK, ['down', ownConfig], { stdio: 'inherit' });
});

// ---- helpers -------------------------------------------------------------

const uniq = () => `${Date.now().toString(36)}${Math.random().toString(36).slice(2, 8)}`;

async function parse(method, route, { body, token, key = 'client', master = false } = {}) {
  const headers = { 'X-Parse-Application-Id': cfg.applicationId, 'Content-Type': 'application/json' };
  if (master) headers['X-Parse-Master-Key'] = cfg.devstack.masterKey;
  else if (key === 'client') headers['X-Parse-Client-Key'] = cfg.clientKey;
  else if (key === 'rest') headers['X-Parse-REST-API-Key'] = cfg.restApiKey;
  if (token) headers['X-Parse-Session-Token'] = token;
  const res = await fetch(`${cfg.serverUrl}${route}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await res.text();
  return { status: res.status, json: text ? JSON.parse(text) : null };
}

const fn = (name, params = {}, token) => parse('POST', `/functions/${name}`, { body: params, token });

async function control(method, route, body) {
  const res = await fetch(`${cfg.devstack.controlUrl}${route}`, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json();
  assert.equal(res.status, 200, `control ${method} ${route}: ${JSON.stringify(json)}`);
  return json;
}

async function freshCode() {
  return (await control('POST', '/parse/invite-codes', { count: 1 })).codes[0];
}

async function signUp(inviteCode) {
  const email = `user-${uniq()}@example.invalid`;
  const r = await parse('POST', '/users', { body: { username: email, email, password: 'secret-1', inviteCode } });
  return { ...r, email };
}

async function newUser() {
  const r = await signUp(await freshCode());
  assert.equal(r.status, 201, JSON.stringify(r.json));
  return { id: r.json.objectId, token: r.json.sessionToken, email: r.email };
}

function envelope(messages) {
  return {
    hostname: cfg.chatApiHost,
    path: '/v1/chat/completions',
    method: 'POST',
    body: { model: 'gpt-3.5-turbo', messages, temperature: null, top_p: null, n: 1, stream: true, stop: null, max_tokens: 500, presence_penalty: 0, frequency_penalty: 0, user: '' },
  };
}

// Raw POST to the proxy; resolves with status, headers, the body chunks as received and how it ended.
function proxyPost(env, { token, appId = cfg.applicationId, restKey = cfg.restApiKey } = {}) {
  return new Promise((resolve, reject) => {
    const body = Buffer.from(JSON.stringify(env));
    const req = http.request(cfg.chatProxyUrl, {
      method: 'POST',
      headers: {
        'X-Parse-Application-Id': appId,
        'X-Parse-REST-API-Key': restKey,
        'X-Parse-Session-Token': token || '',
        'Content-Type': 'application/json',
        'Content-Length': body.length,
      },
    });
    req.on('error', reject);
    req.on('response', (res) => {
      const chunks = [];
      let done = false;
      const finish = (ended) => {
        if (done) return;
        done = true;
        resolve({ status: res.statusCode, headers: res.headers, chunks, ended, text: Buffer.concat(chunks).toString('utf8') });
      };
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => finish(true));
      res.on('aborted', () => finish(false));
      res.on('error', () => finish(false));
      res.on('close', () => finish(res.complete));
    });
    req.end(body);
  });
}

function sseEvents(text) {
  return text
    .split('\n')
    .filter((l) => l.startsWith('data: '))
    .map((l) => l.slice(6));
}

function deltaText(text) {
  return sseEvents(text)
    .filter((e) => e !== '[DONE]')
    .map((e) => JSON.parse(e).choices.at(-1).delta.content || '')
    .join('');
}

function multipart(parts) {
  const boundary = `----tolven${uniq()}`;
  const bufs = [];
  for (const p of parts) {
    bufs.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${p.name}"${p.filename ? `; filename="${p.filename}"` : ''}\r\nContent-Type: ${p.type || 'application/octet-stream'}\r\n\r\n`));
    bufs.push(p.data, Buffer.from('\r\n'));
  }
  bufs.push(Buffer.from(`--${boundary}--\r\n`));
  return { body: Buffer.concat(bufs), contentType: `multipart/form-data; boundary=${boundary}` };
}

async function postUpload(parts) {
  const { body, contentType } = multipart(parts);
  const res = await fetch(cfg.uploadUrl, { method: 'POST', headers: { 'Content-Type': contentType }, body });
  const text = await res.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    /* not JSON */
  }
  return { status: res.status, json, text };
}

function tinyPng(w = 4, h = 3) {
  const rgb = new Uint8Array(w * h * 3).map((_, i) => (i * 37) % 256);
  return encodePng(w, h, rgb);
}

// Live-query client that records every frame.
async function liveQuery(token) {
  const ws = new WebSocket(cfg.liveQueryUrl);
  const frames = [];
  const waiters = [];
  ws.on('message', (m) => {
    const f = JSON.parse(m.toString());
    frames.push(f);
    for (const w of waiters.slice()) if (w.pred(f)) {
      waiters.splice(waiters.indexOf(w), 1);
      w.resolve(f);
    }
  });
  await new Promise((res, rej) => {
    ws.once('open', res);
    ws.once('error', rej);
  });
  const waitFor = (pred, ms = 15000) =>
    new Promise((resolve, reject) => {
      const hit = frames.find(pred);
      if (hit) return resolve(hit);
      const w = { pred, resolve };
      waiters.push(w);
      setTimeout(() => reject(new Error(`no matching live-query frame in ${ms} ms; got ${JSON.stringify(frames)}`)), ms).unref();
    });
  ws.send(JSON.stringify({ op: 'connect', applicationId: cfg.applicationId, clientKey: cfg.clientKey, sessionToken: token }));
  await waitFor((f) => f.op === 'connected');
  return { ws, frames, waitFor, close: () => ws.close() };
}

async function fetchPicture(url) {
  const res = await fetch(url);
  assert.equal(res.status, 200, url);
  assert.match(res.headers.get('content-type'), /^image\//);
  return Buffer.from(await res.arrayBuffer());
}

// ---- accounts --------------------------------------------------------------

check('sign-up is decided by the invite code', async () => {
  const used = await freshCode();
  const first = await signUp(used);
  assert.equal(first.status, 201, JSON.stringify(first.json));
  assert.ok(first.json.sessionToken);

  const cases = [
    { name: 'missing', code: undefined, message: /invite code is required/i },
    { name: 'empty', code: '', message: /invite code is required/i },
    { name: 'unknown', code: 'NO-SUCH-CODE', message: /not valid/i },
    { name: 'used by an earlier sign-up', code: used, message: /already been used/i },
    { name: 'seeded as used', code: 'USEDCODE', message: /already been used/i },
  ];
  for (const c of cases) {
    const r = await signUp(c.code);
    assert.equal(r.status, 400, `${c.name}: ${JSON.stringify(r.json)}`);
    assert.match(r.json.error, c.message, c.name);
    const login = await parse('POST', '/login', { body: { username: r.email, password: 'secret-1' } });
    assert.equal(login.json.code, 101, `${c.name}: no account may exist`);
  }
});

check('a refused sign-up does not use up the invite code', async () => {
  const user = await newUser();
  const cases = [
    { name: 'name taken', username: user.email, email: user.email, code: 202 },
    { name: 'e-mail taken', username: `other-${uniq()}`, email: user.email, code: 203 },
    { name: 'not an e-mail', username: `notanemail${uniq()}`, email: 'notanemail', code: 125 },
  ];
  for (const c of cases) {
    const code = await freshCode();
    const refused = await parse('POST', '/users', { body: { username: c.username, email: c.email, password: 'x', inviteCode: code } });
    assert.equal(refused.json.code, c.code, `${c.name}: ${JSON.stringify(refused.json)}`);
    const again = await signUp(code);
    assert.equal(again.status, 201, `${c.name}: ${JSON.stringify(again.json)}`);
    const rows = await parse('GET', `/classes/InviteCode?where=${encodeURIComponent(JSON.stringify({ code }))}`, { master: true });
    assert.equal(rows.json.results[0].used, true, c.name);
    assert.equal(rows.json.results[0].usedBy, again.email, c.name);
  }
});

check('two sign-ups at once with one code: exactly one succeeds', async () => {
  const code = await freshCode();
  const both = await Promise.all([signUp(code), signUp(code)]);
  assert.deepEqual(both.map((r) => r.status).sort(), [201, 400], JSON.stringify(both.map((r) => r.json)));
  assert.match(both.find((r) => r.status === 400).json.error, /already been used/i);
});

check('sign-up without a code works while invites are not required', async () => {
  await control('POST', '/parse', { getConfigs: 'requireInviteFalse' });
  try {
    const r = await signUp(undefined);
    assert.equal(r.status, 201, JSON.stringify(r.json));
    const cfgNow = await fn('getConfigs');
    assert.equal(cfgNow.json.result.requireInvite, false);
  } finally {
    await control('POST', '/parse/reset');
  }
});

check('a new user owns invite codes and a private, protected record', async () => {
  const u = await newUser();
  const codes = await parse('GET', `/classes/InviteCode?where=${encodeURIComponent(JSON.stringify({ userId: u.id }))}`, { token: u.token });
  assert.equal(codes.status, 200);
  assert.ok(codes.json.results.length >= 1);
  for (const row of codes.json.results) {
    assert.equal(row.userId, u.id);
    assert.equal(typeof row.code, 'string');
    assert.equal(row.used, false);
  }
  // another user sees none of them
  const other = await newUser();
  const peek = await parse('GET', `/classes/InviteCode?where=${encodeURIComponent(JSON.stringify({ userId: u.id }))}`, { token: other.token });
  assert.deepEqual(peek.json.results, []);

  const me = await parse('GET', '/users/me', { token: u.token });
  assert.equal(me.json.objectId, u.id);
  assert.equal(me.json.emailVerified, false);
  assert.equal(typeof me.json.balance, 'number');
  const cheat = await parse('PUT', `/users/${u.id}`, { token: u.token, body: { balance: 1e6 } });
  assert.equal(cheat.status, 400);
});

check('check-in pays once per day, then answers code 141 with a message', async () => {
  const u = await newUser();
  const before = (await parse('GET', '/users/me', { token: u.token })).json.balance;
  const first = await fn('checkToGetCoin', {}, u.token);
  assert.equal(first.status, 200, JSON.stringify(first.json));
  const second = await fn('checkToGetCoin', {}, u.token);
  assert.equal(second.status, 400);
  assert.equal(second.json.code, 141);
  assert.match(second.json.error, /already checked in/i);
  const afterOne = (await parse('GET', '/users/me', { token: u.token })).json.balance;
  assert.equal(afterOne, before + first.json.result.added);

  await control('POST', '/parse/checkin/reset', { userId: u.id });
  const third = await fn('checkToGetCoin', {}, u.token);
  assert.equal(third.status, 200, 'a reset day pays again');
});

check('verification e-mail lands in the mail file', async () => {
  const u = await newUser();
  const r = await parse('POST', '/verificationEmailRequest', { body: { email: u.email } });
  assert.equal(r.status, 200, JSON.stringify(r.json));
  const mails = (await control('GET', '/mail')).mails.filter((m) => m.to === u.email);
  assert.ok(mails.length >= 1);
  assert.match(mails.at(-1).link, /verify_email/);
});

check('deleteMyAccount removes the user, its session and its rows', async () => {
  const u = await newUser();
  const r = await fn('deleteMyAccount', {}, u.token);
  assert.equal(r.status, 200, JSON.stringify(r.json));
  const me = await parse('GET', '/users/me', { token: u.token });
  assert.equal(me.json.code, 209);
  const rows = await parse('GET', `/classes/InviteCode?where=${encodeURIComponent(JSON.stringify({ userId: u.id }))}`, { master: true });
  assert.deepEqual(rows.json.results, []);
});

// ---- configuration ---------------------------------------------------------

check('getConfigs answers the seed map and each variant', async () => {
  const base = await fn('getConfigs', { version: '1.0.0', appName: 'Tolven', buildNumber: '1', packageName: 'x', operatingSystem: 'macos', operatingSystemVersion: '14' });
  assert.equal(base.status, 200);
  const m = base.json.result;
  assert.equal(m.requireInvite, true);
  assert.equal(typeof m.tips.show, 'boolean');
  assert.equal(typeof m.prompt.translateMj, 'string');
  assert.ok(Array.isArray(m.proInfo.infoList));
  assert.equal(typeof m.copywriting.feedbackEmail, 'string');

  const variants = [
    ['noRequireInvite', (r) => assert.ok(!('requireInvite' in r.json.result))],
    ['noTips', (r) => assert.ok(!('tips' in r.json.result))],
    ['noTranslateMj', (r) => assert.ok(r.json.result.prompt && !('translateMj' in r.json.result.prompt))],
    ['null', (r) => assert.equal(r.json.result, null)],
    ['failure', (r) => {
      assert.equal(r.status, 400);
      assert.equal(r.json.code, 141);
      assert.ok(r.json.error.length > 0);
    }],
  ];
  try {
    for (const [variant, check] of variants) {
      await control('POST', '/parse', { getConfigs: variant });
      check(await fn('getConfigs'));
    }
    const custom = { requireInvite: false, tips: { show: false } };
    await control('POST', '/parse', { getConfigs: 'default', getConfigsResult: custom });
    assert.deepEqual((await fn('getConfigs')).json.result, custom);
    const refused = await fetch(`${cfg.devstack.controlUrl}/parse`, { method: 'POST', body: JSON.stringify({ getConfigs: 'noSuchVariant' }) });
    assert.equal(refused.status, 400, 'an unknown variant is refused, not ignored');
  } finally {
    await control('POST', '/parse/reset');
  }
  // reset restores the seed map
  assert.equal((await fn('getConfigs')).json.result.requireInvite, true);
});

check('template classes hold one template row and several groups', async () => {
  const pins = (await parse('GET', '/classes/defaultPin')).json.results;
  assert.equal(pins.filter((r) => r.isTemplate === true).length, 1);
  assert.ok(pins.length >= 3);
  for (const r of pins) {
    assert.match(r.uniqueKey, /^Pin/);
    for (const k of ['defaultTitle', 'serviceType', 'parameterlist', 'helper']) assert.ok(k in r, `${k} in defaultPin`);
  }
  const pops = (await parse('GET', '/classes/popular')).json.results;
  const groups = new Set(pops.map((r) => r.group));
  assert.ok(groups.has('Popular'));
  assert.ok(groups.size >= 2);
  assert.ok(pops.some((r) => r.serviceType === 'midJourney'));
});

check('ShowCase pages with limit and skip, without overlap', async () => {
  const page = async (type, n) =>
    (await parse('GET', `/classes/ShowCase?where=${encodeURIComponent(JSON.stringify({ type }))}&limit=20&skip=${(n - 1) * 20}`)).json.results;
  const hot = [await page('Hot', 1), await page('Hot', 2), await page('Hot', 3), await page('Hot', 4)];
  assert.deepEqual(hot.map((p) => p.length).slice(0, 2), [20, 20]);
  assert.ok(hot[2].length > 0 && hot[2].length < 20, 'a third, partial page');
  assert.equal(hot[3].length, 0);
  const ids = hot.flat().map((r) => r.objectId);
  assert.equal(new Set(ids).size, ids.length, 'pages do not overlap');
  assert.ok(hot.flat().every((r) => r.type === 'Hot' && typeof r.prompt === 'string'));
  for (const type of ['Rising', 'New', 'Top']) assert.ok((await page(type, 1)).length > 0, type);
  const pic = await fetchPicture(hot[0][0].url);
  assert.ok(pngSize(pic));
});

// ---- image jobs --------------------------------------------------------------

check('an image job reaches 100 over live query and serves its pictures', async () => {
  await control('POST', '/parse', { stepMs: 40, startDelayMs: 600 });
  const u = await newUser();
  const lq = await liveQuery(u.token);
  try {
    const refused = await fn('sendDcMsg', { prompt: '  ' }, u.token);
    assert.equal(refused.json.code, 141, 'an empty prompt is refused');

    const started = await fn('sendDcMsg', { prompt: 'a lighthouse at dusk --ar 3:2' }, u.token);
    assert.equal(started.status, 200, JSON.stringify(started.json));
    const id = started.json.result.msgObjectId;
    lq.ws.send(JSON.stringify({ op: 'subscribe', requestId: 1, query: { className: 'MidJourneyMsg', where: { objectId: id } }, sessionToken: u.token }));
    await lq.waitFor((f) => f.op === 'subscribed' && f.requestId === 1);
    const done = await lq.waitFor((f) => f.op === 'update' && f.requestId === 1 && f.object.process === 100);
    const progress = lq.frames.filter((f) => f.op === 'update' && f.requestId === 1).map((f) => f.object.process);
    assert.deepEqual(progress, [...progress].sort((a, b) => a - b), 'progress never goes back');
    assert.ok(progress.length >= 2, 'intermediate steps are seen');
    const job = done.object;
    assert.equal(job.prompt, 'a lighthouse at dusk --ar 3:2');
    assert.equal(job.imgCount, 4);
    const grid = await fetchPicture(job.image);
    assert.deepEqual(pngSize(grid), { width: job.width, height: job.height });
    assert.ok(job.width > job.height, '--ar 3:2 gives a wide picture');

    // the job is private to its owner
    const other = await newUser();
    const peek = await parse('GET', `/classes/MidJourneyMsg?where=${encodeURIComponent(JSON.stringify({ objectId: id }))}`, { token: other.token });
    assert.deepEqual(peek.json.results, []);
    const stolen = await fn('sendDcMsgForOne', { msgObjectId: id, messageType: 'u', imgNumber: 1 }, other.token);
    assert.equal(stolen.json.code, 141);

    const bad = await fn('sendDcMsgForOne', { msgObjectId: id, messageType: 'x', imgNumber: 1 }, u.token);
    assert.equal(bad.json.code, 141);
    const up = await fn('sendDcMsgForOne', { msgObjectId: id, messageType: 'u', imgNumber: 2 }, u.token);
    assert.equal(up.status, 200, JSON.stringify(up.json));
    const upId = up.json.result.msgObjectId;
    assert.notEqual(upId, id);
    lq.ws.send(JSON.stringify({ op: 'subscribe', requestId: 2, query: { className: 'MidJourneyMsg', where: { objectId: upId } }, sessionToken: u.token }));
    const upDone = await lq.waitFor((f) => f.op === 'update' && f.requestId === 2 && f.object.process === 100);
    assert.equal(upDone.object.imgCount, 1);
    const single = await fetchPicture(upDone.object.image);
    assert.deepEqual(pngSize(single), { width: upDone.object.width, height: upDone.object.height });
  } finally {
    lq.close();
    await control('POST', '/parse/reset');
  }
});

check('a job can be held below 100 and finished by hand', async () => {
  await control('POST', '/parse', { stepMs: 20, startDelayMs: 0, stickAt: 55 });
  try {
    const u = await newUser();
    const id = (await fn('sendDcMsg', { prompt: 'a kite' }, u.token)).json.result.msgObjectId;
    let job;
    for (let i = 0; i < 100; i++) {
      job = await control('GET', `/parse/jobs/${id}`);
      if (job.process === 55) break;
      await new Promise((r) => setTimeout(r, 20));
    }
    assert.equal(job.process, 55);
    await new Promise((r) => setTimeout(r, 150));
    assert.equal((await control('GET', `/parse/jobs/${id}`)).process, 55, 'stays below 100');
    const finished = await control('POST', `/parse/jobs/${id}`, { process: 100 });
    assert.equal(finished.process, 100);
  } finally {
    await control('POST', '/parse/reset');
  }
});

// ---- chat proxy --------------------------------------------------------------

check('the proxy streams a Markdown reply to [DONE] and records the request', async () => {
  const u = await newUser();
  const r = await proxyPost(envelope([{ role: 'user', content: 'Tell me something' }]), { token: u.token });
  assert.equal(r.status, 200);
  assert.match(r.headers['content-type'], /text\/event-stream/);
  const events = sseEvents(r.text);
  assert.equal(events.at(-1), '[DONE]');
  const first = JSON.parse(events[0]);
  assert.equal(first.object, 'chat.completion.chunk');
  assert.equal(first.model, 'gpt-3.5-turbo');
  const text = deltaText(r.text);
  assert.match(text, /Tell me something/);
  assert.match(text, /^- \*\*Streaming\*\*/m, 'a list');
  assert.match(text, /```python\n[\s\S]+\n```/, 'a fenced code block');
  assert.ok(r.chunks.length > 3, 'the reply arrives in pieces');

  const last = (await control('GET', '/proxy/last')).last;
  assert.deepEqual(last.headers, { 'X-Parse-Application-Id': true, 'X-Parse-REST-API-Key': true, 'X-Parse-Session-Token': true, 'Content-Type': true });
  assert.deepEqual(last.envelopeKeys, ['hostname', 'path', 'method', 'body']);
  assert.equal(last.body.messages[0].content, 'Tell me something');
  assert.equal(last.userId, u.id);
});

check('the proxy refuses bad sessions with code 209 and bad keys with 403', async () => {
  const env = envelope([{ role: 'user', content: 'hi' }]);
  for (const token of ['r:not-a-session', '']) {
    const r = await proxyPost(env, { token });
    assert.equal(r.status, 200);
    assert.deepEqual(JSON.parse(r.text), { code: 209, error: 'Invalid session token' });
  }
  const u = await newUser();
  assert.equal((await proxyPost(env, { token: u.token, appId: 'wrong' })).status, 403);
  assert.equal((await proxyPost(env, { token: u.token, restKey: 'wrong' })).status, 403);
});

check('translation prompts get a deterministic English answer', async () => {
  const u = await newUser();
  const sys = (await fn('getConfigs')).json.result.prompt.translateMj;
  const a = deltaText((await proxyPost(envelope([{ role: 'system', content: sys }, { role: 'user', content: '一只可爱的猫' }]), { token: u.token })).text);
  const b = deltaText((await proxyPost(envelope([{ role: 'system', content: sys }, { role: 'user', content: '一只可爱的猫' }]), { token: u.token })).text);
  assert.equal(a, 'A cute cat');
  assert.equal(b, a);
  assert.doesNotMatch(a, /[\u4e00-\u9fa5]/);
});

check('proxy failure modes behave as documented', async () => {
  const u = await newUser();
  // bigger pieces keep the deliberately slow modes short
  const say = (content) => proxyPost(envelope([{ role: 'user', content: `[[chunk:50]] ${content}` }]), { token: u.token });
  const normal = deltaText((await say('same words')).text);

  const err = await say('[[error141]] same words');
  assert.equal(err.status, 200);
  assert.equal(JSON.parse(err.text).code, 141);

  const split = await say('[[splitUtf8]] same words');
  const cutInside = split.chunks.some((c) => {
    try {
      new TextDecoder('utf-8', { fatal: true }).decode(c);
      return false;
    } catch {
      return true;
    }
  });
  assert.ok(cutInside, 'some chunk ends inside a multi-byte character');
  assert.equal(deltaText(split.text), normal);

  const cut = await say('[[disconnect]] same words');
  assert.equal(cut.ended, false, 'the connection breaks off');
  assert.notEqual(sseEvents(cut.text).at(-1), '[DONE]');

  const bad = await say('[[malformed]] same words');
  const lines = bad.text.split('\n').filter(Boolean);
  assert.ok(lines.some((l) => l.startsWith(': ')) && lines.some((l) => l === 'data: {this is not json}'));
  const good = sseEvents(bad.text).filter((e) => e !== '[DONE]' && e.includes('"choices"'));
  assert.equal(good.map((e) => JSON.parse(e).choices[0].delta.content || '').join(''), normal);

  // the control route applies to the next request only when "times" is given
  await control('POST', '/proxy', { mode: 'httpErrorJson', httpStatus: 502, times: 1 });
  try {
    assert.equal((await say('x')).status, 502);
    assert.equal((await say('x')).status, 200);
  } finally {
    await control('POST', '/proxy/reset');
  }

  const t0 = Date.now();
  const slow = await say('[[firstByte:300]] same words');
  assert.ok(Date.now() - t0 >= 280, 'slow first byte');
  assert.equal(sseEvents(slow.text).at(-1), '[DONE]');
});

check('with an upstream configured the proxy relays the body and streams the answer through', async () => {
  const seen = [];
  const upstream = http.createServer((req, res) => {
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      seen.push({ path: req.url, auth: req.headers.authorization, body: JSON.parse(body) });
      if (JSON.parse(body).messages[0].content === 'fail please') {
        res.writeHead(429, { 'Content-Type': 'application/json' });
        return res.end(JSON.stringify({ error: { message: 'Rate limit reached' } }));
      }
      res.writeHead(200, { 'Content-Type': 'text/event-stream' });
      res.write('data: {"id":"u1","object":"chat.completion.chunk","created":1,"model":"gpt-3.5-turbo","choices":[{"index":0,"delta":{"content":"from upstream"},"finish_reason":null}]}\n\n');
      res.end('data: [DONE]\n\n');
    });
  });
  await new Promise((r) => upstream.listen(0, '127.0.0.1', r));
  try {
    await control('POST', '/proxy', { upstream: { url: `http://127.0.0.1:${upstream.address().port}`, key: 'test-upstream-key' } });
    const u = await newUser();
    const r = await proxyPost(envelope([{ role: 'user', content: 'relay me' }]), { token: u.token });
    assert.equal(deltaText(r.text), 'from upstream');
    assert.equal(sseEvents(r.text).at(-1), '[DONE]');
    assert.equal(seen[0].path, '/v1/chat/completions');
    assert.equal(seen[0].auth, 'Bearer test-upstream-key');
    assert.equal(seen[0].body.messages[0].content, 'relay me');
    assert.equal(seen[0].body.stream, true);

    const failed = await proxyPost(envelope([{ role: 'user', content: 'fail please' }]), { token: u.token });
    assert.deepEqual(JSON.parse(failed.text), { code: 141, error: 'Rate limit reached' });

    const denied = await proxyPost(envelope([{ role: 'user', content: 'relay me' }]), { token: 'r:bogus' });
    assert.equal(JSON.parse(denied.text).code, 209);
    assert.equal(seen.length, 2, 'a bad session never reaches upstream');
  } finally {
    upstream.close();
    await control('POST', '/proxy/reset');
  }
});

// ---- upload --------------------------------------------------------------------

check('upload stores a picture and serves it back', async () => {
  const png = tinyPng();
  const r = await postUpload([{ name: 'file', data: png }]);
  assert.equal(r.status, 200, r.text);
  assert.match(r.json.imageUrl, /^http:\/\/127\.0\.0\.1:\d+\//);
  const back = await fetchPicture(r.json.imageUrl);
  assert.ok(back.equals(png));
});

check('upload refuses what is not a picture, what is too large, and injected failures', async () => {
  const png = tinyPng(64, 64);
  const cases = [
    { name: 'text file', parts: [{ name: 'file', data: Buffer.from('hello, not an image') }], status: 415 },
    { name: 'no "file" part', parts: [{ name: 'other', data: png }], status: 400 },
  ];
  for (const c of cases) assert.equal((await postUpload(c.parts)).status, c.status, c.name);

  await control('POST', '/upload', { maxBytes: 100 });
  try {
    const big = await postUpload([{ name: 'file', data: png }]);
    assert.equal(big.status, 413);
    assert.match(big.json.error, /too large/i);
  } finally {
    await control('POST', '/upload/reset');
  }

  await control('POST', '/upload', { failNext: 2 });
  try {
    const statuses = [];
    for (let i = 0; i < 3; i++) statuses.push((await postUpload([{ name: 'file', data: png }])).status);
    assert.deepEqual(statuses, [500, 500, 200]);
  } finally {
    await control('POST', '/upload/reset');
  }
});
