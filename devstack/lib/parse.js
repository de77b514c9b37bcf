'use strict';
// Parse Server with live query on an existing http server, plus seeding.
const fs = require('node:fs');
const path = require('node:path');
const { definitions, CLASS_NAMES } = require('./schema');
const cloud = require('../cloud/main');
const { JobRunner } = require('./jobs');

const SEED_DIR = path.join(__dirname, '..', 'seed');

function readSeed(name, vars) {
  let text = fs.readFileSync(path.join(SEED_DIR, name), 'utf8');
  for (const [k, v] of Object.entries(vars)) text = text.split(`{{${k}}}`).join(v);
  return JSON.parse(text);
}

// Verification and reset mails go to a JSON-lines file instead of being sent.
function fileMailAdapter(mailFile) {
  return {
    sendMail({ to, subject, text }) {
      const link = (/(https?:\/\/\S+)/.exec(text || '') || [])[1] || null;
      fs.appendFileSync(mailFile, JSON.stringify({ time: new Date().toISOString(), to, subject, text, link }) + '\n');
      return Promise.resolve();
    },
  };
}

async function startParse({ app, httpServer, settings, knobs, urls, log }) {
  const { ParseServer } = require('parse-server');
  const vars = { media: urls.media, site: urls.site };
  const baseConfig = readSeed('configs.json', vars);
  const ctx = { knobs, baseConfig, jobs: null };

  const api = new ParseServer({
    appId: settings.appId,
    masterKey: settings.masterKey,
    clientKey: settings.clientKey,
    restAPIKey: settings.restKey,
    javascriptKey: settings.jsKey,
    databaseURI: settings.databaseUrl,
    serverURL: urls.parse,
    publicServerURL: urls.parse,
    appName: 'Tolven',
    masterKeyIps: ['127.0.0.1', '::1'],
    allowClientClassCreation: false,
    enforcePrivateUsers: true,
    verifyUserEmails: true,
    preventLoginWithUnverifiedEmail: false,
    emailAdapter: fileMailAdapter(settings.mailFile),
    liveQuery: { classNames: ['MidJourneyMsg'] },
    schema: { definitions, lockSchemas: true, strict: true, deleteExtraFields: false, recreateModifiedFields: false },
    // request inputs and results stay out of the log (they may carry user data)
    logLevel: 'warn',
    logLevels: {
      cloudFunctionSuccess: 'silent',
      cloudFunctionError: 'silent',
      triggerAfter: 'silent',
      triggerBeforeSuccess: 'silent',
      triggerBeforeError: 'silent',
      signupUsernameTaken: 'silent',
    },
    verifyServerUrl: false,
    cloud: (Parse) => {
      ctx.jobs = new JobRunner({ Parse, knobs, mediaUrl: urls.media, log });
      cloud.install(Parse, ctx);
    },
  });
  await api.start();
  app.use('/parse', api.app);

  const liveQuery = await ParseServer.createLiveQueryServer(httpServer, {
    appId: settings.appId,
    masterKey: settings.masterKey,
    serverURL: urls.parse,
    keyPairs: { clientKey: settings.clientKey, restAPIKey: settings.restKey, javascriptKey: settings.jsKey, masterKey: settings.masterKey },
    logLevel: 'ERROR',
  });

  const Parse = global.Parse;
  await verifySchema(Parse);
  await seed(Parse, vars);
  return { api, liveQuery, Parse, jobs: ctx.jobs, baseConfig };
}

// Schema migrations only log their failures; a stack without its classes must not report ready.
async function verifySchema(Parse) {
  const schemas = await Parse.Schema.all();
  const have = new Set(schemas.map((s) => s.className));
  const missing = CLASS_NAMES.filter((c) => !have.has(c));
  if (missing.length) throw new Error(`classes missing after migration: ${missing.join(', ')}`);
}

async function seed(Parse, vars) {
  const rowsByClass = { ...readSeed('classes.json', vars), ...readSeed('showcase.json', vars) };
  await Promise.all(
    Object.entries(rowsByClass).map(async ([className, rows]) => {
      // one by one: queries without an order then return the rows in seed-file order
      for (const r of rows) {
        const o = new Parse.Object(className);
        const acl = new Parse.ACL();
        // seeded invite codes belong to nobody: only the master key reads them
        if (className !== 'InviteCode') acl.setPublicReadAccess(true);
        o.setACL(acl);
        o.set(r);
        await o.save(null, { useMasterKey: true });
      }
    }),
  );
}

module.exports = { startParse };
