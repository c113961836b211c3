// A new build of the installed app: while the page of the first build runs, the host
// gets a second build with a changed file. An upload caught half-way (the new worker
// beside the old files) is not stored; the whole second build is, in the background,
// and the page keeps running the first. At the next start every file comes from the
// second build's offline copy, and the first build's copy is gone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import * as web from './lib.mjs';
import * as site from './site.mjs';

web.needSite();

const QUERY = `seed=5&promo-server=${web.NO_PROMO}`;

// Asks the browser to look for a new worker now (as it does at every start) and gives
// what became of the one it found: 'installed' (stored, waiting) or 'redundant'.
async function checkForUpdate(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise(resolve =>
        registration.addEventListener('updatefound', () => resolve(registration.installing), {once: true}));
    await registration.update();
    const worker = await found;
    return new Promise(resolve => {
      const settled = () => {
        if (worker.state === 'installed' || worker.state === 'redundant') resolve(worker.state);
      };
      worker.addEventListener('statechange', settled);
      settled();
    });
  });
}

// Opens the game and collects, for every file of the site it loads, whether the worker
// served it and the SHA-256 of what it got.
async function openRecorded(browser, origin) {
  const page = await browser.newPage();
  await page.bringToFront();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  const got = [];
  page.on('response', response => {
    const name = new URL(response.url()).pathname.replace(/^\//, '') || 'index.html';
    if (name.startsWith('app_promo/') || response.status() !== 200) return;
    got.push(response.buffer().then(bytes => ({name, fromWorker: response.fromServiceWorker(),
                                                hash: site.sha256(bytes)})));
  });
  await page.setViewport(web.PHONE);
  await page.goto(`${origin}/?${QUERY}`);
  await web.waitReady(page);
  return {page, files: await Promise.all(got)};
}

test('a new build takes over whole at the next start', async () => {
  const served = site.copySite('update-served');
  const first = site.buildOf(served);
  // The second build: one file changed, stamped again.
  const next = site.copySite('update-next');
  const index = path.join(next, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Petals</title>',
                                                                    '<title>Petals</title>\n<!-- the second build -->'));
  const second = site.stamp(next);
  assert.notEqual(second, first);
  const nextFiles = site.hashes(next);

  const folder = web.scratch('update');
  const server = await web.startServer({site: served});
  const browser = await web.launch(folder);
  try {
    let page = await web.openGame(browser, server.origin, QUERY);
    await site.controlled(page);

    // The new worker is uploaded first: the host holds it beside the first build's files.
    fs.copyFileSync(path.join(next, 'sw.js'), path.join(served, 'sw.js'));
    assert.equal(await checkForUpdate(page), 'redundant', 'a half-uploaded build is not stored');
    await page.waitForFunction(
        id => petals.log().some(l => l.startsWith(`offline: build ${id} could not be stored (`)),
        {timeout: 30000}, second);
    assert.deepEqual(Object.keys(await site.cached(page)), [`petals-${first}`]);

    // Then the rest of the upload.
    for (const name of Object.keys(nextFiles)) fs.copyFileSync(path.join(next, name), path.join(served, name));
    assert.equal(await checkForUpdate(page), 'installed');
    // It waits: the running page keeps the first build, whose copy stays until then.
    assert.equal(await page.evaluate(() => petals.build), first);
    assert.deepEqual(await page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration()).waiting), true,
                     'the second build waits for the next start');
    assert.deepEqual(Object.keys(await site.cached(page)).sort(), [`petals-${first}`, `petals-${second}`].sort());
    const log = await page.evaluate(() => petals.log());
    assert.ok(log.includes(`offline: build ${second} stored (${Object.keys(nextFiles).length} files); ` +
                           'it starts the next time the game starts'), log.join('\n'));
    await web.pass(page, 10);

    // The next start.
    await page.close();
    const opened = await openRecorded(browser, server.origin);
    page = opened.page;
    assert.equal(await page.evaluate(() => petals.build), second);
    for (const name of ['index.html', 'loader.js', 'petals.js', 'petals.wasm', 'petals.data'])
      assert.ok(opened.files.some(f => f.name === name), `${name} was loaded`);
    for (const file of opened.files) {
      assert.ok(file.fromWorker, `${file.name} came from the offline copy`);
      assert.equal(file.hash, nextFiles[file.name], `${file.name} is the second build's`);
    }
    await page.waitForFunction(id => caches.keys().then(k => k.join() === `petals-${id}`), {timeout: 30000}, second);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    server.stop();
  }
});
