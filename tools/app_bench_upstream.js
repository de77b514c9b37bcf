'use strict';
// A chat-completion upstream for tools/app_bench.sh: the local stack's proxy relays to it
// (its "upstream" knob), and it streams one long Markdown reply to every request, a few
// characters per event at a steady pace. Prints its port on stdout once listening.
//   node tools/app_bench_upstream.js [CHARS] [PIECE_CHARS] [PAUSE_MS]

const http = require('http');

const chars = Number(process.argv[2] || 20000);
const pieceChars = Number(process.argv[3] || 10);
const pauseMs = Number(process.argv[4] || 5);

// Paragraphs, lists, a table and code blocks, as a long real answer has them.
function replyText() {
  let out = '';
  for (let section = 1; out.length < chars; ++section) {
    out +=
      `### Section ${section}\n\nA longer paragraph that explains the matter step by step, ` +
      'with **strong words**, a [link](https://example.test/page#frag) and `code`. ' +
      'It goes on for a while so that the lines wrap in the bubble.\n\n' +
      `- point one of section ${section}\n- point two\n- point three with more words\n\n` +
      `| key | value |\n|---|---|\n| size | ${section} |\n| kind | table |\n\n` +
      `\`\`\`cpp\nfor (int i = 0; i < ${section}; ++i) {\n    total += values[i]; // sum\n}\n\`\`\`\n\n`;
  }
  return out.slice(0, chars);
}

const text = replyText();

function event(delta, finish) {
  const body = {
    id: 'chatcmpl-bench',
    object: 'chat.completion.chunk',
    created: Math.floor(Date.now() / 1000),
    model: 'gpt-3.5-turbo',
    choices: [{ index: 0, delta, finish_reason: finish }],
  };
  return `data: ${JSON.stringify(body)}\n\n`;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const server = http.createServer(async (req, res) => {
  req.resume();
  await new Promise((resolve) => req.on('end', resolve));
  res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
  req.socket.setNoDelay(true);
  res.write(event({ role: 'assistant', content: '' }, null));
  for (let i = 0; i < text.length && !res.destroyed; i += pieceChars) {
    res.write(event({ content: text.slice(i, i + pieceChars) }, null));
    await sleep(pauseMs);
  }
  res.write(event({}, 'stop'));
  res.end('data: [DONE]\n\n');
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`${server.address().port}\n`);
});
