// The page as a desktop browser's window: F11 asks the page for fullscreen and a second
// F11 leaves it; a refusal is said in the log, and the next F11 asks again; a tab that
// was hidden comes back without racing through the frames it missed.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const QUERY = `seed=2&dump&promo-server=${web.NO_PROMO}`;
// The most frames one animation frame may run when catching up (FrameClock::kMaxBurst).
const MAX_BURST = 4;

// Records every fullscreen request the page makes. `mode`: 'grant' passes them on;
// 'refuse' refuses them, as a browser does without a gesture; 'disabled' makes a page
// that may not go fullscreen at all (a frame that does not allow it, an iPhone).
const fullscreenRecorder = mode => `(() => {
  window.fullscreenAsked = 0;
  const original = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function(...args) {
    ++window.fullscreenAsked;
    if ('${mode}' === 'grant') return original.apply(this, args);
    setTimeout(() => document.dispatchEvent(new Event('fullscreenerror')));
    return Promise.reject(new TypeError('Permissions check failed'));
  };
  if ('${mode}' === 'disabled')
    for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
      Object.defineProperty(Document.prototype, name, {get: () => false});
})()`;

// A press of F11 held for two frames, as a person's press lasts longer than one.
async function pressF11(page) {
  await page.keyboard.down('F11');
  await web.pass(page, 2);
  await page.keyboard.up('F11');
  await web.pass(page, 4);
}

const fullscreenState = page => page.evaluate(() => ({
  asked: window.fullscreenAsked,
  element: document.fullscreenElement ? document.fullscreenElement.id : null,
}));

test('the page as a window', async t => web.session('window', async ({server, browser}) => {
  await t.test('F11 asks for fullscreen and a second F11 leaves it', async () => {
    const page = await web.openGame(browser, server.origin, QUERY, web.PHONE, fullscreenRecorder('grant'));
    await web.until(page, d => d.room === 'name_color' && d.frame > 30);
    await pressF11(page);
    await page.waitForFunction(() => document.fullscreenElement, {timeout: 10000}).catch(() => {});
    assert.deepEqual(await fullscreenState(page), {asked: 1, element: 'canvas'});
    let d = await web.until(page, d => d.log.includes('platform: fullscreen'), 10000, 'the log line');
    // The canvas still has the device's pixels.
    assert.deepEqual(await page.evaluate(() => [Module.canvas.width, Module.canvas.height]),
                     [web.PHONE.width * 3, web.PHONE.height * 3]);
    await pressF11(page);
    await page.waitForFunction(() => !document.fullscreenElement, {timeout: 10000});
    d = await web.until(page, d => d.log.includes('platform: windowed'), 10000, 'the log line');
    assert.deepEqual(await fullscreenState(page), {asked: 1, element: null});
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await t.test('a fullscreen the browser refuses is said so, and the next F11 asks again', async () => {
    const cases = [
      ['refuse', 'platform: cannot switch fullscreen: the browser refused it', [1, 2]],
      ['disabled', 'platform: cannot switch fullscreen: this page may not go fullscreen', [0, 0]],
    ];
    for (const [mode, line, asked] of cases) {
      const page = await web.openGame(browser, server.origin, QUERY, web.PHONE, fullscreenRecorder(mode));
      await web.until(page, d => d.room === 'name_color' && d.frame > 30);
      for (const [press, times] of [[1, asked[0]], [2, asked[1]]]) {
        await pressF11(page);
        const d = await web.until(page, (d, [line, press]) => d.log.filter(l => l === line).length === press,
                                  10000, `${mode}: press ${press} in the log`, [line, press]);
        assert.ok(!d.log.includes('platform: fullscreen'), `${mode}: ${d.log.join(' | ')}`);
        assert.deepEqual(await fullscreenState(page), {asked: times, element: null}, `${mode}: press ${press}`);
      }
      await page.close();
    }
  });

  await t.test('a hidden tab comes back without racing through the frames it missed', async () => {
    const page = await web.openGame(browser, server.origin, QUERY);
    await web.until(page, d => d.room === 'name_color' && d.frame > 30);
    // The frame the game has reached at each of the page's animation frames: one step
    // of the game runs between two of them.
    await page.evaluate(() => {
      window.frameTrace = [];
      const tick = () => {
        frameTrace.push({at: performance.now(), frame: petals.frame()});
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await web.pass(page, 10);
    // Another tab in front hides this one for as long as it takes that tab to run 120
    // frames (two seconds and more).
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
    await other.goto(`${server.origin}/?${QUERY}`);
    await web.waitReady(other);
    await web.pass(other, 120);
    await other.close();
    await page.bringToFront();
    await web.pass(page, 20);
    const trace = await page.evaluate(() => frameTrace);
    const steps = trace.slice(1).map((s, i) => ({gap: s.at - trace[i].at, frames: s.frame - trace[i].frame}));
    const away = steps.reduce((a, b) => (b.gap > a.gap ? b : a));
    assert.ok(away.gap > 1500, `the tab was hidden, and its frames missed (${Math.round(away.gap)} ms)`);
    const burst = Math.max(...steps.map(s => s.frames));
    assert.ok(burst <= MAX_BURST && away.frames <= MAX_BURST,
              `at most ${MAX_BURST} frames at once (${burst}; ${away.frames} after ${Math.round(away.gap)} ms away)`);
    assert.ok(trace[trace.length - 1].frame > trace[0].frame + 20, 'the game runs on');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}));
