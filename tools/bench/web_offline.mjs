// The offline copy's side of tools/bench/web.sh: the same site served twice, once as it
// is and once without its service worker (sw.js left out: the page runs without one, as
// in a browser that has none), measured side by side. Prints one JSON object with
//   firstVisit:   {worker: [ms...], none: [ms...]}  navigation to the first frame, each
//                 load in a fresh browser context (the worker registers after that frame
//                 and stores the build meanwhile)
//   nextStart:    {worker: [...], none: [...]}  the start after that, in the same
//                 context: from the offline copy, or from the server again
//   firstSeconds: {worker: [line...], none: [...]}  the frame statistics of the first 5 s
//                 of a first visit, while the worker stores the build
//   atRest:       {worker: [line...], none: [...]}  5 s of a grown flower at rest, the page
//                 served by the worker or from the server
// Arguments: origin with the worker, origin without, pairs.
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const web = await import(path.join(root, 'tests/web/lib.mjs'));
const [withOrigin, withoutOrigin, pairsText] = process.argv.slice(2);
const pairs = Number(pairsText);
const FLOWER = `seed=3&room=flower&name=ANNA&colour=%23E91E63&stats&promo-server=${web.NO_PROMO}`;

const recordReady = () => {
  const look = () => {
    if (window.petals && petals.ready) window.readyAt = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
};

async function open(context, url) {
  const page = await context.newPage();
  await page.bringToFront();
  await page.setViewport(web.PHONE);
  await page.evaluateOnNewDocument(recordReady);
  await page.goto(url);
  await page.waitForFunction(() => window.readyAt !== undefined, {timeout: 120000, polling: 50});
  return page;
}

// Until the offline copy is stored, or the page has said it has none.
async function settled(page) {
  await page.waitForFunction(() => petals.log().some(l => /^offline: (build \w+ stored|no offline copy)/.test(l)),
                             {timeout: 120000});
}

// The first start and the next one in a fresh context.
async function twoStarts(browser, origin) {
  const context = await browser.createBrowserContext();
  const first = await open(context, `${origin}/?promo-server=${web.NO_PROMO}`);
  const firstMs = await first.evaluate(() => window.readyAt);
  await settled(first);
  await first.close();
  const next = await open(context, `${origin}/?promo-server=${web.NO_PROMO}`);
  const nextMs = await next.evaluate(() => window.readyAt);
  await context.close();
  return [firstMs, nextMs];
}

const statsLines = page => page.evaluate(() => petals.log().filter(l => l.startsWith('frames, last 5 s')));

// The first statistics line of a first visit, in a fresh context.
async function firstSeconds(browser, origin) {
  const context = await browser.createBrowserContext();
  const page = await open(context, `${origin}/?${FLOWER}`);
  await page.waitForFunction(() => petals.log().some(l => l.startsWith('frames, last 5 s')), {timeout: 120000});
  const line = (await statsLines(page))[0];
  await context.close();
  return line;
}

// 5 s at rest once the page has been loaded before (the worker serves it, if any).
async function atRest(browser, origin) {
  const context = await browser.createBrowserContext();
  const first = await open(context, `${origin}/?promo-server=${web.NO_PROMO}`);
  await settled(first);
  await first.close();
  const page = await open(context, `${origin}/?${FLOWER}`);
  await web.waitFrame(page, 700, 240000);
  const line = (await statsLines(page)).pop();
  await context.close();
  return line;
}

const browser = await web.launch(web.scratch('bench-offline'));
try {
  const result = {firstVisit: {worker: [], none: []}, nextStart: {worker: [], none: []},
                  firstSeconds: {worker: [], none: []}, atRest: {worker: [], none: []}};
  for (let i = 0; i < pairs; ++i) {
    for (const [key, origin] of [['worker', withOrigin], ['none', withoutOrigin]]) {
      const [first, next] = await twoStarts(browser, origin);
      result.firstVisit[key].push(first);
      result.nextStart[key].push(next);
    }
  }
  for (let i = 0; i < Math.min(pairs, 3); ++i) {
    for (const [key, origin] of [['worker', withOrigin], ['none', withoutOrigin]]) {
      result.firstSeconds[key].push(await firstSeconds(browser, origin));
      result.atRest[key].push(await atRest(browser, origin));
    }
  }
  console.log(JSON.stringify(result));
} finally {
  await browser.close();
}
