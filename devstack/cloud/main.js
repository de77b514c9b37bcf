'use strict';
// Cloud code of the local backend. Installed by lib/parse.js with the stack's context
// (knobs, seed configuration, job runner), so tests can switch behaviour at run time.
const crypto = require('node:crypto');

const START_BALANCE = 20;
const CHECKIN_COINS = 10;
const CODES_PER_USER = 3;
const CODE_ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';
const INVITE_HOLD_MS = 10000;
const PROTECTED_USER_FIELDS = ['balance', 'isDebug', 'lastCheckIn'];

function newInviteCode() {
  const bytes = crypto.randomBytes(8);
  let s = '';
  for (const b of bytes) s += CODE_ALPHABET[b % CODE_ALPHABET.length];
  return s;
}

// Serialises work per key inside this one process (invite codes, check-ins), so two
// concurrent requests cannot both take the same code or the same day's coins.
function keyedLock() {
  const tails = new Map();
  return async (key, fn) => {
    const prev = tails.get(key) || Promise.resolve();
    let release;
    const mine = new Promise((r) => (release = r));
    const tail = prev.then(() => mine);
    tails.set(key, tail);
    await prev;
    try {
      return await fn();
    } finally {
      release();
      if (tails.get(key) === tail) tails.delete(key);
    }
  };
}

