// The page while the game arrives: a bar of the bytes received on the game's background
// colour, which reaches the end and goes; and, instead of a blank screen, a short message
// when a file of the build cannot be downloaded or the browser has no WebAssembly or no
// WebGL. What went wrong is in the page's log as well.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import * as web from './lib.mjs';
import * as site from './site.mjs';

web.needSite();

const QUERY = `seed=2&promo-server=${web.NO_PROMO}`;

// Records every state of the bar from the page's first moment: [value, max, hidden].
const recordBar = () => {
  window.barStates = [];
  new MutationObserver(() => {
    const bar = document.getElementById('loading');
    if (!bar) return;
    const state = [Number(bar.getAttribute('aria-valuenow')), Number(bar.getAttribute('aria-valuemax')), bar.hidden];
    const last = window.barStates[window.barStates.length - 1];
    if (!last || last.join() !== state.join()) window.barStates.push(state);
  }).observe(document, {subtree: true, childList: true, attributes: true});
};

// The failure message of the page at `url`, once it shows, and the page's log. `cut`
// names a file whose download the connection drops.
async function failure(browser, url, cut = '') {
  const page = await browser.newPage();
  if (cut) {
    await page.setRequestInterception(true);
    page.on('request', r => (r.url().endsWith(`/${cut}`) ? r.abort('connectionfailed') : r.continue()));
  }
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('failure').hidden, {timeout: 60000});
  const out = await page.evaluate(() => ({
    text: document.getElementById('failure').innerText,
    bar: document.getElementById('loading').hidden,
    log: petals.log(),
  }));
  await page.close();
  return out;
}

test('the bar of the bytes received reaches the end and goes', async () => web.session('loading', async ({server, browser}) => {
  // On a phone's network, not the machine's own: here the files would come within a
  // frame or two, and the bar would have no time to move.
  const page = await browser.newPage();
  await page.bringToFront();
  page.errors = [];
  page.on('pageerror', e => page.errors.push(e.message));
  await page.setViewport(web.PHONE);
  await page.emulateNetworkConditions({download: 4e6, upload: 1e6, latency: 20});
  await page.evaluateOnNewDocument(recordBar);
  await page.goto(`${server.origin}/?${QUERY}`);
  await web.waitReady(page);
  await page.waitForFunction(() => document.getElementById('loading').hidden, {timeout: 30000});
  const states = await page.evaluate(() => window.barStates);
  const total = ['petals.js', 'petals.wasm', 'petals.data']
                    .reduce((sum, name) => sum + fs.statSync(path.join(web.SITE, name)).size, 0);
  // Before the loader runs, the bar has no maximum yet.
  const shown = states.filter(s => !s[2] && s[1] > 0);
  assert.ok(shown.every(s => s[1] === total), `the bar counts ${total} bytes`);
  const values = shown.map(s => s[0]);
  assert.deepEqual(values, [...values].sort((a, b) => a - b), 'the bar never goes back');
  assert.ok(values.filter(v => v > 0 && v < total).length >= 3, `the bar moves as bytes come: ${values}`);
  assert.equal(values[values.length - 1], total, 'the bar reaches the end');
  assert.deepEqual(states[states.length - 1], [total, total, true], 'then it goes');
  assert.deepEqual(page.errors, []);
}));

test('a file of the build that cannot be downloaded is said in the page', async () => {
  const missing = name => `The site did not send ${name} (HTTP status 404). Try again later.`;
  const cut = 'Check the connection and try again.';
  const cases = [
    {name: 'petals.wasm', how: 'missing', advice: missing('petals.wasm'), why: 'HTTP status 404'},
    {name: 'petals.data', how: 'missing', advice: missing('petals.data'), why: 'HTTP status 404'},
    {name: 'petals.js', how: 'missing', advice: missing('petals.js'), why: 'HTTP status 404'},
    {name: 'petals.data', how: 'cut', advice: cut, why: 'no answer'},
    {name: 'petals.wasm', how: 'cut', advice: cut, why: 'no answer'},
  ];

  const browser = await web.launch(web.scratch('loading-missing'));
  try {
    for (const c of cases) {
      const what = `${c.name} ${c.how}`;
      const server = await web.startServer({site: c.how === 'missing' ? site.copySite('loading', {without: [c.name]}) : true});
      try {
        const shown = await failure(browser, `${server.origin}/?${QUERY}`, c.how === 'cut' ? c.name : '');
        assert.match(shown.text, /^The game could not be loaded\.\n/, what);
        assert.ok(shown.text.includes(c.advice), `${what}: ${shown.text}`);
        assert.match(shown.text, /Try again$/, `${what}: the button`);
        assert.ok(shown.bar, `${what}: the bar is gone`);
        assert.ok(shown.log.includes(`page: The game could not be loaded. (${c.name}: ${c.why})`),
                  `${what}: ${shown.log.join('\n')}`);
      } finally {
        server.stop();
      }
    }
  } finally {
    await browser.close();
  }
});

test('a damaged pack of the assets stops the start with its reason', async () => {
  const pack = fs.readFileSync(path.join(web.SITE, 'petals.data'));
  const cases = [
    {what: 'not a pack', bytes: Buffer.from('<html>a host\'s page for a missing file</html>'),
     why: 'it is not a pack of this game'},
    {what: 'cut short', bytes: pack.subarray(0, pack.length >> 1), why: /it ends inside \S+/},
    {what: 'with more behind', bytes: Buffer.concat([pack, Buffer.from('tail')]), why: 'it has 4 bytes beyond its last file'},
  ];
  const browser = await web.launch(web.scratch('loading-pack'));
  try {
    for (const c of cases) {
      const folder = site.copySite('loading-pack');
      fs.writeFileSync(path.join(folder, 'petals.data'), c.bytes);
      const server = await web.startServer({site: folder});
      try {
        const shown = await failure(browser, `${server.origin}/?${QUERY}`);
        assert.match(shown.text, /^The game stopped while starting\.\n/, c.what);
        const line = shown.log.find(l => l.startsWith('page: The game stopped while starting. (')) || '';
        assert.ok(line.includes('cannot unpack petals.data: '), `${c.what}: ${shown.log.join('\n')}`);
        if (typeof c.why === 'string') assert.ok(line.includes(c.why), `${c.what}: ${line}`);
        else assert.match(line, c.why, c.what);
      } finally {
        server.stop();
      }
    }
  } finally {
    await browser.close();
  }
});

test('a browser that cannot run the game is told why', async () => {
  const cases = [
    // V8 without its compilers, as a hardened or lockdown mode runs it, has no WebAssembly.
    {without: 'WebAssembly', switches: ['--js-flags=--jitless'], says: /it has no WebAssembly/},
    // The game finds out itself, making its renderer, and stops rather than draw in
    // software into a corner of the canvas.
    {without: 'WebGL', switches: ['--disable-3d-apis'], says: /it has no WebGL, or it is switched off/,
     logs: /^platform: cannot make an accelerated renderer: /},
  ];
  const server = await web.startServer();
  try {
    for (const c of cases) {
      const browser = await web.launch(web.scratch(`loading-no-${c.without}`), c.switches);
      try {
        const shown = await failure(browser, `${server.origin}/?${QUERY}`);
        assert.match(shown.text, c.says, c.without);
        assert.ok(shown.bar, `${c.without}: the bar is gone`);
        if (c.logs) assert.ok(shown.log.some(l => c.logs.test(l)), `${c.without}: ${shown.log.join('\n')}`);
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.stop();
  }
});
