// The promotion overlay in the page, from a promotion server on another origin (another
// port): it reads the picture and the identifier across origins (CORS), pops in, its
// close mark dismisses it, and a tap on the card opens the promoted app's store page in
// a new tab.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const shown = d => d.instances.some(i => i.kind === 'o_HOUSE_APP' && i.fields.deactivated_all === 1);

async function overlay(page) {
  const d = await web.until(page, shown, 60000, 'the overlay taking presses');
  return web.instances(d, 'o_HOUSE_APP')[0].fields;
}

test('the promotion overlay from another origin', async t => {
  const folder = web.scratch('promo');
  const site = await web.startServer();
  const promo = await web.startServer({site: false});
  assert.notEqual(promo.origin, site.origin);
  const browser = await web.launch(folder);
  try {
    await t.test('its close mark dismisses it', async () => {
      const page = await web.openGame(browser, site.origin, `seed=1&dump&promo-server=${promo.base}`);
      const o = await overlay(page);
      const cx = o.close_pos === 1 || o.close_pos === 2 ? o.xpos + o.sprw * o.scale : o.xpos;
      const cy = o.close_pos === 2 || o.close_pos === 3 ? o.ypos + o.sprh * o.scale : o.ypos;
      await web.tap(page, cx, cy);
      const d = await web.until(page, d => !d.instances.some(i => i.kind === 'o_HOUSE_APP'),
                                10000, 'the overlay gone');
      assert.deepEqual(d.platform.opened, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
    await t.test('a tap on the card opens the store page in a new tab', async () => {
      const page = await web.openGame(browser, site.origin, `seed=1&dump&promo-server=${promo.base}`);
      const o = await overlay(page);
      const opened = browser.waitForTarget(t => t.url().startsWith('https://play.google.com/store/apps/details?id='),
                                           {timeout: 20000});
      // The game takes the press; the tab opens when the tap ends.
      const p = await web.toPage(page, o.xpos + o.sprw * o.scale / 2, o.ypos + o.sprh * o.scale / 2);
      const finger = await page.touchscreen.touchStart(p.x, p.y);
      const d = await web.until(page, d => !d.instances.some(i => i.kind === 'o_HOUSE_APP'),
                                10000, 'the overlay gone');
      const ending = finger.end();
      const target = await opened;
      await page.bringToFront();
      await ending;
      assert.match(target.url(), /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.petals\./);
      assert.deepEqual(d.platform.handed, [target.url()]);
      await page.bringToFront();
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  } finally {
    await browser.close();
    site.stop();
    promo.stop();
  }
});
