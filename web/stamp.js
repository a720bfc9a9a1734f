// The last step of the page's build: names the build by the contents of its
// files and writes into the page's folder the page (web/index.html, with
// web/storage.js inline) and its service worker (web/sw.js) for that build,
// with the manifest and the icons; the worker keeps the manual's pages too. A build whose files differ in any byte has another name, which the
// page puts into the addresses of the module's files.
//   node web/stamp.js FOLDER ICONS
// FOLDER holds quilmara.js, quilmara.wasm and quilmara.data, and the manual's
// pages with their pictures (web/manual.js); ICONS is the
// folder of the program's icons (packaging/icons).
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const [folder, icons] = process.argv.slice(2);
if (!folder || !icons) {
  console.error('usage: node web/stamp.js FOLDER ICONS');
  process.exit(2);
}
const web = __dirname;
const ICONS = ['quilmara-32.png', 'quilmara-192.png', 'quilmara-512.png', 'quilmara-maskable-192.png',
  'quilmara-maskable-512.png'];
const MODULE = ['quilmara.js', 'quilmara.wasm', 'quilmara.data'];

fs.mkdirSync(path.join(folder, 'icons'), { recursive: true });
for (const icon of ICONS) fs.copyFileSync(path.join(icons, icon), path.join(folder, 'icons', icon));
fs.copyFileSync(path.join(web, 'manifest.json'), path.join(folder, 'manifest.json'));

const hash = crypto.createHash('sha256');
// The page with the opening of the storage inline.
const inline = (name) => () => fs.readFileSync(path.join(web, name), 'utf8').trim();
const page = fs.readFileSync(path.join(web, 'index.html'), 'utf8')
  .replace('@STORAGE@', inline('storage.js'));
const worker = fs.readFileSync(path.join(web, 'sw.js'), 'utf8');
hash.update(page).update(worker);
// The manual's pages and their pictures (web/manual.js put them there).
const MANUAL = ['manual.html', 'manual.zh.html'].concat(...['en', 'zh'].map((lang) =>
  fs.readdirSync(path.join(folder, 'manual', lang)).filter((f) => f.endsWith('.png')).sort()
    .map((f) => `manual/${lang}/${f}`)));
for (const f of MODULE.concat(['manifest.json'], ICONS.map((i) => 'icons/' + i), MANUAL)) {
  hash.update(f).update(fs.readFileSync(path.join(folder, f)));
}
const build = hash.digest('hex').slice(0, 12);
const files = [
  'index.html', ...MODULE.map((f) => `${f}?v=${build}`), 'manifest.json', ...ICONS.map((i) => 'icons/' + i),
  ...MANUAL,
];
fs.writeFileSync(path.join(folder, 'index.html'), page.replace(/@BUILD@/g, build));
fs.writeFileSync(path.join(folder, 'sw.js'),
  worker.replace(/@BUILD@/g, build).replace('@FILES@', JSON.stringify(files, null, 2)));
console.log(`stamp: the page in ${folder} is build ${build}`);
