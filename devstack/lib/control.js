'use strict';
// Control API for tests (loopback only): switch knobs, read what the servers received.
const fs = require('node:fs');
const crypto = require('node:crypto');
const { sendJson, readBody, isLoopback, pathOf } = require('./util');

function createControl({ knobs, proxy, upload, parse, settings, log }) {
  const Parse = () => parse.Parse;

  async function jsonBody(req) {
    const { body, tooLarge } = await readBody(req, 1024 * 1024);
    if (tooLarge) throw Object.assign(new Error('body too large'), { status: 413 });
    const text = body.toString('utf8').trim();
    if (!text) return {};
    try {
      return JSON.parse(text);
    } catch {
      throw Object.assign(new Error('body is not valid JSON'), { status: 400 });
    }
  }

  function setKnobs(section, patch) {
    try {
      return knobs.set(section, patch);
    } catch (e) {
      throw Object.assign(e, { status: 400 });
    }
  }

  function readMails() {
    try {
      return fs
        .readFileSync(settings.mailFile, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((l) => JSON.parse(l));
    } catch {
      return [];
    }
  }

  async function freshInviteCodes(n) {
    const P = Parse();
    const rows = [];
    for (let i = 0; i < n; i++) {
      const row = new P.Object('InviteCode');
      row.setACL(new P.ACL());
      row.set({ userId: 'seed', code: `T${crypto.randomBytes(5).toString('hex').toUpperCase()}`, used: false });
      rows.push(row);
    }
    await P.Object.saveAll(rows, { useMasterKey: true });
    return rows.map((r) => r.get('code'));
  }

  const routes = {
    'GET /health': () => ({ ok: true }),
    'GET /state': () => knobs.snapshot(),
    'POST /reset': () => {
      knobs.reset();
      proxy.clear();
      upload.clear();
      return knobs.snapshot();
    },
    'POST /proxy': async (req) => setKnobs('proxy', await jsonBody(req)),
    'POST /proxy/reset': () => {
      knobs.reset('proxy');
      proxy.clear();
      return knobs.proxy;
    },
    'GET /proxy/last': () => ({ count: proxy.count(), last: proxy.last() }),
    'GET /proxy/requests': () => ({ count: proxy.count(), requests: proxy.requests() }),
    'POST /upload': async (req) => setKnobs('upload', await jsonBody(req)),
    'POST /upload/reset': () => {
      knobs.reset('upload');
      upload.clear();
      return knobs.upload;
    },
    'GET /upload/last': () => ({ count: upload.count(), last: upload.last() }),
    'GET /upload/requests': () => ({ count: upload.count(), requests: upload.requests() }),
    'POST /parse': async (req) => setKnobs('parse', await jsonBody(req)),
    'POST /parse/reset': () => {
      knobs.reset('parse');
      return knobs.parse;
    },
    'POST /parse/invite-codes': async (req) => {
      const b = await jsonBody(req);
      const n = b.count === undefined ? 1 : b.count;
      if (!Number.isInteger(n) || n < 1 || n > 100) throw Object.assign(new Error('count must be 1..100'), { status: 400 });
      return { codes: await freshInviteCodes(n) };
    },
    'POST /parse/checkin/reset': async (req) => {
      const b = await jsonBody(req);
      const P = Parse();
      const q = new P.Query(P.User).exists('lastCheckIn').limit(10000);
      if (b.userId) q.equalTo('objectId', b.userId);
      const users = await q.find({ useMasterKey: true });
      for (const u of users) u.unset('lastCheckIn');
      if (users.length) await P.Object.saveAll(users, { useMasterKey: true });
      return { reset: users.length };
    },
    'GET /mail': () => ({ mails: readMails() }),
    'POST /mail/reset': () => {
      fs.writeFileSync(settings.mailFile, '');
      return { mails: [] };
    },
  };

  const paramRoutes = [
    {
      // set user columns the client may not write (balance, isDebug, emailVerified)
      re: /^POST \/parse\/users\/([A-Za-z0-9]+)$/,
      run: async (req, [id]) => {
        const b = await jsonBody(req);
        const P = Parse();
        const allowed = ['balance', 'isDebug', 'emailVerified', 'lastCheckIn'];
        const bad = Object.keys(b).filter((k) => !allowed.includes(k));
        if (bad.length) throw Object.assign(new Error(`unknown user fields: ${bad.join(', ')}`), { status: 400 });
        const u = await new P.Query(P.User).get(id, { useMasterKey: true }).catch(() => null);
        if (!u) throw Object.assign(new Error('user not found'), { status: 404 });
        for (const [k, v] of Object.entries(b)) (v === null ? u.unset(k) : u.set(k, v));
        await u.save(null, { useMasterKey: true });
        return { objectId: u.id, ...Object.fromEntries(allowed.map((k) => [k, u.get(k) ?? null])) };
      },
    },
    {
      re: /^GET \/parse\/jobs\/([A-Za-z0-9]+)$/,
      run: async (req, [id]) => {
        const P = Parse();
        const o = await new P.Query('MidJourneyMsg').get(id, { useMasterKey: true }).catch(() => null);
        if (!o) throw Object.assign(new Error('job not found'), { status: 404 });
        return o.toJSON();
      },
    },
    {
      // drive a job by hand: its timers stop and the given progress is saved (live query sees it)
      re: /^POST \/parse\/jobs\/([A-Za-z0-9]+)$/,
      run: async (req, [id]) => {
        const b = await jsonBody(req);
        if (!Number.isInteger(b.process) || b.process < 0 || b.process > 100) throw Object.assign(new Error('process must be 0..100'), { status: 400 });
        const o = await parse.jobs.force(id, b.process).catch(() => null);
        if (!o) throw Object.assign(new Error('job not found'), { status: 404 });
        return o.toJSON();
      },
    },
  ];

  async function dispatch(req, res, pathname) {
    if (!isLoopback(req.socket.remoteAddress)) return sendJson(res, 403, { error: 'loopback only' });
    const key = `${req.method} ${pathname.replace(/\/+$/, '') || '/'}`;
    try {
      let out;
      if (routes[key]) out = await routes[key](req);
      else {
        const r = paramRoutes.find((x) => x.re.test(key));
        if (!r) return sendJson(res, 404, { error: `no control route ${key}` });
        out = await r.run(req, r.re.exec(key).slice(1));
      }
      sendJson(res, 200, out);
    } catch (e) {
      if (!e.status) log(`control error: ${e.stack || e}`);
      sendJson(res, e.status || 500, { error: e.message });
    }
  }

  return {
    handler: (req, res) => dispatch(req, res, pathOf(req)),
    // /__control on the proxy port: the proxy's own knobs
    proxyAlias: (req, res, pathname) => {
      const rest = pathname.slice('/__control'.length);
      return dispatch(req, res, `/proxy${rest}`);
    },
  };
}

module.exports = { createControl };
