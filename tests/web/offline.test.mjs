// The game with no network: after the first load a service worker controls the page and
// holds every file of the build; with the network switched off (and the server gone) a
// reload starts the game and a whole game plays by touch. The promotion endpoints are
// never stored, and fail offline as a missing server does.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';
import * as site from './site.mjs';

web.needSite();

test('offline', async () => web.session('offline', async ({server, browser}) => {
  // The promotion server is the page's own origin: its endpoints live beside the files.
  const page = await web.openGame(browser, server.origin, 'seed=3');
  await site.controlled(page);
  const build = await page.evaluate(() => petals.build);
  assert.equal(build, site.buildOf(web.SITE));
  await page.waitForFunction(() => petals.log().some(l => l.startsWith('offline: build ') && l.includes('stored')),
                             {timeout: 60000});
  // A start under the worker, online: the overlay's picture and identifier pass through.
  await page.reload();
  await web.waitReady(page);
  await web.until(page, d => d.instances.some(i => i.kind === 'o_HOUSE_APP' && i.fields.deactivated_all === 1),
                  60000, 'the promotion overlay');
  assert.deepEqual(await site.cached(page),
                   {[`petals-${build}`]: Object.keys(site.hashes(web.SITE)).sort()},
                   'every file of the build and nothing else, no promotion answer among them');

  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  // Nothing can come from the server either.
  server.stop();
  await page.reload();
  await web.waitReady(page);
  assert.equal(await page.evaluate(() => petals.build), build);
  const log = await page.evaluate(() => petals.log());
  assert.ok(log.includes(`page: build ${build}, from the offline copy`), log.join('\n'));
  // The overlay's picture fails as it does when no server answers.
  const promo = `${server.origin}/app_promo/`.replace(/[.:/]/g, c => '\\' + c);
  await page.waitForFunction(
      pattern => petals.log().some(l => new RegExp(pattern).test(l)), {timeout: 60000},
      `^http: ${promo}_house_\\w+\\.png: cannot connect`).catch(e => {
    throw new Error(`the promotion picture failing offline: ${e.message}`);
  });

  await web.playGame(page);
  assert.deepEqual(page.errors, []);
}));
