// Copies of the built site for the tests of the installed app: a copy may leave files out
// or change them, and is stamped again as the build stamps the site (the build id in
// loader.js, every file with its hash in sw.js), which makes it another build.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {SITE, scratch} from './lib.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// A copy of the built site in a scratch folder, without the files named in `without`.
export function copySite(name, {without = []} = {}) {
  const folder = path.join(scratch(name), 'site');
  fs.cpSync(SITE, folder, {recursive: true});
  for (const file of without) fs.rmSync(path.join(folder, file));
  return folder;
}

// Stamps `folder` as the build does; returns its build id.
export function stamp(folder) {
  const run = spawnSync('cmake', [
    `-DSITE=${folder}`, `-DLOADER=${ROOT}/app/web/loader.js.in`, `-DWORKER=${ROOT}/app/web/sw.js.in`,
    '-P', `${ROOT}/cmake/web_stamp.cmake`], {encoding: 'utf8'});
  assert.equal(run.status, 0, `web_stamp.cmake: ${run.stderr}`);
  return buildOf(folder);
}

// The build id the site's loader names.
export function buildOf(folder) {
  const found = /var BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(folder, 'loader.js'), 'utf8'));
  assert.ok(found, `no build id in ${folder}/loader.js`);
  return found[1];
}

export const sha256 = bytes => crypto.createHash('sha256').update(bytes).digest('hex');

// Every file of the site but the worker, by name, with its SHA-256.
export function hashes(folder) {
  const out = {};
  for (const name of fs.readdirSync(folder).sort())
    if (name !== 'sw.js') out[name] = sha256(fs.readFileSync(path.join(folder, name)));
  return out;
}

// Waits until a service worker controls `page`.
export async function controlled(page) {
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, {timeout: 120000});
}

// The names of the files in the page's caches, by cache.
export async function cached(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map(r => new URL(r.url).pathname.replace(/^\//, '')).sort();
    }
    return out;
  });
}