function install(Parse, ctx) {
  const { knobs, jobs, baseConfig } = ctx;
  const lock = keyedLock();
  // Codes held by a sign-up between its beforeSave and afterSave, so two sign-ups at once
  // cannot both take one code. A hold lapses when the sign-up failed after the hook.
  const pendingInvites = new Map();
  const fail = (msg) => {
    throw new Parse.Error(Parse.Error.SCRIPT_FAILED, msg);
  };

  // Injected failures for a named cloud function (control API).
  function maybeInjectedFailure(name) {
    const f = knobs.parse.fail[name];
    if (!f) return;
    if (Number.isInteger(f.times)) {
      if (f.times <= 0) return;
      f.times -= 1;
    }
    throw new Parse.Error(Number.isInteger(f.code) ? f.code : Parse.Error.SCRIPT_FAILED, f.message || `${name} failed (injected)`);
  }

  function currentConfig() {
    const p = knobs.parse;
    if (p.getConfigsResult !== null) return { ok: true, value: p.getConfigsResult };
    const cfg = structuredClone(baseConfig);
    for (const v of p.getConfigs) {
      if (v === 'failure') return { ok: false };
      if (v === 'null') return { ok: true, value: null };
      if (v === 'requireInviteFalse') cfg.requireInvite = false;
      if (v === 'noRequireInvite') delete cfg.requireInvite;
      if (v === 'noTips') delete cfg.tips;
      if (v === 'tipsHidden' && cfg.tips) cfg.tips.show = false;
      if (v === 'noTranslateMj' && cfg.prompt) delete cfg.prompt.translateMj;
      if (v === 'noPrompt') delete cfg.prompt;
    }
    return { ok: true, value: cfg };
  }

  // Same rule as the clients: invites are required unless the configuration says false.
  function invitesRequired() {
    const c = currentConfig();
    return !(c.ok && c.value && c.value.requireInvite === false);
  }

  const dayKey = () => new Date(Date.now() + knobs.parse.dayOffset * 86400000).toISOString().slice(0, 10);

  function requireUser(request) {
    if (!request.user) fail('Please sign in first.');
    return request.user;
  }

  Parse.Cloud.define('getConfigs', async () => {
    maybeInjectedFailure('getConfigs');
    const c = currentConfig();
    if (!c.ok) fail('The configuration service is temporarily unavailable.');
    return c.value;
  });

  Parse.Cloud.beforeSave(Parse.User, async (request) => {
    const user = request.object;
    if (request.original) {
      if (!request.master) {
        for (const f of PROTECTED_USER_FIELDS) {
          if (user.dirty(f)) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, `The field "${f}" cannot be changed.`);
        }
      }
      return;
    }
    if (!request.master) {
      user.set('balance', START_BALANCE);
      user.set('isDebug', false);
      if (user.get('lastCheckIn') !== undefined) user.unset('lastCheckIn');
    } else if (user.get('balance') === undefined) {
      user.set('balance', START_BALANCE);
    }
    const raw = user.get('inviteCode');
    const code = typeof raw === 'string' ? raw.trim() : '';
    const required = invitesRequired() && !request.master;
    if (!code) {
      if (required) throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'An invite code is required to sign up.');
      return;
    }
    const name = String(user.get('username') || '').toLowerCase();
    await lock(`invite:${code}`, async () => {
      const row = await new Parse.Query('InviteCode').equalTo('code', code).first({ useMasterKey: true });
      if (!row) {
        if (required) throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'The invite code is not valid.');
        return;
      }
      const held = pendingInvites.get(code);
      const heldByOther = held && held.name !== name && Date.now() - held.at < INVITE_HOLD_MS;
      if (row.get('used') || heldByOther) {
        if (required) throw new Parse.Error(Parse.Error.VALIDATION_ERROR, 'The invite code has already been used.');
        return;
      }
      // The code is only used up once the user really exists (afterSave). A sign-up that
      // Parse will refuse after this hook (e-mail format, name or e-mail taken) holds nothing.
      if (await signUpWillBeRefused(user, name)) return;
      pendingInvites.set(code, { name, at: Date.now() });
    });
  });

  // Parse's own checks that run after beforeSave; the e-mail pattern is the one it uses.
  async function signUpWillBeRefused(user, name) {
    const email = user.get('email');
    if (typeof email === 'string' && !/^.+@.+$/.test(email)) return true;
    const taken = await new Parse.Query(Parse.User).equalTo('username', name).first({ useMasterKey: true });
    if (taken) return true;
    if (typeof email === 'string') {
      const sameEmail = await new Parse.Query(Parse.User).equalTo('email', email).first({ useMasterKey: true });
      if (sameEmail) return true;
    }
    return false;
  }

  Parse.Cloud.afterSave(Parse.User, async (request) => {
    if (request.original) return;
    const user = request.object;
    const raw = user.get('inviteCode');
    const code = typeof raw === 'string' ? raw.trim() : '';
    if (code) {
      const name = String(user.get('username') || '').toLowerCase();
      await lock(`invite:${code}`, async () => {
        const held = pendingInvites.get(code);
        if (held && held.name === name) pendingInvites.delete(code);
        const row = await new Parse.Query('InviteCode').equalTo('code', code).first({ useMasterKey: true });
        if (!row || row.get('used')) return;
        row.set('used', true);
        row.set('usedBy', name);
        await row.save(null, { useMasterKey: true });
      });
    }
    const rows = [];
    for (let i = 0; i < CODES_PER_USER; i++) {
      const row = new Parse.Object('InviteCode');
      const acl = new Parse.ACL();
      acl.setReadAccess(user.id, true);
      row.setACL(acl);
      row.set({ userId: user.id, code: newInviteCode(), used: false });
      rows.push(row);
    }
    await Parse.Object.saveAll(rows, { useMasterKey: true });
  });

  // Account deletion by any road (the cloud function or DELETE /users/:id) removes what belongs to it.
  Parse.Cloud.afterDelete(Parse.User, async (request) => {
    const id = request.object.id;
    const byUserId = async (className) => {
      const rows = await new Parse.Query(className).equalTo('userId', id).limit(10000).find({ useMasterKey: true });
      for (const r of rows) if (className === 'MidJourneyMsg') jobs.cancel(r.id);
      if (rows.length) await Parse.Object.destroyAll(rows, { useMasterKey: true });
    };
    await byUserId('InviteCode');
    await byUserId('MidJourneyMsg');
    const sessions = await new Parse.Query(Parse.Session).equalTo('user', request.object).find({ useMasterKey: true });
    if (sessions.length) await Parse.Object.destroyAll(sessions, { useMasterKey: true });
  });

  Parse.Cloud.define('checkToGetCoin', async (request) => {
    maybeInjectedFailure('checkToGetCoin');
    const me = requireUser(request);
    return lock(`checkin:${me.id}`, async () => {
      const user = await new Parse.Query(Parse.User).get(me.id, { useMasterKey: true });
      const today = dayKey();
      if (user.get('lastCheckIn') === today) fail('You have already checked in today. Please come back tomorrow.');
      user.increment('balance', CHECKIN_COINS);
      user.set('lastCheckIn', today);
      await user.save(null, { useMasterKey: true });
      return { balance: user.get('balance'), added: CHECKIN_COINS, day: today };
    });
  });

  Parse.Cloud.define('deleteMyAccount', async (request) => {
    maybeInjectedFailure('deleteMyAccount');
    const me = requireUser(request);
    const user = await new Parse.Query(Parse.User).get(me.id, { useMasterKey: true });
    await user.destroy({ useMasterKey: true });
    return { deleted: true };
  });

  Parse.Cloud.define('sendDcMsg', async (request) => {
    maybeInjectedFailure('sendDcMsg');
    const user = requireUser(request);
    const prompt = request.params.prompt;
    if (typeof prompt !== 'string' || !prompt.trim()) fail('The prompt must not be empty.');
    const obj = await jobs.create({ user, prompt, kind: 'imagine' });
    return { msgObjectId: obj.id };
  });

  Parse.Cloud.define('sendDcMsgForOne', async (request) => {
    maybeInjectedFailure('sendDcMsgForOne');
    const user = requireUser(request);
    const { msgObjectId, messageType } = request.params;
    const imgNumber = Number(request.params.imgNumber);
    if (typeof msgObjectId !== 'string' || !msgObjectId) fail('msgObjectId is required.');
    if (messageType !== 'u' && messageType !== 'v') fail('messageType must be "u" or "v".');
    if (!Number.isInteger(imgNumber) || imgNumber < 1 || imgNumber > 4) fail('imgNumber must be 1, 2, 3 or 4.');
    let source;
    try {
      // read with the caller's session: another user's job is "not found"
      source = await new Parse.Query('MidJourneyMsg').get(msgObjectId, { sessionToken: user.getSessionToken() });
    } catch {
      fail('The image job was not found.');
    }
    if (source.get('process') !== 100) fail('The image job has not finished yet.');
    if (source.get('imgCount') !== 4) fail('Only a four-image grid can be upscaled or varied.');
    const obj = await jobs.create({
      user,
      prompt: source.get('prompt'),
      kind: messageType === 'u' ? 'upscale' : 'variation',
      source,
      imgNumber,
    });
    return { msgObjectId: obj.id };
  });
}

module.exports = { install, START_BALANCE, CHECKIN_COINS, CODES_PER_USER };
