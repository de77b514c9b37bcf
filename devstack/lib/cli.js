'use strict';
// Starts and stops one local stack: a throwaway PostgreSQL cluster plus the Node
// server process (lib/server.js). Called by stack.sh after it installed what is missing.
//   node lib/cli.js up [--config-out FILE]   -> prints the config path as the last stdout line
//   node lib/cli.js down [CONFIG]            -> stops that stack, or the last one started
const fs = require('node:fs');
const os = require('node:os');
const net = require('node:net');
const path = require('node:path');
const crypto = require('node:crypto');
const { spawn, spawnSync } = require('node:child_process');

const ROOT = path.resolve(__dirname, '..');
const PG_BIN = process.env.TOLVEN_PG_BIN || '/usr/lib/postgresql/15/bin';
const TMP_PREFIX = 'tolven-devstack-';
const MARKER = '.tolven-devstack';
const IS_ROOT = process.getuid && process.getuid() === 0;
const STATE_DIR = path.join(os.tmpdir(), `tolven-devstack-state-${process.getuid ? process.getuid() : 'u'}`);
const STACKS_FILE = path.join(STATE_DIR, 'stacks'); // config paths, one a line, in start order

const say = (msg) => process.stderr.write(`devstack: ${msg}\n`);
const hex = (n) => crypto.randomBytes(n).toString('hex');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fail(msg) {
  const e = new Error(msg);
  e.expected = true;
  throw e;
}

// PostgreSQL refuses to run as root, so its tools run as the postgres user then.
function pgRun(tool, args, { allowFail = false } = {}) {
  const bin = path.join(PG_BIN, tool);
  const cmd = IS_ROOT ? 'runuser' : bin;
  const argv = IS_ROOT ? ['-u', 'postgres', '--', bin, ...args] : args;
  const r = spawnSync(cmd, argv, { encoding: 'utf8', cwd: '/' });
  if (r.status !== 0 && !allowFail) {
    fail(`${tool} failed (${r.status}): ${(r.stderr || r.stdout || (r.error && r.error.message) || '').trim().split('\n').slice(-5).join(' | ')}`);
  }
  return r;
}

function pgOwn(p) {
  if (!IS_ROOT) return;
  const r = spawnSync('chown', ['-R', 'postgres:postgres', p]);
  if (r.status !== 0) fail(`chown postgres ${p} failed`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function postmasterPid(dataDir) {
  try {
    return Number(fs.readFileSync(path.join(dataDir, 'postmaster.pid'), 'utf8').split('\n')[0]) || null;
  } catch {
    return null;
  }
}

function cmdline(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').join(' ');
  } catch {
    return null;
  }
}

// A zombie counts as gone: our detached processes are reaped by init, sometimes late.
function alive(pid) {
  try {
    process.kill(pid, 0);
  } catch (e) {
    if (e.code !== 'EPERM') return false;
  }
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return true;
  }
}

async function startPostgres(tmpDir, password) {
  const pgDir = path.join(tmpDir, 'pg');
  const dataDir = path.join(pgDir, 'data');
  fs.mkdirSync(pgDir, { mode: 0o700 });
  const pwFile = path.join(pgDir, 'pw');
  fs.writeFileSync(pwFile, `${password}\n`, { mode: 0o600 });
  pgOwn(pgDir);
  pgRun('initdb', ['-D', dataDir, '-U', 'tolven', `--pwfile=${pwFile}`, '--auth-host=scram-sha-256', '--auth-local=trust', '-E', 'UTF8', '--locale=C', '--no-sync']);
  fs.rmSync(pwFile, { force: true });
  // a throwaway cluster: durability is traded for speed
  fs.appendFileSync(
    path.join(dataDir, 'postgresql.conf'),
    [
      '',
      "listen_addresses = '127.0.0.1'",
      `unix_socket_directories = '${pgDir}'`,
      'fsync = off',
      'synchronous_commit = off',
      'full_page_writes = off',
      'max_connections = 50',
      'shared_buffers = 32MB',
      '',
    ].join('\n'),
  );
  let lastErr;
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const r = pgRun('pg_ctl', ['start', '-D', dataDir, '-l', path.join(pgDir, 'server.log'), '-w', '-t', '30', '-o', `-p ${port}`], { allowFail: true });
    if (r.status === 0) {
      pgRun('createdb', ['-h', pgDir, '-p', String(port), '-U', 'tolven', 'tolven']);
      return { port, dataDir, pgDir, pid: postmasterPid(dataDir) };
    }
    lastErr = (r.stderr || r.stdout || '').trim();
    // another process may have taken the port between the check and the start
  }
  fail(`pg_ctl start failed: ${lastErr}`);
}

function stopPostgres(dataDir) {
  if (!fs.existsSync(path.join(dataDir, 'postmaster.pid'))) return;
  const pid = postmasterPid(dataDir);
  pgRun('pg_ctl', ['stop', '-D', dataDir, '-m', 'fast', '-w', '-t', '10'], { allowFail: true });
  if (pid && alive(pid) && (cmdline(pid) || '').includes(dataDir)) {
    try {
      process.kill(pid, 'SIGQUIT'); // immediate shutdown
    } catch {
      /* already gone */
    }
  }
}

