// The manual as pages of the page's folder, rendered at build time from
// docs/manual.md (English) and docs/manual.zh.md (Chinese) with cmark-gfm:
// FOLDER/manual.html and FOLDER/manual.zh.html, each heading with the
// anchor its contents' links name, and the pictures they show in
// FOLDER/manual/en/ and FOLDER/manual/zh/.
//   node web/manual.js FOLDER
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node web/manual.js FOLDER');
  process.exit(2);
}
const docs = path.join(__dirname, '..', 'docs');
const MANUALS = [
  { from: 'manual.md', to: 'manual.html', lang: 'en', title: 'Quilmara: the manual' },
  { from: 'manual.zh.md', to: 'manual.zh.html', lang: 'zh-CN', title: 'Quilmara 画板使用手册' },
];

// The anchor of a heading, as the manual's links name it: its text in lower
// case, without punctuation, blanks as dashes.
const anchor = (text) => text.replace(/<[^>]*>/g, '').toLowerCase().replace(/[^\p{L}\p{N}\p{M}\- _]/gu, '')
  .replace(/ /g, '-');

const STYLE = `body { max-width: 60em; margin: 0 auto; padding: 1em; font: 16px/1.5 sans-serif; color: #222;
         background: #fff; }
  img { image-rendering: pixelated; image-rendering: crisp-edges; max-width: 100%; vertical-align: top; }
  table { border-collapse: collapse; } th, td { border: 1px solid #aaa; padding: 2px 8px; text-align: left; }
  code, pre { background: #eee; } pre { padding: 8px; overflow-x: auto; }`;

fs.rmSync(path.join(folder, 'manual'), { recursive: true, force: true });
for (const lang of ['en', 'zh']) {
  const to = path.join(folder, 'manual', lang);
  fs.mkdirSync(to, { recursive: true });
  for (const f of fs.readdirSync(path.join(docs, 'manual', lang)).filter((n) => n.endsWith('.png')).sort()) {
    fs.copyFileSync(path.join(docs, 'manual', lang, f), path.join(to, f));
  }
}
for (const m of MANUALS) {
  const body = execFileSync('cmark-gfm', ['-e', 'table', '--to', 'html', path.join(docs, m.from)], { encoding: 'utf8' })
    .replace(/<h([23])>(.*?)<\/h\1>/g, (all, level, text) => `<h${level} id="${anchor(text)}">${text}</h${level}>`)
    .replace(/href="manual\.zh\.md"/g, 'href="manual.zh.html"').replace(/href="manual\.md"/g, 'href="manual.html"');
  fs.writeFileSync(path.join(folder, m.to), `<!doctype html>
<html lang="${m.lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${m.title}</title>
<link rel="icon" href="icons/quilmara-32.png" type="image/png">
<style>
  ${STYLE}
</style>
</head>
<body>
${body}</body>
</html>
`);
}
