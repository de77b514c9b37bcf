'use strict';
// Test knobs of one stack. Everything a test may switch lives here, so one reset
// returns the stack to its start behaviour.

const CONFIG_VARIANTS = [
  'default', // the seed file as it is
  'requireInviteFalse', // "requireInvite": false
  'noRequireInvite', // no "requireInvite" key (clients treat that as required)
  'noTips', // no "tips" key
  'tipsHidden', // "tips" with "show": false
  'noTranslateMj', // "prompt" without "translateMj"
  'noPrompt', // no "prompt" key
  'null', // success without a result
  'failure', // the function fails with code 141
];

const PROXY_MODES = [
  'normal',
  'error141', // 200 with {"code":141,"error":...}
  'error209body', // 200 with {"code":209,"error":"Invalid session token"} whatever the session
  'jsonNoCode', // 200 with a JSON object without "code"
  'httpErrorJson', // non-2xx status (httpStatus) with a JSON error body
  'malformed', // comment, event-name and broken data lines between the good events
  'splitUtf8', // events holding a multi-byte character are split inside that character
  'splitJson', // every event is written in two halves
  'coalesce', // the whole stream in one write
  'disconnect', // connection dropped in the middle of the stream
  'noDone', // stream ends without "data: [DONE]"
  'hang', // never answers; the connection stays open until the client gives up
  'headersThenHang', // status and headers of an event stream, then nothing until the client gives up
];

const UPLOAD_FAIL_MODES = ['status', 'badJson', 'noImageUrl', 'disconnect'];

function defaults(settings) {
  return {
    parse: {
      getConfigs: ['default'],
      getConfigsResult: null, // a whole custom result map, wins over the variants; null = unused
      stepMs: settings.stepMs,
      startDelayMs: settings.startDelayMs,
      steps: [10, 30, 55, 80, 100],
      stickAt: null, // jobs stop at the last step not above this value
      fail: {}, // cloud function name -> {message, code, times}
      dayOffset: 0, // shifts the check-in day, in days
      // Node's time limit for a request's headers on the Parse port; a connection that sent
      // none for that long gets a bare 408 and is closed. Node's default: 60000.
      headersTimeoutMs: 60000,
    },
    proxy: {
      mode: 'normal',
      times: null, // mode applies to the next N requests only, then back to normal
      chunkSize: null, // characters per delta; null = word by word
      pauseMs: settings.pauseMs,
      firstBytePauseMs: 0,
      httpStatus: 500,
      upstream: null, // {url, key} override of the relay target
    },
    upload: {
      failNext: 0,
      failStatus: 500,
      failMode: 'status',
      maxBytes: settings.uploadMaxBytes,
    },
  };
}

class Knobs {
  constructor(settings) {
    this.settings = settings;
    this.reset();
  }

  reset(section) {
    const d = defaults(this.settings);
    if (!section) Object.assign(this, d);
    else this[section] = d[section];
  }

  snapshot() {
    return { parse: this.parse, proxy: this.proxy, upload: this.upload };
  }

  // Validates and applies a partial update; throws Error with a message on bad input.
  set(section, patch) {
    if (!patch || typeof patch !== 'object' || Array.isArray(patch)) throw new Error('body must be a JSON object');
    const cur = this[section];
    const next = { ...cur };
    for (const [k, v] of Object.entries(patch)) {
      if (!(k in cur)) throw new Error(`unknown ${section} knob "${k}"`);
      next[k] = v;
    }
    const intOk = (v, min = 0) => Number.isInteger(v) && v >= min;
    if (section === 'parse') {
      if (typeof next.getConfigs === 'string') next.getConfigs = [next.getConfigs];
      if (!Array.isArray(next.getConfigs) || next.getConfigs.some((v) => !CONFIG_VARIANTS.includes(v))) {
        throw new Error(`getConfigs must be one of or a list of: ${CONFIG_VARIANTS.join(', ')}`);
      }
      if (next.getConfigsResult !== null && (typeof next.getConfigsResult !== 'object' || Array.isArray(next.getConfigsResult))) {
        throw new Error('getConfigsResult must be an object, or null to use the variants');
      }
      if (!intOk(next.stepMs)) throw new Error('stepMs must be an integer >= 0');
      if (!intOk(next.startDelayMs)) throw new Error('startDelayMs must be an integer >= 0');
      if (!Array.isArray(next.steps) || !next.steps.length || next.steps.some((s) => !intOk(s) || s > 100)) {
        throw new Error('steps must be a non-empty list of integers 0..100');
      }
      if (next.stickAt !== null && !intOk(next.stickAt)) throw new Error('stickAt must be an integer or null');
      if (typeof next.fail !== 'object' || next.fail === null) throw new Error('fail must be an object');
      if (!Number.isInteger(next.dayOffset)) throw new Error('dayOffset must be an integer');
      if (!intOk(next.headersTimeoutMs, 1)) throw new Error('headersTimeoutMs must be an integer >= 1');
    } else if (section === 'proxy') {
      if (!PROXY_MODES.includes(next.mode)) throw new Error(`mode must be one of: ${PROXY_MODES.join(', ')}`);
      if (next.times !== null && !intOk(next.times, 1)) throw new Error('times must be an integer >= 1 or null');
      if (next.chunkSize !== null && !intOk(next.chunkSize, 1)) throw new Error('chunkSize must be an integer >= 1 or null');
      if (!intOk(next.pauseMs)) throw new Error('pauseMs must be an integer >= 0');
      if (!intOk(next.firstBytePauseMs)) throw new Error('firstBytePauseMs must be an integer >= 0');
      if (!intOk(next.httpStatus, 300) || next.httpStatus > 599) throw new Error('httpStatus must be 300..599');
      if (next.upstream !== null && (typeof next.upstream !== 'object' || typeof next.upstream.url !== 'string')) {
        throw new Error('upstream must be null or {"url": "...", "key": "..."}');
      }
    } else if (section === 'upload') {
      if (!intOk(next.failNext)) throw new Error('failNext must be an integer >= 0');
      if (!intOk(next.failStatus, 300) || next.failStatus > 599) throw new Error('failStatus must be 300..599');
      if (!UPLOAD_FAIL_MODES.includes(next.failMode)) throw new Error(`failMode must be one of: ${UPLOAD_FAIL_MODES.join(', ')}`);
      if (!intOk(next.maxBytes, 1)) throw new Error('maxBytes must be an integer >= 1');
    }
    this[section] = next;
    return next;
  }
}

module.exports = { Knobs, CONFIG_VARIANTS, PROXY_MODES, UPLOAD_FAIL_MODES };
