// The page as an app for the home screen: the web app manifest with every field a phone
// needs and no installability errors, its icons at their sizes (the maskable one and
// iOS's touch icon opaque, the art inside the circle a mask leaves whole), the tags iOS
// reads instead, and colours that are those of the first frame, so that the launch
// splash and the status bar match the name screen.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const QUERY = `seed=1&promo-server=${web.NO_PROMO}`;

const rgb = hex => [1, 3, 5].map(i => parseInt(hex.substring(i, i + 2), 16));

// In the page: the picture at `src` (an address or a data: URL) as its size, how many of
// its pixels are not opaque, how many outside the circle of `radius` (a share of the
// size) around the centre differ from `fill`, and the mean colour of its rows from `top`
// to `bottom` (shares of the height).
async function look(page, src, {fill = null, radius = 0.4, top = 0, bottom = 1} = {}) {
  return page.evaluate(async (src, fill, radius, top, bottom) => {
    const image = await createImageBitmap(await (await fetch(src)).blob());
    const {width, height} = image;
    const canvas = new OffscreenCanvas(width, height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const px = g.getImageData(0, 0, width, height).data;
    let seeThrough = 0, outside = 0;
    const sum = [0, 0, 0];
    let counted = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = 4 * (y * width + x);
        if (px[i + 3] < 255) ++seeThrough;
        const r = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2);
        if (fill && r > radius * width && [0, 1, 2].some(c => Math.abs(px[i + c] - fill[c]) > 2)) ++outside;
        if (y >= top * height && y < bottom * height) {
          for (const c of [0, 1, 2]) sum[c] += px[i + c];
          ++counted;
        }
      }
    }
    return {width, height, seeThrough, outside, mean: sum.map(s => s / counted)};
  }, src, fill, radius, top, bottom);
}

const near = (got, want, by) => got.every((v, c) => Math.abs(v - want[c]) <= by);

test('the installable app', async () => web.session('install', async ({server, browser}) => {
  const page = await web.openGame(browser, server.origin, QUERY);
  const frame = `data:image/png;base64,${await page.screenshot({encoding: 'base64'})}`;
  const cdp = await page.createCDPSession();
  const got = await cdp.send('Page.getAppManifest');
  assert.equal(got.url, `${server.origin}/manifest.webmanifest`);
  assert.deepEqual(got.errors, []);
  const m = JSON.parse(got.data);
  assert.deepEqual({name: m.name, short_name: m.short_name, display: m.display, orientation: m.orientation,
                    start_url: m.start_url, scope: m.scope},
                   {name: 'Petals', short_name: 'Petals', display: 'standalone', orientation: 'portrait',
                    start_url: './', scope: './'});
  // As the browser reads it.
  const read = got.manifest;
  const rgba = hex => `rgba(${rgb(hex).join(',')},1)`;
  assert.deepEqual({startUrl: read.startUrl, scope: read.scope, display: read.display,
                    orientation: read.orientation, themeColor: read.themeColor,
                    backgroundColor: read.backgroundColor},
                   {startUrl: `${server.origin}/`, scope: `${server.origin}/`, display: 'kStandalone',
                    orientation: 'PORTRAIT', themeColor: rgba(m.theme_color),
                    backgroundColor: rgba(m.background_color)});
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);

  await test('the icons', async () => {
    const fill = rgb(m.background_color);
    const icons = m.icons.map(i => ({...i, src: `${server.origin}/${i.src}`}));
    const touch = await page.evaluate(() => document.querySelector('link[rel="apple-touch-icon"]').href);
    icons.push({src: touch, sizes: '180x180', purpose: 'maskable'});
    assert.deepEqual(m.icons.map(i => `${i.sizes} ${i.purpose}`), ['192x192 any', '512x512 any', '512x512 maskable']);
    for (const icon of icons) {
      const seen = await look(page, icon.src, {fill: icon.purpose === 'maskable' ? fill : null});
      assert.equal(`${seen.width}x${seen.height}`, icon.sizes, icon.src);
      if (icon.purpose !== 'maskable') continue;
      assert.equal(seen.seeThrough, 0, `${icon.src} is opaque`);
      assert.equal(seen.outside, 0, `${icon.src}: the art stays inside the safe circle`);
    }
  });

  await test('what iOS reads', async () => {
    const tags = await page.evaluate(() => {
      const meta = name => document.querySelector(`meta[name="${name}"]`)?.content;
      return {capable: meta('apple-mobile-web-app-capable'), bar: meta('apple-mobile-web-app-status-bar-style'),
              title: meta('apple-mobile-web-app-title'), page: document.title};
    });
    // The status bar is drawn over the page's top edge, which is light: dark text on it.
    assert.deepEqual(tags, {capable: 'yes', bar: 'default', title: 'Petals', page: 'Petals'});
  });

  await test('the colours are the first frame\'s', async () => {
    const page0 = await page.evaluate(() => ({
      theme: document.querySelector('meta[name="theme-color"]').content,
      background: getComputedStyle(document.body).backgroundColor,
    }));
    assert.equal(page0.theme, m.theme_color, 'the page\'s theme colour is the manifest\'s');
    assert.equal(page0.background, `rgb(${rgb(m.background_color).join(', ')})`,
                 'the page before the first frame shows the manifest\'s background');
    const edge = await look(page, frame, {top: 0, bottom: 0.02});
    assert.ok(near(edge.mean, rgb(m.theme_color), 4), `the top edge ${edge.mean} is ${m.theme_color}`);
    const whole = await look(page, frame);
    assert.ok(near(whole.mean, rgb(m.background_color), 8), `the frame's mean ${whole.mean} is ${m.background_color}`);
  });
  assert.deepEqual(page.errors, []);
}));
