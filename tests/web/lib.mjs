// What the browser build's tests share: the promotion server serving the page, headless
// Chromium (Debian's) in phone emulation driven by puppeteer-core, and input by touch
// at room positions read from the game's own state dump.
//
// Every wait is for the game to reach a frame or a state, never a fixed time. Every
// browser gets a profile and a HOME in a scratch folder of its own.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

import puppeteer from 'puppeteer-core';

export const SITE = process.env.PETALS_WEB_SITE || '';
export const PETALS = process.env.PETALS_BINARY || '';
export const PROMO = process.env.PETALS_PROMO_SERVER || '';
export const CHROMIUM = process.env.PETALS_CHROMIUM || '/usr/bin/chromium';

// A phone: 390 x 844 CSS pixels at a pixel ratio of 3, touch, mobile.
export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// No promotion overlay: nothing listens there, so every request fails at once.
export const NO_PROMO = 'http://127.0.0.1:9/app_promo/';

// A test file that has no page to test says so and counts as skipped (ctest's code 77).
export function needSite() {
  if (!SITE || !fs.existsSync(path.join(SITE, 'petals.wasm'))) {
    console.log(`no browser build in "${SITE}": run ./dev web --build (./dev test does)`);
    process.exit(77);
  }
}

export function scratch(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `petals-web-${name}-`));
}

// The promotion server on a free port; with `site`, it serves the page too (the build's,
// or the folder `site` names).
export async function startServer({site = true, args = []} = {}) {
  const folder = site === true ? SITE : site;
  const child = spawn(PROMO, ['--port', '0', '--quiet', ...(folder ? ['--site', folder] : []), ...args],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  const first = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({input: child.stdout});
    lines.once('line', resolve);
    child.once('exit', code => reject(new Error(`promo_server exited with ${code}`)));
  });
  const base = first.trim();  // http://127.0.0.1:N/app_promo/
  return {base, origin: base.replace(/\/app_promo\/$/, ''), stop: () => child.kill('SIGTERM')};
}

// Headless Chromium whose profile (IndexedDB included) lives in `folder`. Sound needs
// a gesture, as on a phone. `more` are further switches of the browser.
export async function launch(folder, more = []) {
  const home = path.join(folder, 'home');
  fs.mkdirSync(home, {recursive: true});
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: path.join(folder, 'profile'),
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required', '--no-first-run', ...more],
    // A loaded machine can keep a renderer busy for long: its answers may take a while.
    protocolTimeout: 120000,
    env: {...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'),
          XDG_CACHE_HOME: path.join(home, '.cache'), XDG_DATA_HOME: path.join(home, '.local/share')},
  });
}

// Runs `body({server, browser, folder})` with the promotion server serving the page and
// a browser of its own profile in a scratch folder, both gone afterwards.
export async function session(name, body) {
  const folder = scratch(name);
  const server = await startServer();
  const browser = await launch(folder);
  try {
    return await body({server, browser, folder});
  } finally {
    await browser.close();
    server.stop();
  }
}

// Opens the page with `query` in a new tab of `browser` and waits for its first frame.
// The page's errors are collected in page.errors.
export async function openGame(browser, origin, query = '', viewport = PHONE, before = null) {
  const page = await browser.newPage();
  // Only the page in front gets animation frames: a closed one's successor may not be.
  await page.bringToFront();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(`${origin}/${query ? '?' + query : ''}`);
  await waitReady(page);
  return page;
}

// Waits for the first frame of the page loaded last. A wait that a navigation still
// settling cuts short (its context goes) starts again in the new one.
export async function waitReady(page) {
  for (let attempt = 1;; ++attempt) {
    try {
      await page.waitForFunction(() => window.petals && petals.ready, {timeout: 120000});
      return;
    } catch (e) {
      const cut = /Waiting failed|context was destroyed|Target closed/.test(String(e.message));
      if (!cut || attempt >= 3) throw new Error(`the page's first frame: ${e.message} ${e.cause || ''}`);
    }
  }
}

export async function frame(page) {
  return page.evaluate(() => petals.frame());
}

// Waits until the game has run frame `n`.
export async function waitFrame(page, n, timeout = 60000) {
  await page.waitForFunction(n => petals.frame() >= n, {timeout, polling: 'raf'}, n);
}

// Waits for `frames` more frames.
export async function pass(page, frames) {
  await waitFrame(page, (await frame(page)) + frames);
}

// Waits until `test(dump, arg)` holds for the dump of the last frame; returns that dump.
// `test` runs in the page: it sees nothing of the test's own variables but `arg`.
export async function until(page, test, timeout = 60000, what = String(test), arg = null) {
  const handle = await page.waitForFunction(
      (source, arg) => {
        const d = petals.dump();
        return d && (0, eval)(`(${source})`)(d, arg) ? d : null;
      },
      {timeout, polling: 'raf'}, String(test), arg).catch(e => {
    throw new Error(`waiting for ${what}: ${e.message}`);
  });
  return handle.jsonValue();
}

export const instances = (dump, kind) => dump.instances.filter(i => i.kind === kind);
export const centre = i => ({x: (i.bbox[0] + i.bbox[2]) / 2, y: (i.bbox[1] + i.bbox[3]) / 2});

