// The page and the desktop build are one game: given the same seed and input script, a
// headless desktop run and the page (at the same window size) dump the same frames,
// frame for frame: the room, every instance and every global.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const EVERY = 10;

function desktop(folder, script, frames) {
  const dump = path.join(folder, `desktop-${frames}.jsonl`);
  execFileSync(web.PETALS, ['--headless', '--seed', '5', '--window', '390x844', '--input', script,
                            '--frames', String(frames), '--dump-every', String(EVERY), '--dump', dump,
                            '--log', path.join(folder, 'desktop.log'), '--promo-server', web.NO_PROMO,
                            '--data-dir', path.join(folder, 'data')],
               {env: {...process.env, HOME: folder, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder}});
  return fs.readFileSync(dump, 'utf8').trim().split('\n').map(line => JSON.parse(line));
}

// Numbers may differ in their last bits: the browser's maths library (musl's) and the
// desktop's (glibc's) round a few functions differently by an ulp. Anything more, and
// every text, flag and structure, must be equal. Returns the first difference's path.
function difference(a, b, where) {
  if (typeof a === 'number' && typeof b === 'number') {
    const close = a === b || Math.abs(a - b) <= 1e-12 * Math.max(Math.abs(a), Math.abs(b));
    return close ? null : `${where}: ${b} where the desktop has ${a}`;
  }
  if (Array.isArray(a) && Array.isArray(b)) {
    if (a.length !== b.length) return `${where}: ${b.length} entries where the desktop has ${a.length}`;
    for (let i = 0; i < a.length; ++i) {
      const d = difference(a[i], b[i], `${where}[${i}]`);
      if (d) return d;
    }
    return null;
  }
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    const keys = Object.keys(a);
    if (keys.join() !== Object.keys(b).join()) return `${where}: keys ${Object.keys(b)} where the desktop has ${keys}`;
    for (const k of keys) {
      const d = difference(a[k], b[k], `${where}.${k}`);
      if (d) return d;
    }
    return null;
  }
  return a === b ? null : `${where}: ${JSON.stringify(b)} where the desktop has ${JSON.stringify(a)}`;
}

const centre = web.centre;
const at = (d, kind, pick = () => true) => web.instances(d, kind).find(pick);

test('the page dumps what the desktop dumps, frame for frame', async () => {
  const folder = web.scratch('parity');
  // A game played by a script: open the field, type ANNA, OK, a swatch; the positions
  // come from the desktop's own dumps of the same run.
  const lines = ['100 down 400 640', '102 up'];
  const script = path.join(folder, 'game.txt');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  let dumps = desktop(folder, script, 200);
  let keys = dumps[dumps.length - 1];
  let f = 210;
  for (const letter of 'ANNA') {
    const key = at(keys, 'o_letter', k => k.fields.myLetter === letter.charCodeAt(0) - 65);
    const c = centre(key);
    lines.push(`${f} down ${c.x} ${c.y}`, `${f + 3} up`);
    f += 12;
  }
  const ok = centre(at(keys, 'o_ok'));
  lines.push(`${f} down ${ok.x} ${ok.y}`, `${f + 3} up`);
  fs.writeFileSync(script, lines.join('\n') + '\n');
  dumps = desktop(folder, script, f + 150);
  const swatch = centre(web.instances(dumps[dumps.length - 1], 'o_color_button')[20]);
  f += 150;
  lines.push(`${f} down ${swatch.x} ${swatch.y}`, `${f + 3} up`);
  fs.writeFileSync(script, lines.join('\n') + '\n');
  // Three petals off the grown flower.
  dumps = desktop(folder, script, f + 400);
  const grown = dumps[dumps.length - 1];
  assert.equal(grown.room, 'flower');
  const petals = web.instances(grown, 'o_petal').sort((p, q) => q.depth - p.depth).slice(0, 3);
  f += 410;
  for (const p of petals) {
    const {from, to} = web.pluckLine(p);
    lines.push(`${f} down ${from.x} ${from.y}`);
    for (let k = 1; k <= 8; ++k)
      lines.push(`${f + k} move ${from.x + (to.x - from.x) * k / 8} ${from.y + (to.y - from.y) * k / 8}`);
    lines.push(`${f + 9} up`);
    f += 40;
  }
  const frames = f + 60;
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const expected = desktop(folder, script, frames);
  const before = web.instances(grown, 'o_petal').length;
  assert.equal(web.instances(expected[expected.length - 1], 'o_petal').length, before - 3,
               'the script plucks three petals');

  // The same script served beside the page.
  const site = path.join(folder, 'site');
  fs.cpSync(web.SITE, site, {recursive: true});
  fs.copyFileSync(script, path.join(site, 'game.txt'));
  const server = await web.startServer({site: false, args: ['--site', site]});
  const browser = await web.launch(folder);
  try {
    const page = await web.openGame(browser, server.origin,
        `seed=5&input=game.txt&frames=${frames}&dump-every=${EVERY}&promo-server=${web.NO_PROMO}`);
    await page.waitForFunction(() => petals.done, {timeout: 240000, polling: 500});
    const got = await page.evaluate(() => petals.dumps());
    assert.deepEqual(got.map(d => d.frame), expected.map(d => d.frame));
    for (let i = 0; i < expected.length; ++i) {
      const e = expected[i], g = got[i];
      const d = difference({room: e.room, globals: e.globals, instances: e.instances},
                           {room: g.room, globals: g.globals, instances: g.instances},
                           `frame ${e.frame}`);
      assert.equal(d, null);
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.stop();
  }
});
