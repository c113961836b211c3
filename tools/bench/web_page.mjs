// The page's side of tools/bench/web.sh: prints one JSON object with
//   firstFrame: {game: [ms...], bare: [ms...]}  navigation to the first frame on screen,
//               pairs taken in turn, each load in a fresh browser context without cache
//   flower, fireworks: the page's own "frames, last 5 s" statistics line (--stats) of a
//               grown flower at rest and of the fireworks after the last petal
//   scenes:     the frame benchmark's scenes in a page (bench/scenes.cpp at the default
//               window, 540 x 960): each "<scene>/<Logic|Engine|SdlDirect>" line, drawn
//               by SDL's software renderer on its dummy driver
//   scenesWebgl: the same drawn on the page's canvas with WebGL, as the game's page draws
//               (the time of the page's thread, which only issues the drawing)
//   scenesWhole: the same as whole frames, the GPU's work included, as the desktop's
//               figures hold their renderer's (bench/web/benchmark/benchmark.h)
//   firstFrame.before: the same for another build of the game's site (a "before"), when
//               its origin is given, taken in the same turns
//   phoneNetwork: {game, bare[, before]}  the same again on an emulated phone network
//               (PHONE_NETWORK: its latency and throughput), where downloads that wait for
//               one another cost what they do on a phone
// Arguments: game origin, bare page origin, pairs, the pluck script's last frame, bench
// page origin[, before origin].
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const web = await import(path.join(root, 'tests/web/lib.mjs'));
const [gameOrigin, bareOrigin, pairsText, lastText, benchOrigin, beforeOrigin] = process.argv.slice(2);
const pairs = Number(pairsText), last = Number(lastText);
const FLOWER = `seed=3&room=flower&name=ANNA&colour=%23E91E63&stats&promo-server=${web.NO_PROMO}`;

// Records, in the page, when its first frame is up: the start of the animation frame
// after the one that presented it, the same moment for both pages (a frame reaches the
// screen only after its callback returns). This callback is asked for before the page's
// own, so it runs first in every animation frame.
const recordReady = () => {
  const look = () => {
    if ((window.petals && petals.ready) || window.bareReady) window.readyAt = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};

// A phone's mobile network, as Chromium's DevTools emulate it: bytes a second, ms.
const PHONE_NETWORK = {download: 9e6 / 8, upload: 3e6 / 8, latency: 80};

async function firstFrame(browser, url, network = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(web.PHONE);
  await page.setCacheEnabled(false);
  if (network) await page.emulateNetworkConditions(network);
  await page.evaluateOnNewDocument(recordReady);
  await page.goto(url);
  await page.waitForFunction(() => window.readyAt !== undefined, {timeout: 60000, polling: 50});
  const ms = await page.evaluate(() => window.readyAt);
  await context.close();
  return ms;
}

// The last statistics line of the page's log once frame `until` has run.
async function statsLine(browser, query, until) {
  const page = await web.openGame(browser, gameOrigin, query);
  await web.waitFrame(page, until, 240000);
  const lines = await page.evaluate(() => FS.readFile('/run/petals.log', {encoding: 'utf8'}).split('\n'));
  await page.close();
  return lines.filter(l => l.includes('frames, last 5 s')).pop() || '';
}

// The scenes run in the page's main() at once: their lines come as console output.
async function scenes(browser, query = '') {
  const page = await browser.newPage();
  await page.setViewport({width: 540, height: 960, deviceScaleFactor: 1});
  const lines = [], said = [];
  // A page that stops (the bench says why on its console) would otherwise be waited for
  // without end; the scenes take about two minutes.
  let timer;
  const done = new Promise((resolve, reject) => {
    page.on('console', m => {
      const text = m.text();
      if (text === 'done') resolve();
      else if (/^[a-z_0-9]+\/[A-Za-z]+ /.test(text)) lines.push(text);
      else said.push(text);
    });
    timer = setTimeout(() => reject(new Error(`the bench page${query} did not finish in 10 minutes: ${said.join(' | ')}`)), 600000);
  });
  await page.goto(`${benchOrigin}/${query}`);
  await done.finally(() => clearTimeout(timer));
  await page.close();
  return lines;
}

const browser = await web.launch(web.scratch('bench'));
try {
  const pages = [['game', `${gameOrigin}/?promo-server=${web.NO_PROMO}`], ['bare', `${bareOrigin}/`]];
  if (beforeOrigin) pages.push(['before', `${beforeOrigin}/?promo-server=${web.NO_PROMO}`]);
  const result = {firstFrame: {}, phoneNetwork: {}};
  for (const [network, key] of [[null, 'firstFrame'], [PHONE_NETWORK, 'phoneNetwork']]) {
    for (const [name] of pages) result[key][name] = [];
    for (let i = 0; i < pairs; ++i)
      for (const [name, url] of pages) result[key][name].push(await firstFrame(browser, url, network));
  }
  result.flower = await statsLine(browser, FLOWER, 700);
  result.fireworks = await statsLine(browser, `${FLOWER}&input=pluck.txt`, last + 330);
  result.scenes = await scenes(browser);
  result.scenesWebgl = await scenes(browser, '?video=emscripten');
  result.scenesWhole = await scenes(browser, '?video=emscripten&whole');
  console.log(JSON.stringify(result));
} finally {
  await browser.close();
}
