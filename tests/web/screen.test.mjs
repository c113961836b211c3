// The page as a phone's screen: the canvas has the device's pixels and the game's fitter
// fits the view to any viewport, again after a rotation; taps, drags, a double tap and a
// pinch neither scroll nor zoom the page; sound starts with the first tap.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const QUERY = `seed=2&promo-server=${web.NO_PROMO}`;
const LANDSCAPE = {...web.PHONE, width: 844, height: 390};
const TABLET = {width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// The canvas's pixels and the visible part of the room, as fitted.
async function fitted(page) {
  const d = await page.evaluate(() => petals.dump());
  const g = d.globals;
  const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  return {canvas, aspect: (g.bRightX - g.bLeftX) / (g.bDownY - g.bUpY), d};
}

function assertFits(view, f, what) {
  assert.deepEqual(f.canvas, [view.width * view.deviceScaleFactor, view.height * view.deviceScaleFactor],
                   `${what}: the canvas has the device's pixels`);
  assert.ok(Math.abs(f.aspect - view.width / view.height) < 0.01,
            `${what}: the visible room has the viewport's shape (${f.aspect} for ${view.width}x${view.height})`);
}

test('the screen', async t => web.session('screen', async ({server, browser}) => {
  await t.test('landscape and tablet viewports are fitted', async () => {
    for (const [view, name] of [[LANDSCAPE, 'landscape'], [TABLET, 'tablet'], [web.PHONE, 'phone']]) {
      const page = await web.openGame(browser, server.origin, QUERY, view);
      await web.until(page, d => d.room === 'name_color');
      assertFits(view, await fitted(page), name);
      await page.close();
    }
  });

  await t.test('a rotation mid-game fits the view again', async () => {
    const page = await web.openGame(browser, server.origin, QUERY);
    await web.until(page, d => d.room === 'name_color' && d.frame > 60);
    assertFits(web.PHONE, await fitted(page), 'portrait');
    await page.setViewport(LANDSCAPE);
    await page.waitForFunction(() => Module.canvas.width === 844 * 3, {timeout: 10000});
    await web.pass(page, 3);
    assertFits(LANDSCAPE, await fitted(page), 'after turning');
    await page.setViewport(web.PHONE);
    await page.waitForFunction(() => Module.canvas.width === 390 * 3, {timeout: 10000});
    await web.pass(page, 3);
    assertFits(web.PHONE, await fitted(page), 'turned back');
    await page.close();
  });

  await t.test('sound starts with the first tap and stops while the tab is hidden', async () => {
    // Puppeteer's own evaluations count as gestures: this page is read through plain
    // DevTools calls, which do not, so that only the tap can start the sound.
    const page = await browser.newPage();
    await page.setViewport(web.PHONE);
    const devtools = await page.createCDPSession();
    const read = async expression =>
        (await devtools.send('Runtime.evaluate', {expression, returnByValue: true})).result.value;
    await page.goto(`${server.origin}/?${QUERY}`);
    const waitFor = async (expression, what) => {
      for (let i = 0; i < 600 && !(await read(expression)); ++i)
        await new Promise(done => setTimeout(done, 50));
      assert.ok(await read(expression), what);
    };
    // The sound device opens with the second frame.
    await waitFor('window.petals && petals.frame() > 30', 'frames run');
    assert.equal(await read('navigator.userActivation.hasBeenActive'), false);
    const p = await read('JSON.stringify(petals.roomToPage(400, 300))');
    const {x, y} = JSON.parse(p);
    // A headless browser starts sound without a gesture, which a phone's does not: the
    // page is put where a phone's would be, with its sound held, and tapped; twice,
    // since the sound library's own attempt comes with the first touch only and fails
    // on a phone (a touch's start is not yet a tap to it).
    for (const time of ['first', 'second']) {
      await read('Module.SDL2.audioContext.suspend().then(() => true)');
      await waitFor("Module.SDL2.audioContext.state === 'suspended'", 'sound held');
      const finger = await page.touchscreen.touchStart(x, y);
      await finger.end();
      await waitFor("Module.SDL2.audioContext.state === 'running'", `sound runs after the ${time} tap`);
    }
    // A hidden tab is silent until it shows again.
    const show = state => read(`Object.defineProperty(document, 'visibilityState',
        {value: '${state}', configurable: true}); document.dispatchEvent(new Event('visibilitychange')); true`);
    await show('hidden');
    await waitFor("Module.SDL2.audioContext.state === 'suspended'", 'silent while hidden');
    await show('visible');
    await waitFor("Module.SDL2.audioContext.state === 'running'", 'sound again when shown');
    await page.close();
  });

  await t.test('touches move neither the page nor its zoom', async () => {
    const page = await web.openGame(browser, server.origin, QUERY);
    await web.until(page, d => d.room === 'name_color' && d.frame > 60);
    await web.drag(page, {x: 400, y: 1000}, {x: 400, y: 200});
    await web.drag(page, {x: 400, y: 300}, {x: 400, y: 1200});
    // A double tap, then a pinch with two fingers moving apart.
    await web.tap(page, 200, 500);
    await web.tap(page, 200, 500);
    const a = await page.touchscreen.touchStart(150, 400);
    const b = await page.touchscreen.touchStart(240, 440);
    for (let k = 1; k <= 8; ++k) {
      await a.move(150 - 10 * k, 400 - 10 * k);
      await b.move(240 + 10 * k, 440 + 10 * k);
      await web.pass(page, 1);
    }
    await a.end();
    await b.end();
    await web.pass(page, 5);
    const state = await page.evaluate(() => ({
      scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
      scale: window.visualViewport ? window.visualViewport.scale : 1,
      selected: String(window.getSelection()),
    }));
    assert.deepEqual(state, {scroll: [0, 0, 0], scale: 1, selected: ''});
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}));
