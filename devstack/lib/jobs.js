'use strict';
// Image jobs: a MidJourneyMsg object moved through progress steps by timers, each
// step saved with the master key so live-query subscribers see an "update".
const { hashString } = require('./png');

const GRID = { width: 512, height: 512 };

// "--ar 3:2" in a prompt changes the picture's aspect, as users expect from such prompts.
function sizeFor(prompt) {
  const m = /--ar\s+(\d{1,2}):(\d{1,2})/.exec(prompt || '');
  if (!m) return { ...GRID };
  const a = Number(m[1]), b = Number(m[2]);
  if (!a || !b) return { ...GRID };
  const long = 512;
  const ratio = Math.min(4, Math.max(0.25, a / b));
  const width = ratio >= 1 ? long : Math.round(long * ratio);
  const height = ratio >= 1 ? Math.round(long / ratio) : long;
  return { width: width - (width % 2), height: height - (height % 2) };
}

class JobRunner {
  constructor({ Parse, knobs, mediaUrl, log }) {
    this.Parse = Parse;
    this.knobs = knobs;
    this.mediaUrl = mediaUrl;
    this.log = log;
    this.timers = new Map(); // objectId -> timeout
    this.stopped = false;
  }

  imageUrl(job, progress) {
    const kind = job.imgCount === 4 ? 'grid' : 'single';
    return `${this.mediaUrl}/art/${kind}/${job.seed}/${job.width}x${job.height}/${progress}.png`;
  }

  // job: {user, prompt, kind: 'imagine'|'upscale'|'variation', source?, imgNumber?}
  async create({ user, prompt, kind, source, imgNumber }) {
    const Parse = this.Parse;
    let seed, imgCount, size;
    if (kind === 'imagine') {
      seed = hashString(`${prompt}|${Date.now()}|${Math.random()}`) % 1000000000;
      imgCount = 4;
      size = sizeFor(prompt);
    } else {
      const srcSeed = source.get('seed');
      // the upscale shows exactly the chosen cell; a variation is a related new scene
      seed = kind === 'upscale' ? srcSeed + imgNumber : hashString(`${srcSeed}|v|${imgNumber}|${Date.now()}`) % 1000000000;
      imgCount = 1;
      size = { width: source.get('width'), height: source.get('height') };
    }
    const obj = new Parse.Object('MidJourneyMsg');
    const acl = new Parse.ACL();
    acl.setReadAccess(user.id, true);
    obj.setACL(acl);
    obj.set({
      prompt,
      process: 0,
      imgCount,
      width: size.width,
      height: size.height,
      userId: user.id,
      kind,
      seed,
    });
    if (source) {
      obj.set('sourceId', source.id);
      obj.set('messageType', kind === 'upscale' ? 'u' : 'v');
      obj.set('imgNumber', imgNumber);
    }
    await obj.save(null, { useMasterKey: true });
    this.schedule(obj.id, { seed, imgCount, width: size.width, height: size.height });
    return obj;
  }

  plannedSteps() {
    const { steps, stickAt } = this.knobs.parse;
    const sorted = [...new Set(steps)].sort((a, b) => a - b).filter((s) => s > 0);
    return stickAt === null ? sorted : sorted.filter((s) => s <= stickAt);
  }

  schedule(id, job) {
    const steps = this.plannedSteps();
    const { startDelayMs, stepMs } = this.knobs.parse;
    const run = async (i) => {
      this.timers.delete(id);
      if (this.stopped || i >= steps.length) return;
      try {
        await this.setProgress(id, steps[i], job);
      } catch (e) {
        // the job or its owner was deleted: stop quietly
        this.log(`job ${id} stopped: ${e.message}`);
        return;
      }
      if (i + 1 < steps.length) this.timers.set(id, setTimeout(run, stepMs, i + 1));
    };
    if (steps.length) this.timers.set(id, setTimeout(run, Math.max(startDelayMs, 0), 0));
  }

  async setProgress(id, progress, job) {
    const Parse = this.Parse;
    const q = new Parse.Query('MidJourneyMsg');
    const obj = await q.get(id, { useMasterKey: true });
    const j = job || { seed: obj.get('seed'), imgCount: obj.get('imgCount'), width: obj.get('width'), height: obj.get('height') };
    obj.set('process', progress);
    obj.set('image', this.imageUrl(j, progress));
    await obj.save(null, { useMasterKey: true });
    return obj;
  }

  // Manual control from tests: stop the timers of a job and set its progress.
  async force(id, progress) {
    const t = this.timers.get(id);
    if (t) clearTimeout(t);
    this.timers.delete(id);
    return this.setProgress(id, progress);
  }

  cancel(id) {
    const t = this.timers.get(id);
    if (t) clearTimeout(t);
    this.timers.delete(id);
  }

  stop() {
    this.stopped = true;
    for (const t of this.timers.values()) clearTimeout(t);
    this.timers.clear();
  }
}

module.exports = { JobRunner, sizeFor };
