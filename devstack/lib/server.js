'use strict';
// The stack's one Node process: Parse Server + live query + site pages on the main
// port, and the chat proxy, upload/picture server and control API on ports of their own.
// Usage: node lib/server.js SETTINGS_JSON   (written by lib/cli.js)
process.env.PARSE_SERVER_LOGS_FOLDER = 'null'; // before parse-server is loaded: no ./logs folder

const fs = require('node:fs');
const http = require('node:http');
const express = require('express');
const { Knobs } = require('./knobs');
const { createProxy } = require('./proxy');
const { createUpload } = require('./upload');
const { createControl } = require('./control');
const { startParse } = require('./parse');
const { listen, trackSockets, sendJson, pathOf } = require('./util');

const READY = 'TOLVEN-DEVSTACK-READY';
const log = (msg) => process.stdout.write(`[devstack ${new Date().toISOString()}] ${msg}\n`);

const PAGES = {
  '': ['Tolven local stack', 'This site stands in for the product web site during development and tests.'],
  service: ['Terms of Service', 'These are placeholder terms served by the local development stack. Nothing here is binding.'],
  privacy: ['Privacy Policy', 'The local development stack keeps all data in a throwaway database that is deleted when the stack stops.'],
};

function page([title, text]) {
  return `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>${title}</title></head><body><h1>${title}</h1><p>${text}</p></body></html>`;
}

async function main() {
  const settings = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
  settings.upstreamKey = process.env.TOLVEN_UPSTREAM_API_KEY || '';
  settings.upstreamUrl = process.env.TOLVEN_UPSTREAM_URL || '';
  const knobs = new Knobs(settings);

  const app = express();
  app.disable('x-powered-by');
  // Node checks its request time limits every 30 s by default; checking often lets a test
  // that shortens them (the parse knob headersTimeoutMs) see their effect in seconds.
  const mainServer = http.createServer({ connectionsCheckingInterval: settings.connectionsCheckMs || 1000 }, app);
  Object.defineProperty(mainServer, 'headersTimeout', { get: () => knobs.parse.headersTimeoutMs, set: () => {} });
  const proxyServer = http.createServer();
  const uploadServer = http.createServer();
  const controlServer = http.createServer();
  const servers = [mainServer, proxyServer, uploadServer, controlServer];
  const killers = servers.map(trackSockets);
  const [mainPort, proxyPort, uploadPort, controlPort] = await Promise.all(servers.map(listen));

  const base = (port) => `http://127.0.0.1:${port}`;
  const urls = {
    parse: `${base(mainPort)}/parse`,
    liveQuery: `ws://127.0.0.1:${mainPort}/parse`,
    site: `${base(mainPort)}/site`,
    proxy: `${base(proxyPort)}/`,
    upload: `${base(uploadPort)}/`,
    files: `${base(uploadPort)}/files`,
    media: `${base(uploadPort)}/media`,
    control: base(controlPort),
  };

  app.get('/', (req, res) => res.redirect('/site/'));
  app.get(/^\/site(?:\/(service|privacy)?)?\/?$/, (req, res) => {
    const key = (/^\/site\/?(service|privacy)?/.exec(req.path) || [])[1] || '';
    res.type('html').send(page(PAGES[key]));
  });

  const parse = await startParse({ app, httpServer: mainServer, settings, knobs, urls, log });
  const proxy = createProxy({ settings, knobs, urls, log });
  const upload = createUpload({ knobs, uploadDir: settings.uploadDir, urls, log });
  const control = createControl({ knobs, proxy, upload, parse, settings, log });

  proxyServer.on('request', (req, res) => {
    const p = pathOf(req);
    if (p === '/__control' || p.startsWith('/__control/')) return control.proxyAlias(req, res, p);
    return proxy.handler(req, res);
  });
  uploadServer.on('request', upload.handler);
  controlServer.on('request', control.handler);
  app.use((req, res) => sendJson(res, 404, { error: 'not found' }));

  let stopping = false;
  const shutdown = async (signal) => {
    if (stopping) return;
    stopping = true;
    log(`${signal}: shutting down`);
    const hard = setTimeout(() => process.exit(0), 3000);
    hard.unref();
    try {
      parse.jobs.stop();
      await parse.liveQuery.shutdown();
    } catch (e) {
      log(`live query shutdown: ${e.message}`);
    }
    for (const s of servers) s.close();
    killers.forEach((k) => k());
    try {
      await parse.api.config.databaseController.adapter.handleShutdown();
    } catch (e) {
      log(`database shutdown: ${e.message}`);
    }
    log('stopped');
    process.exit(0);
  };
  process.on('SIGTERM', () => shutdown('SIGTERM'));
  process.on('SIGINT', () => shutdown('SIGINT'));

  process.stdout.write(`${READY} ${JSON.stringify({ pid: process.pid, ports: { mainPort, proxyPort, uploadPort, controlPort }, urls })}\n`);
}

main().catch((e) => {
  process.stdout.write(`TOLVEN-DEVSTACK-FAILED ${e && e.stack ? e.stack : e}\n`);
  process.exit(1);
});
