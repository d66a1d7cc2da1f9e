// Reads a SWF movie with npm's swf-parser and its action blocks with avm1-parser,
// and prints the result as JSON: the independent reading the writer's test checks.
//     node parse_swf.mjs NODE_MODULES_DIR MOVIE.swf
import { readFileSync } from 'fs';
import { join } from 'path';
import { pathToFileURL } from 'url';

const [modules, movie] = process.argv.slice(2);
const load = (name, file) => import(pathToFileURL(join(modules, name, 'lib', file)).href);
const { parseSwf, swf } = await load('swf-parser', 'index.mjs');
const { Avm1Parser } = await load('avm1-parser', 'index.mjs');

// Every action of a block in order, function bodies inline (between the function
// and "EndFunction"), as avm1-parser reads them linearly.
function actions(bytes) {
  const parser = new Avm1Parser(bytes);
  const out = [];
  const ends = [];
  for (let i = 0; i < 10000; i++) {
    const pos = parser.getBytePos();
    while (ends.length && ends[ends.length - 1] <= pos) {
      ends.pop();
      out.push({ action: 'EndFunction' });
    }
    const a = parser.readNext();
    if (a.action === 0 && parser.getBytePos() >= bytes.length) break;
    out.push(a);
    if (a.bodySize !== undefined) ends.push(parser.getBytePos() + a.bodySize);
    if (parser.getBytePos() >= bytes.length) break;
  }
  return out;
}

function walk(value) {
  if (value instanceof Uint8Array) return { bytes: value.length, actions: null };
  if (Array.isArray(value)) return value.map(walk);
  if (value && typeof value === 'object') {
    const out = {};
    for (const [k, v] of Object.entries(value)) {
      if ((k === 'actions' || k === 'body') && v instanceof Uint8Array) out[k] = actions(v);
      else if (k === 'tags' && Array.isArray(v)) out[k] = v.map((t) => ({ tag: swf.TagType[t.type], ...walk(t) }));
      else out[k] = walk(v);
    }
    return out;
  }
  if (typeof value === 'bigint') return Number(value);
  return value;
}

const parsed = parseSwf(readFileSync(movie));
process.stdout.write(JSON.stringify(walk(parsed), (k, v) => (typeof v === 'bigint' ? Number(v) : v), 1));