export async function toPage(page, x, y) {
  const p = await page.evaluate((x, y) => petals.roomToPage(x, y), x, y);
  if (!p) throw new Error('roomToPage gave nothing');
  return p;
}

// A tap at room position (x, y): the finger goes down in one frame and up a few later.
export async function tap(page, x, y) {
  const p = await toPage(page, x, y);
  const finger = await page.touchscreen.touchStart(p.x, p.y);
  await pass(page, 2);
  await finger.end();
  await pass(page, 2);
}

// A drag from room position `from` to `to` in `steps` moves, one a frame.
export async function drag(page, from, to, steps = 8) {
  const a = await toPage(page, from.x, from.y), b = await toPage(page, to.x, to.y);
  const finger = await page.touchscreen.touchStart(a.x, a.y);
  await pass(page, 1);
  for (let k = 1; k <= steps; ++k) {
    await finger.move(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
    await pass(page, 1);
  }
  await finger.end();
  await pass(page, 1);
}

// Petal lengths from the root to the tip, by sprite (as the desktop's plucking script).
export const PETAL_LENGTHS = JSON.parse(
    fs.readFileSync(new URL('../../tools/petal_lengths.json', import.meta.url), 'utf8'));

// Where to press on a petal, and where to drag it to, from its dump entry.
export function pluckLine(petal) {
  const a = petal.image_angle * Math.PI / 180;
  const d = PETAL_LENGTHS[petal.sprite] * 0.6;
  const from = {x: petal.x + Math.cos(a) * d, y: petal.y - Math.sin(a) * d};
  return {from, to: {x: from.x + Math.cos(a) * 240, y: from.y - Math.sin(a) * 240}};
}

// Plucks every petal by dragging, outer rings first, until none is left.
export async function pluckAll(page) {
  for (let round = 0; round < 200; ++round) {
    const d = await page.evaluate(() => petals.dump());
    const left = instances(d, 'o_petal').sort((p, q) => q.depth - p.depth);
    if (left.length === 0) return;
    const {from, to} = pluckLine(left[0]);
    await drag(page, from, to);
    // The fade and the spring: the petal goes, the flower comes to rest.
    await pass(page, 30);
  }
  throw new Error('petals are still left after 200 drags');
}

// Types `name` on the on-screen keyboard (which must be open) and presses OK.
export async function typeName(page, name) {
  const d = await page.evaluate(() => petals.dump());
  for (const letter of name) {
    const key = instances(d, 'o_letter').find(k => k.fields.myLetter === letter.charCodeAt(0) - 65);
    if (!key) throw new Error(`no key for ${letter}`);
    const c = centre(key);
    await tap(page, c.x, c.y);
  }
  const ok = instances(d, 'o_ok')[0];
  const c = centre(ok);
  await tap(page, c.x, c.y);
}

// A whole game by touch from the name screen: the name typed on the on-screen keyboard, a
// swatch, every petal dragged off, the verdict, the closing effect, and the back arrow
// to the name screen again. The closing effect awaited is the fireworks: the page's
// seed must grow a flower that ends on "Loves you" (seed 3 does).
export async function playGame(page) {
  // The field takes a tap once its drop-in has ended.
  let d = await until(page, d => d.room === 'name_color' && d.frame > 90);
  const field = instances(d, 'o_text_field')[0];
  await tap(page, field.x, field.y);
  d = await until(page, d => d.instances.filter(i => i.kind === 'o_letter').length === 26,
                      30000, 'the keyboard');
  assert.equal(d.platform.text_input, true, 'the real keyboard types while the keys show');
  await pass(page, 40);  // the keys' drop-in
  await typeName(page, 'ANNA');
  d = await until(page, d => d.instances.filter(i => i.kind === 'o_color_button').length === 36,
                      30000, '36 swatches');
  await pass(page, 60);  // the grid's drop-in
  d = await page.evaluate(() => petals.dump());
  const swatch = instances(d, 'o_color_button')[7];
  const c = centre(swatch);
  await tap(page, c.x, c.y);
  d = await until(page, d => d.room === 'flower', 30000, 'the flower room');
  assert.equal(d.globals.love_name, 'ANNA');
  d = await until(page, d => d.instances.some(i => i.kind === 'o_petal') &&
                                d.instances.some(i => i.kind === 'o_share_button'),
                      60000, 'the grown flower and its share thumbnail');
  const count = instances(d, 'o_flower')[0].fields.numPetals;
  await pluckAll(page);
  d = await page.evaluate(() => petals.dump());
  assert.equal(instances(d, 'o_petal').length, 0);
  assert.equal(d.globals.loves_you, count % 2, `${count} petals end on loves_you = ${count % 2}`);
  const verdict = instances(d, 'o_controler')[0].fields.text;
  assert.equal(verdict, count % 2 ? 'ANNA\nLoves you' : 'ANNA\nLoves you NOT');
  d = await until(page, d => d.instances.some(i => i.kind === 'o_mini_firework'),
                      30000, 'the closing effect');
  d = await until(page, d => d.instances.some(i => i.kind === 'o_back_button'), 30000,
                      'the back arrow');
  await pass(page, 60);
  d = await page.evaluate(() => petals.dump());
  const back = centre(instances(d, 'o_back_button')[0]);
  await tap(page, back.x, back.y);
  d = await until(page, d => d.room === 'name_color', 30000, 'the name screen again');
}