async function stopServer(pid, settingsFile) {
  if (!pid || !alive(pid)) return;
  const cl = cmdline(pid);
  // never signal a process that is not this stack's server (PID reuse)
  if (!cl || !cl.includes(settingsFile)) return;
  process.kill(pid, 'SIGTERM');
  for (let i = 0; i < 100 && alive(pid); i++) await sleep(50);
  if (alive(pid)) process.kill(pid, 'SIGKILL');
  for (let i = 0; i < 40 && alive(pid); i++) await sleep(50);
}

function removeTmp(tmpDir) {
  const real = path.resolve(tmpDir);
  if (!path.basename(real).startsWith(TMP_PREFIX) || !fs.existsSync(path.join(real, MARKER))) {
    say(`not removing ${real}: not a stack folder`);
    return;
  }
  fs.rmSync(real, { recursive: true, force: true });
}

async function waitReady(logFile, child, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  let exited = null;
  child.once('exit', (code, signal) => (exited = { code, signal }));
  while (Date.now() < deadline) {
    const text = fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '';
    const m = /^TOLVEN-DEVSTACK-READY (.*)\n/m.exec(text); // whole line only
    if (m) return JSON.parse(m[1]);
    if (/^TOLVEN-DEVSTACK-FAILED/m.test(text) || exited) {
      fail(`server did not start${exited ? ` (exit ${exited.code ?? exited.signal})` : ''}:\n${text.split('\n').slice(-25).join('\n')}`);
    }
    await sleep(50);
  }
  fail(`server not ready after ${timeoutMs} ms`);
}

function parseArgs(argv) {
  const out = { positional: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--config-out') out.configOut = argv[++i];
    else if (a.startsWith('--config-out=')) out.configOut = a.slice(13);
    else if (a.startsWith('--')) fail(`unknown option ${a}`);
    else out.positional.push(a);
  }
  if ('configOut' in out && !out.configOut) fail('--config-out needs a file name');
  return out;
}

async function up(argv) {
  const args = parseArgs(argv);
  const t0 = Date.now();
  const tmpDir = fs.mkdtempSync(path.join(os.tmpdir(), TMP_PREFIX));
  fs.chmodSync(tmpDir, 0o711); // the postgres user must reach its data folder inside
  fs.writeFileSync(path.join(tmpDir, MARKER), `${process.pid}\n`);
  const settingsFile = path.join(tmpDir, 'settings.json');
  const logFile = path.join(tmpDir, 'server.log');
  const pidFile = path.join(tmpDir, 'stack.pids');
  let pg = null;
  let child = null;
  let cleaning = null;
  const cleanup = () =>
    (cleaning ||= (async () => {
      if (child && child.pid) await stopServer(child.pid, settingsFile);
      if (pg) stopPostgres(pg.dataDir);
      removeTmp(tmpDir);
    })());
  // an interrupted "up" must not leave a half-started stack behind
  const onSignal = (sig) => {
    say(`${sig} during up: cleaning up`);
    cleanup().finally(() => process.exit(130));
  };
  process.once('SIGINT', onSignal);
  process.once('SIGTERM', onSignal);
  try {
    const dbPassword = hex(16);
    pg = await startPostgres(tmpDir, dbPassword);
    say(`postgres ready on 127.0.0.1:${pg.port} (${Date.now() - t0} ms)`);

    const uploadDir = path.join(tmpDir, 'uploads');
    fs.mkdirSync(uploadDir);
    const mailFile = path.join(tmpDir, 'mail.jsonl');
    fs.writeFileSync(mailFile, '');
    const settings = {
      appId: `tolven-dev-${hex(4)}`,
      masterKey: hex(24),
      clientKey: hex(16),
      restKey: hex(16),
      jsKey: hex(16),
      databaseUrl: `postgres://tolven:${dbPassword}@127.0.0.1:${pg.port}/tolven`,
      tmpDir,
      uploadDir,
      mailFile,
      chatApiHost: process.env.TOLVEN_CHAT_API_HOST || 'api.openai.com',
      stepMs: Number(process.env.TOLVEN_DEVSTACK_STEP_MS || 1000),
      startDelayMs: Number(process.env.TOLVEN_DEVSTACK_START_DELAY_MS || 500),
      pauseMs: Number(process.env.TOLVEN_DEVSTACK_PAUSE_MS || 20),
      uploadMaxBytes: Number(process.env.TOLVEN_DEVSTACK_UPLOAD_MAX_BYTES || 10 * 1024 * 1024),
      connectionsCheckMs: Number(process.env.TOLVEN_DEVSTACK_CONNECTIONS_CHECK_MS || 1000),
    };
    fs.writeFileSync(settingsFile, JSON.stringify(settings, null, 2), { mode: 0o600 });

    const out = fs.openSync(logFile, 'a', 0o600);
    child = spawn(process.execPath, [path.join(ROOT, 'lib', 'server.js'), settingsFile], {
      cwd: tmpDir,
      detached: true, // own session: survives this command and the caller's terminal
      stdio: ['ignore', out, out],
      env: { ...process.env, NODE_ENV: 'development' },
    });
    fs.closeSync(out);
    child.unref();
    const ready = await waitReady(logFile, child, 90000);
    fs.writeFileSync(pidFile, JSON.stringify({ server: child.pid, postgres: pg.pid, pgData: pg.dataDir, settings: settingsFile }, null, 2) + '\n');

    const u = ready.urls;
    const config = {
      serverUrl: u.parse,
      liveQueryUrl: u.liveQuery,
      applicationId: settings.appId,
      clientKey: settings.clientKey,
      restApiKey: settings.restKey,
      chatProxyUrl: u.proxy,
      chatApiHost: settings.chatApiHost,
      uploadUrl: u.upload,
      termsUrl: `${u.site}/service`,
      privacyUrl: `${u.site}/privacy`,
      siteUrl: `${u.site}/`,
      devstack: {
        controlUrl: u.control,
        masterKey: settings.masterKey,
        javascriptKey: settings.jsKey,
        mailFile,
        pidFile,
        tmpDir,
        logFile,
        uploadDir,
        mediaUrl: u.media,
        databaseUrl: settings.databaseUrl,
        pids: { server: child.pid, postgres: pg.pid },
        startedAt: new Date().toISOString(),
      },
    };
    const configFile = path.resolve(args.configOut || path.join(tmpDir, 'config.json'));
    fs.mkdirSync(path.dirname(configFile), { recursive: true });
    fs.writeFileSync(configFile, JSON.stringify(config, null, 2) + '\n', { mode: 0o600 });
    fs.writeFileSync(path.join(tmpDir, 'config-path'), configFile + '\n');
    fs.mkdirSync(STATE_DIR, { recursive: true, mode: 0o700 });
    fs.appendFileSync(STACKS_FILE, configFile + '\n');
    say(`stack up in ${Date.now() - t0} ms: parse ${u.parse}, proxy ${u.proxy}, upload ${u.upload}, control ${u.control}`);
    process.stdout.write(configFile + '\n');
  } catch (e) {
    say(`up failed: ${e.expected ? e.message : e.stack}`);
    await cleanup();
    process.exitCode = 1;
  } finally {
    process.off('SIGINT', onSignal);
    process.off('SIGTERM', onSignal);
  }
}

