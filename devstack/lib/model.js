'use strict';
// The built-in local model: deterministic answers, so tests can assert exact text.

const HAN = /[\u4e00-\u9fa5]/;

// Longest match first; an empty string drops the word.
const GLOSSARY = {
  一只: 'a', 一个: 'a', 一幅: 'a', 一座: 'a', 只: '', 的: '', 在: '', 了: '', 着: '',
  小猫: 'kitten', 猫咪: 'cat', 猫: 'cat', 小狗: 'puppy', 狗: 'dog', 鸟: 'bird', 马: 'horse', 龙: 'dragon', 鱼: 'fish',
  女孩: 'girl', 男孩: 'boy', 老人: 'old man', 机器人: 'robot', 宇航员: 'astronaut',
  可爱的: 'cute', 可爱: 'cute', 美丽的: 'beautiful', 美丽: 'beautiful', 巨大的: 'huge', 古老的: 'ancient',
  红色的: 'red', 红色: 'red', 蓝色的: 'blue', 蓝色: 'blue', 绿色的: 'green', 绿色: 'green', 金色的: 'golden', 金色: 'golden',
  雪地里: 'in the snow', 雪地: 'snowfield', 雪: 'snow', 雨中: 'in the rain', 下雨: 'rain', 森林里: 'in the forest', 森林: 'forest',
  海边: 'by the sea', 海: 'sea', 湖边: 'by the lake', 湖: 'lake', 山上: 'on the mountain', 山: 'mountains', 河: 'river',
  天空: 'sky', 星空: 'starry sky', 月亮: 'moon', 太阳: 'sun', 日落: 'sunset', 日出: 'sunrise', 夜晚: 'night', 夜景: 'night view',
  城市: 'city', 街道: 'street', 房子: 'house', 小屋: 'cabin', 城堡: 'castle', 树: 'tree', 花: 'flowers', 花园: 'garden',
  坐在: 'sitting on', 窗台上: 'the windowsill', 奔跑: 'running', 跑: 'running', 飞翔: 'flying', 飞: 'flying', 骑着: 'riding', 骑: 'riding',
  和: 'and', 与: 'and', 画: 'painting', 油画: 'oil painting', 水彩画: 'watercolour', 水彩: 'watercolour', 风景: 'landscape',
  风格: 'style', 赛博朋克: 'cyberpunk', 高清: 'high detail', 你好: 'hello', 世界: 'world', 今天: 'today', 天气: 'weather', 很好: 'is fine',
  '，': ',', '。': '.', '！': '!', '？': '?', '：': ':', '、': ',',
};
const GLOSSARY_KEYS = Object.keys(GLOSSARY).sort((a, b) => b.length - a.length);

function translateToEnglish(text) {
  const src = String(text || '').trim();
  if (!HAN.test(src)) return src;
  const out = [];
  let i = 0;
  while (i < src.length) {
    const key = GLOSSARY_KEYS.find((k) => src.startsWith(k, i));
    if (key) {
      if (GLOSSARY[key]) out.push(GLOSSARY[key]);
      i += key.length;
      continue;
    }
    const ascii = /^[\x20-\x7e]+/.exec(src.slice(i));
    if (ascii) {
      const t = ascii[0].trim();
      if (t) out.push(t);
      i += ascii[0].length;
      continue;
    }
    i += 1; // an unknown character has no English word here
  }
  let s = out.join(' ').replace(/\s+([,.!?:])/g, '$1').replace(/\s+/g, ' ').trim();
  if (!s || /^[,.!?:\s]*$/.test(s)) s = 'a picture';
  return s[0].toUpperCase() + s.slice(1);
}

function lastUserContent(messages) {
  for (let i = messages.length - 1; i >= 0; i--) {
    const m = messages[i];
    if (m && m.role === 'user') return typeof m.content === 'string' ? m.content : '';
  }
  return '';
}

// A request is a translation when a system message asks for English, or when the user
// message carries such an instruction in front of the text.
function translationSource(messages) {
  const user = lastUserContent(messages);
  const system = messages.filter((m) => m && m.role === 'system' && typeof m.content === 'string').map((m) => m.content).join('\n');
  if (/translat/i.test(system) && /english/i.test(system)) return user;
  const zh = /翻译成(英语|英文)/.exec(user);
  if (zh) {
    const start = /开始[：:]/.exec(user);
    return start ? user.slice(start.index + start[0].length) : user.slice(zh.index + zh[0].length);
  }
  const en = /^\s*translate[^:\n]*into english\s*:/i.exec(user);
  if (en) return user.slice(en[0].length);
  return null;
}

function chatReply(messages) {
  const user = lastUserContent(messages).replace(/\[\[[^\]]*\]\]/g, '').replace(/\s+/g, ' ').trim();
  const quoted = user.length > 60 ? `${user.slice(0, 60)}…` : user;
  const turns = messages.filter((m) => m && m.role === 'user').length;
  return [
    `Hello from the Tolven local model! You wrote: "${quoted}".`,
    '',
    'Here is a short overview:',
    '',
    '- **Streaming**: this answer arrives piece by piece.',
    '- *Markdown*: lists, emphasis and `inline code`.',
    '- Unicode: café, naïve, 你好, 🚀',
    '',
    '```python',
    'def greet(name):',
    '    return f"Hello, {name}!"',
    '',
    'print(greet("Tolven"))',
    '```',
    '',
    `That was message ${turns} of this conversation.`,
  ].join('\n');
}

function answer(messages) {
  const list = Array.isArray(messages) ? messages : [];
  const src = translationSource(list);
  if (src !== null) return { kind: 'translation', text: translateToEnglish(src) };
  return { kind: 'chat', text: chatReply(list) };
}

// Delta pieces: word by word (whitespace kept with the word) or fixed code-point counts.
function splitPieces(text, chunkSize) {
  if (!chunkSize) return text.match(/\s*\S+\s*|\s+/g) || [];
  const cps = Array.from(text);
  const out = [];
  for (let i = 0; i < cps.length; i += chunkSize) out.push(cps.slice(i, i + chunkSize).join(''));
  return out;
}

module.exports = { answer, translateToEnglish, translationSource, chatReply, splitPieces, lastUserContent };
