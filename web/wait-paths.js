// The functions of the page's module that can be on the stack when the
// page's wait unwinds it: those that call a waiting import, or call one that
// can, directly or through a function pointer. A call through a pointer is
// taken to reach every function of the module's table with the pointer's
// signature (the module traps on any other), so the list holds every
// function that can wait however the program dispatches. The page is linked
// with Asyncify instrumenting these functions only.
//   node web/wait-paths.js MODULE.wasm LIST.txt IMPORT...
// MODULE.wasm is the module linked without Asyncify and with its function
// names (--profiling-funcs); LIST.txt gets one name a line, as
// -sASYNCIFY_ONLY=@LIST.txt takes them; IMPORT... are the waiting imports.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');

const [wasm, out, ...waits] = process.argv.slice(2);
if (!wasm || !out || waits.length === 0) {
  console.error('usage: node web/wait-paths.js MODULE.wasm LIST.txt IMPORT...');
  process.exit(2);
}
const text = execFileSync(process.env.WASM_DIS || 'wasm-dis', [wasm], { maxBuffer: 1 << 30 }).toString();

// A name of the text form ($ and the name, \hh for a byte) as the module's
// names section has it.
const unescape = (n) => Buffer.from(n.replace(/\\([0-9a-fA-F]{2})/g, (all, h) => String.fromCharCode(parseInt(h, 16))),
  'latin1').toString('utf8');
const NAME = String.raw`\$((?:[^\s()\\]|\\[0-9a-fA-F]{2})+)`;
// "i32 i32 -> i32" from the params and result of a func's or type's head.
function signature(head) {
  const params = [], results = [];
  for (const m of head.matchAll(/\((param|result)((?:\s+\$\S+)?)((?:\s+[if](?:32|64))+)\)/g))
    (m[1] === 'param' ? params : results).push(...m[3].trim().split(/\s+/));
  return params.join(' ') + ' -> ' + results.join(' ');
}

const types = new Map();   // type name -> signature
const imports = new Map(); // function name -> import field
const funcs = new Map();   // name -> { sig, calls: Set, indirect: Set of signatures }
const table = [];          // names in the table
let current = null;
for (const line of text.split('\n')) {
  let m;
  if ((m = new RegExp(String.raw`^ \(type ${NAME} \(func(.*)\)\)$`).exec(line))) {
    types.set(m[1], signature(m[2]));
  } else if ((m = new RegExp(String.raw`^ \(import "[^"]*" "([^"]*)" \(func ${NAME}`).exec(line))) {
    imports.set(unescape(m[2]), m[1]);
  } else if ((m = new RegExp(String.raw`^ \(func ${NAME}(.*)$`).exec(line))) {
    current = { sig: signature(m[2].replace(/\(local.*$/, '')), calls: new Set(), indirect: new Set() };
    funcs.set(unescape(m[1]), current);
  } else if (/^ \(elem /.test(line)) {
    for (const n of line.matchAll(new RegExp(NAME, 'g'))) table.push(unescape(n[1]));
  } else if (/^ \(/.test(line)) {
    current = null;
  } else if (current) {
    for (const c of line.matchAll(new RegExp(String.raw`\(call ${NAME}`, 'g'))) current.calls.add(unescape(c[1]));
    for (const c of line.matchAll(new RegExp(String.raw`\(call_indirect (?:\$\S+ )?\(type ${NAME}\)`, 'g')))
      current.indirect.add(types.get(c[1]));
  }
}
if (funcs.size === 0 || table.length === 0) {
  console.error(`wait-paths: no functions or no table in the text of ${wasm}`);
  process.exit(1);
}
// An import is known by its field, or, where the optimizer shortened the
// fields (-Os), by its function's name.
const isWait = (name, field) => waits.includes(field) || waits.includes(name);
for (const w of waits) {
  if (![...imports].some(([name, field]) => name === w || field === w)) {
    console.error(`wait-paths: ${wasm} does not import ${w}`);
    process.exit(1);
  }
}

// emscripten's invoke_SIG imports call a function of the table (the first
// argument) with the rest: a call through a pointer of SIG less the pointer.
const INVOKE_TYPES = { i: 'i32', j: 'i64', f: 'f32', d: 'f64' };
function invokeSignature(field) {
  const m = /^invoke_([vijfd])([ijfd]*)$/.exec(field);
  if (!m) return null;
  return [...m[2]].map((c) => INVOKE_TYPES[c]).join(' ') + ' -> ' + (m[1] === 'v' ? '' : INVOKE_TYPES[m[1]]);
}
for (const f of funcs.values()) {
  for (const c of f.calls) {
    const sig = imports.has(c) && (invokeSignature(imports.get(c)) || invokeSignature(c));
    if (sig) f.indirect.add(sig);
  }
}

// What can wait: the waiting imports, then every function that calls one
// that can, until nothing more is added.
const waiting = new Set([...imports].filter(([name, field]) => isWait(name, field)).map(([name]) => name));
const waitingSignatures = new Set();
for (let changed = true; changed;) {
  changed = false;
  for (const name of table) {
    const f = funcs.get(name);
    if (f && waiting.has(name) && !waitingSignatures.has(f.sig)) {
      waitingSignatures.add(f.sig);
      changed = true;
    }
  }
  for (const [name, f] of funcs) {
    if (waiting.has(name)) continue;
    if ([...f.calls].some((c) => waiting.has(c)) || [...f.indirect].some((s) => waitingSignatures.has(s))) {
      waiting.add(name);
      changed = true;
    }
  }
}
// The list as Asyncify reads a list from a file: the names as they are,
// parted by commas, a comma within a name's brackets being part of it; a
// name whose brackets do not pair (operator<) cannot be written so.
const list = [...waiting].filter((n) => funcs.has(n)).sort();
const pairs = (n) => [...n].reduce((d, c) => d + ('(<[{'.includes(c) ? 1 : ')>]}'.includes(c) ? -1 : 0), 0) === 0;
const unpaired = list.filter((n) => !pairs(n));
if (unpaired.length > 0) {
  console.error(`wait-paths: these functions can wait, and their names cannot be listed: ${unpaired.join('; ')}`);
  process.exit(1);
}
fs.writeFileSync(out, list.join(',') + '\n');
console.log(`wait-paths: ${list.length} of ${funcs.size} functions can wait ` +
  `(through pointers of ${waitingSignatures.size} signatures)`);