function readConfig(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch {
    return null;
  }
}

function isRunning(config) {
  return !!(config && config.devstack && config.devstack.tmpDir && fs.existsSync(config.devstack.tmpDir));
}

function startedStacks() {
  try {
    return fs.readFileSync(STACKS_FILE, 'utf8').split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

// Keeps only stacks that still run, so "down" without a name finds the latest live one.
function pruneStacks() {
  const live = startedStacks().filter((f) => isRunning(readConfig(f)));
  if (live.length) fs.writeFileSync(STACKS_FILE, live.join('\n') + '\n');
  else fs.rmSync(STACKS_FILE, { force: true });
}

async function down(argv) {
  const args = parseArgs(argv);
  let configFile = args.positional[0];
  if (!configFile) {
    configFile = startedStacks().reverse().find((f) => isRunning(readConfig(f)));
    if (!configFile) {
      say('no stack to stop');
      pruneStacks();
      return;
    }
  }
  configFile = path.resolve(configFile);
  const config = readConfig(configFile);
  if (!config) fail(`cannot read ${configFile}`);
  const d = config.devstack || {};
  if (!d.tmpDir) fail(`${configFile} is not a devstack config`);
  let pids = readConfig(d.pidFile);
  if (!pids) pids = { server: d.pids && d.pids.server, pgData: path.join(d.tmpDir, 'pg', 'data'), settings: path.join(d.tmpDir, 'settings.json') };
  if (!fs.existsSync(d.tmpDir)) {
    say(`stack of ${configFile} is already down`);
  } else {
    const t0 = Date.now();
    await stopServer(pids.server, pids.settings || path.join(d.tmpDir, 'settings.json'));
    const t1 = Date.now();
    stopPostgres(pids.pgData || path.join(d.tmpDir, 'pg', 'data'));
    const t2 = Date.now();
    removeTmp(d.tmpDir);
    say(`stack stopped in ${Date.now() - t0} ms (server ${t1 - t0} ms, postgres ${t2 - t1} ms): ${d.tmpDir} removed`);
  }
  pruneStacks();
}

async function main() {
  const [cmd, ...rest] = process.argv.slice(2);
  if (cmd === 'up') return up(rest);
  if (cmd === 'down') return down(rest);
  process.stderr.write('usage: stack.sh up [--config-out FILE] | stack.sh down [CONFIG]\n');
  process.exitCode = 2;
}

main().catch((e) => {
  say(e.expected ? e.message : e.stack);
  process.exitCode = 1;
});
