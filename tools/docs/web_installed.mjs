// The README's picture of the installed app's first screen: the page as a home screen
// icon starts it (the manifest's start address; no promotion server), in phone emulation (390 x 844
// at a pixel ratio of 3, touch) with the page on the whole screen, as the standalone
// display of an installed app shows it (no browser bars), shrunk to 390 pixels wide:
//   node tools/docs/web_installed.mjs [site folder] [out folder]
// (after ./dev web --build and ./dev test, which installs the browser tests' modules).
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
process.env.PETALS_WEB_SITE ||= process.argv[2] || path.join(root, 'build/web/site');
process.env.PETALS_PROMO_SERVER ||= path.join(root, 'build/dev/tools/promo_server/promo_server');
const out = process.argv[3] || path.join(root, 'docs/web');
const web = await import(path.join(root, 'tests/web/lib.mjs'));

const server = await web.startServer();
const browser = await web.launch(web.scratch('installed'));
try {
  const page = await browser.newPage();
  await page.bringToFront();
  await page.setViewport(web.PHONE);
  // This headless Chromium can neither install the app nor emulate its display mode
  // (PWA.* and the display-mode media feature are unknown to it): the whole viewport
  // is the screen, which is what the standalone display gives.
  const manifest = await (await fetch(`${server.origin}/manifest.webmanifest`)).json();
  // The promotion overlay, which the server would put over it a moment later, is left
  // out: no promotion server answers this page.
  const start = new URL(manifest.start_url, `${server.origin}/`);
  start.searchParams.set('promo-server', web.NO_PROMO);
  await page.goto(start.href);
  await web.waitReady(page);
  // The name field's drop-in, then the screen as the player first sees it.
  await web.until(page, d => d.room === 'name_color' && d.frame > 120);
  const file = path.join(out, 'installed.png');
  await page.screenshot({path: file});
  execFileSync('convert', [file, '-resize', '390x', '-strip', file]);
  console.log(file);
} finally {
  await browser.close();
  server.stop();
}
