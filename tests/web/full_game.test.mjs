// A whole game by touch in a phone's browser: the name typed on the on-screen keyboard,
// a swatch, every petal plucked by dragging, the verdict, the closing effect, and the
// back arrow to the name screen.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

test('a whole game by touch', async () => web.session('full-game', async ({server, browser}) => {
  const page = await web.openGame(browser, server.origin, `seed=3&promo-server=${web.NO_PROMO}`);
  // The field takes a tap once its drop-in has ended.
  let d = await web.until(page, d => d.room === 'name_color' && d.frame > 90);
  const field = web.instances(d, 'o_text_field')[0];
  await web.tap(page, field.x, field.y);
  d = await web.until(page, d => d.instances.filter(i => i.kind === 'o_letter').length === 26,
                      30000, 'the keyboard');
  assert.equal(d.platform.text_input, true, 'the real keyboard types while the keys show');
  await web.pass(page, 40);  // the keys' drop-in
  await web.typeName(page, 'ANNA');
  d = await web.until(page, d => d.instances.filter(i => i.kind === 'o_color_button').length === 36,
                      30000, '36 swatches');
  await web.pass(page, 60);  // the grid's drop-in
  d = await page.evaluate(() => petals.dump());
  const swatch = web.instances(d, 'o_color_button')[7];
  const c = web.centre(swatch);
  await web.tap(page, c.x, c.y);
  d = await web.until(page, d => d.room === 'flower', 30000, 'the flower room');
  assert.equal(d.globals.love_name, 'ANNA');
  d = await web.until(page, d => d.instances.some(i => i.kind === 'o_petal') &&
                                d.instances.some(i => i.kind === 'o_share_button'),
                      60000, 'the grown flower and its share thumbnail');
  const count = web.instances(d, 'o_flower')[0].fields.numPetals;
  await web.pluckAll(page);
  d = await page.evaluate(() => petals.dump());
  assert.equal(web.instances(d, 'o_petal').length, 0);
  assert.equal(d.globals.loves_you, count % 2, `${count} petals end on loves_you = ${count % 2}`);
  const verdict = web.instances(d, 'o_controler')[0].fields.text;
  assert.equal(verdict, count % 2 ? 'ANNA\nLoves you' : 'ANNA\nLoves you NOT');
  d = await web.until(page, d => d.instances.some(i => i.kind === 'o_mini_firework'),
                      30000, 'the closing effect');
  d = await web.until(page, d => d.instances.some(i => i.kind === 'o_back_button'), 30000,
                      'the back arrow');
  await web.pass(page, 60);
  d = await page.evaluate(() => petals.dump());
  const back = web.centre(web.instances(d, 'o_back_button')[0]);
  await web.tap(page, back.x, back.y);
  d = await web.until(page, d => d.room === 'name_color', 30000, 'the name screen again');
  assert.deepEqual(page.errors, []);
}));
