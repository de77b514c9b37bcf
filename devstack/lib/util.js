'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function sendJson(res, status, obj, extraHeaders = {}) {
  if (res.headersSent || res.destroyed) return;
  const body = Buffer.from(JSON.stringify(obj));
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': body.length, ...extraHeaders });
  res.end(body);
}

// Reads a request body up to `limit` bytes. Past the limit it keeps draining (up to
// `drainLimit`) so the client can still read the refusal, then reports tooLarge.
function readBody(req, limit, drainLimit = limit * 4 + 1024 * 1024) {
  return new Promise((resolve, reject) => {
    const parts = [];
    let size = 0;
    let tooLarge = false;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) {
        tooLarge = true;
        parts.length = 0;
        if (size > drainLimit) {
          req.pause();
          resolve({ tooLarge: true, size, body: null, aborted: true });
        }
        return;
      }
      parts.push(c);
    });
    req.on('end', () => resolve({ tooLarge, size, body: tooLarge ? null : Buffer.concat(parts) }));
    req.on('error', reject);
  });
}

function isLoopback(addr) {
  return addr === '127.0.0.1' || addr === '::1' || addr === '::ffff:127.0.0.1' || /^(::ffff:)?127\./.test(addr || '');
}

function listen(server) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server.address().port));
  });
}

// Tracks sockets so shutdown does not wait for idle keep-alive or streaming clients.
function trackSockets(server) {
  const sockets = new Set();
  server.on('connection', (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
  });
  return () => {
    for (const s of sockets) s.destroy();
  };
}

// Path without query; repeated slashes collapse, so "base/" + "/x" still routes.
function pathOf(req) {
  return (req.url || '/').split('?')[0].replace(/\/{2,}/g, '/') || '/';
}

// The last `limit` requests a server saw, numbered from 1, for the control API.
function requestLog(limit = 50) {
  const records = [];
  let count = 0;
  return {
    next: () => (count += 1),
    add: (rec) => {
      records.push(rec);
      if (records.length > limit) records.shift();
    },
    last: () => records[records.length - 1] || null,
    requests: () => records.slice(),
    count: () => count,
    clear: () => {
      records.length = 0;
      count = 0;
    },
  };
}

module.exports = { sleep, sendJson, readBody, isLoopback, listen, trackSockets, pathOf, requestLog };
