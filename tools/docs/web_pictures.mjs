// The README's pictures of the game in a phone's browser, taken from the page in phone
// emulation (390 x 844 at a pixel ratio of 3, touch), shrunk to 390 pixels wide:
//   node tools/docs/web_pictures.mjs [site folder] [out folder]
// (after ./dev web --build and ./dev test, which installs the browser tests' modules).
// A built-in player (?autoplay) plays game after game; each picture is taken when the
// state dump first shows its moment.
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.PETALS_WEB_SITE ||= process.argv[2] || path.join(root, 'build/web/site');
process.env.PETALS_PROMO_SERVER ||= path.join(root, 'build/dev/tools/promo_server/promo_server');
const out = process.argv[3] || path.join(root, 'docs/web');
const web = await import(path.join(root, 'tests/web/lib.mjs'));

const moments = [
  ['name_screen', d => d.room === 'name_color' && d.frame > 100],
  ['keyboard', d => d.instances.filter(i => i.kind === 'o_letter').length === 26 &&
                    d.instances.filter(i => i.kind === 'o_letter').every(i => i.fields.pressed === 0), 50],
  ['colour_grid', d => d.instances.filter(i => i.kind === 'o_color_button').length === 36, 70],
  ['flower_share', d => d.instances.some(i => i.kind === 'o_share_button'), 40],
  ['fireworks', d => d.instances.filter(i => i.kind === 'o_small_firework' || i.kind === 'o_mini_firework').length > 40 &&
                     d.globals.loves_you === 1, 0],
  ['rate_question', d => d.platform.question !== null, 8],
];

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
  page = await web.openGame(browser, server.origin, 'seed=11');
  await web.until(page, d => d.instances.some(i => i.kind === 'o_HOUSE_APP' && i.fields.deactivated_all === 1),
                  60000, 'the promotion overlay');
  await shoot(page, 'promotion');
} finally {
  await browser.close();
  server.stop();
}
