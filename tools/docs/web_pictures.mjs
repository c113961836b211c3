// The README's pictures of the game in a phone's browser, taken from the page in phone
// emulation (390 x 844 at a pixel ratio of 3, touch), shrunk to 390 pixels wide:
//   node tools/docs/web_pictures.mjs [site folder] [out folder]
// (after ./dev web --build and ./dev test, which installs the browser tests' modules).
// A built-in player (?autoplay) plays game after game; each picture is taken when the
// state dump first shows its moment. The keyboard, the colour grid and the share
// thumbnail, which that
// player leaves at once, and the rating question, which it answers at once, come from
// runs by touch (the first petal of the third game asks the question).
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.PETALS_WEB_SITE ||= process.argv[2] || path.join(root, 'build/web/site');
process.env.PETALS_PROMO_SERVER ||= path.join(root, 'build/dev/tools/promo_server/promo_server');
const out = process.argv[3] || path.join(root, 'docs/web');
const web = await import(path.join(root, 'tests/web/lib.mjs'));

const moments = [
  ['fireworks', d => d.instances.filter(i => i.kind === 'o_small_firework' || i.kind === 'o_mini_firework').length > 40 &&
                     d.globals.loves_you === 1, 0],
];

// One game by touch up to its first petal, then (unless it is the last) back.
async function gameToFirstPetal(page, back) {
  let d = await web.until(page, d => d.room === 'name_color' &&
                                d.instances.some(i => i.kind === 'o_text_field'));
  await web.pass(page, 90);  // the field's drop-in
  d = await page.evaluate(() => petals.dump());
  const field = web.instances(d, 'o_text_field')[0];
  await web.tap(page, field.x, field.y);
  await web.until(page, d => d.instances.filter(i => i.kind === 'o_letter').length === 26);
  await web.pass(page, 40);
  await web.typeName(page, 'MIA');
  await web.until(page, d => d.instances.filter(i => i.kind === 'o_color_button').length === 36);
  await web.pass(page, 60);
  d = await page.evaluate(() => petals.dump());
  const swatch = web.centre(web.instances(d, 'o_color_button')[4]);
  await web.tap(page, swatch.x, swatch.y);
  d = await web.until(page, d => d.instances.some(i => i.kind === 'o_back_button') &&
                                d.instances.some(i => i.kind === 'o_petal'), 60000);
  await web.pass(page, 40);
  d = await page.evaluate(() => petals.dump());
  const petal = web.instances(d, 'o_petal').sort((p, q) => q.depth - p.depth)[0];
  const {from, to} = web.pluckLine(petal);
  await web.drag(page, from, to);
  await web.pass(page, 30);
  if (!back) return;
  d = await page.evaluate(() => petals.dump());
  const arrow = web.centre(web.instances(d, 'o_back_button')[0]);
  await web.tap(page, arrow.x, arrow.y);
}

async function shoot(page, name) {
  const file = path.join(out, `${name}.png`);
  await page.screenshot({path: file});
  execFileSync('convert', [file, '-resize', '390x', '-strip', file]);
  console.log(file);
}

const server = await web.startServer();
const browser = await web.launch(web.scratch('pictures'));
try {
  let page = await web.openGame(browser, server.origin, `seed=11&autoplay&no-launch&promo-server=${web.NO_PROMO}`);
  for (const [name, moment, settle = 0] of moments) {
    await web.until(page, moment, 240000, name);
    if (settle) await web.pass(page, settle);
    await shoot(page, name);
  }
  await page.close();
  page = await web.openGame(browser, server.origin, `seed=11&promo-server=${web.NO_PROMO}`);
  await web.until(page, d => d.room === 'name_color' && d.frame > 120);
  await shoot(page, 'name_screen');
  const field = web.instances(await page.evaluate(() => petals.dump()), 'o_text_field')[0];
  await web.tap(page, field.x, field.y);
  await web.until(page, d => d.instances.filter(i => i.kind === 'o_letter').length === 26);
  await web.pass(page, 60);
  await shoot(page, 'keyboard');
  await web.typeName(page, 'TOM');
  await web.until(page, d => d.instances.filter(i => i.kind === 'o_color_button').length === 36);
  await web.pass(page, 150);  // the grid's landing
  await shoot(page, 'colour_grid');
  await page.close();
  page = await web.openGame(browser, server.origin,
                            `seed=11&room=flower&name=TOM&colour=%2366BB6A&promo-server=${web.NO_PROMO}`);
  await web.until(page, d => d.instances.some(i => i.kind === 'o_share_button'), 60000);
  await web.pass(page, 60);
  await shoot(page, 'flower_share');
  await page.close();
  page = await web.openGame(browser, server.origin, `seed=11&no-launch&promo-server=${web.NO_PROMO}`);
  for (const game of [1, 2, 3]) await gameToFirstPetal(page, game < 3);
  await web.until(page, d => d.platform.question !== null, 30000, 'the rating question');
  await web.pass(page, 20);
  await shoot(page, 'rate_question');
  await page.close();
  page = await web.openGame(browser, server.origin, 'seed=11');
  await web.until(page, d => d.instances.some(i => i.kind === 'o_HOUSE_APP' && i.fields.deactivated_all === 1),
                  60000, 'the promotion overlay');
  await shoot(page, 'promotion');
} finally {
  await browser.close();
  server.stop();
}
