// The tools contract in the page: the query is read through the command line's table
// (a bad value is shown in the page as the command line prints it), `frames` ends the
// run, `dump-every` and the last frame fill petals.dumps(), petals.dump() looks at the
// last frame without taking its lines from the next dump; and HTTP failures in the
// browser take the desktop's log lines.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

async function message(browser, origin, query) {
  const page = await browser.newPage();
  await page.goto(`${origin}/?${query}`);
  await page.waitForFunction(() => {
    const box = document.getElementById('message');
    return box && !box.hidden && box.textContent;
  }, {timeout: 30000});
  const text = await page.evaluate(() => document.getElementById('message').textContent);
  await page.close();
  return text;
}

test('the page as the command line', async t => web.session('tools', async ({server, browser}) => {
  await t.test('a bad value is shown as the command line prints it', async () => {
    // The desktop binary's first line for the same option, where the page takes it.
    const desktop = args => {
      const run = spawnSync(web.PETALS, [...args, '--headless', '--frames', '1'], {encoding: 'utf8'});
      assert.equal(run.status, 2, `${args.join(' ')}: exit ${run.status}`);
      return run.stderr.split('\n')[0];
    };
    const cases = [
      ['seed=abc', desktop(['--seed', 'abc'])],
      ['frames=0', desktop(['--frames', '0'])],
      ['colour=red', desktop(['--colour', 'red'])],
      ['window=300x300', 'petals: --window is not an option of the page'],
      ['dump=run.jsonl', 'petals: --dump takes no file in a page (its dumps are read by petals.dumps())'],
    ];
    for (const [query, first] of cases) {
      const text = await message(browser, server.origin, query);
      assert.equal(text.split('\n')[0], first, query);
      assert.match(text, /\n\s*--seed N/, `${query}: the usage follows`);
    }
  });

  await t.test('a malformed input script is refused at its line, as the command line refuses it', async () => {
    // Each of these is caught as an exception where the script is read: in the page too,
    // where only the files that catch are built to.
    const scripts = ['x down 1 2', '99999999999999999999 down 1 2', '5 down a 2'];
    const folder = web.scratch('tools-scripts');
    fs.mkdirSync(folder, {recursive: true});
    for (const [i, script] of scripts.entries()) {
      const file = path.join(folder, `script${i}.txt`);
      fs.writeFileSync(file, script + '\n');
      const run = spawnSync(web.PETALS, ['--input', file, '--headless', '--frames', '1'], {encoding: 'utf8'});
      assert.equal(run.status, 2, `${script}: exit ${run.status}`);
      const why = run.stderr.split('\n')[0].split(`${file}: `)[1];
      assert.ok(why && why.startsWith('line 1: '), `${script}: ${run.stderr}`);
      const address = 'data:,' + encodeURIComponent(script);
      const text = await message(browser, server.origin, 'input=' + encodeURIComponent(address));
      assert.ok(text.split('\n')[0].endsWith(': ' + why), `${script}: the page says ${text}, the desktop ${why}`);
    }
  });

  await t.test('an input script that cannot be fetched stops the run before frame 1', async () => {
    const text = await message(browser, server.origin, 'input=missing.txt');
    assert.ok(text.startsWith('petals: missing.txt: cannot be read'), text);
  });

  await t.test('the real keyboard types the name while the on-screen one shows', async () => {
    const page = await web.openGame(browser, server.origin, `seed=9&promo-server=${web.NO_PROMO}`);
    let d = await web.until(page, d => d.room === 'name_color' && d.frame > 90);
    const field = web.instances(d, 'o_text_field')[0];
    await web.tap(page, field.x, field.y);
    await web.until(page, d => d.platform.text_input === true, 30000, 'text input');
    await web.pass(page, 40);
    // Small letters give capitals; Backspace deletes; Enter acts as OK.
    await page.keyboard.type('zoex');
    await web.pass(page, 3);
    await page.keyboard.press('Backspace');
    await web.pass(page, 3);
    d = await web.until(page, d => d.instances.some(i => i.kind === 'o_text_field' && i.fields.myTXT === 'ZOE'),
                        10000, 'ZOE in the field');
    await page.keyboard.press('Enter');
    d = await web.until(page, d => d.instances.some(i => i.kind === 'o_color_button'), 30000,
                        'the colour grid after Enter');
    assert.equal(d.platform.text_input, false);
    await page.close();
  });

  await t.test('log lines and the journal are kept only where the query asks for dumps', async () => {
    // The failed promotion request is in the log file at once; the dump shows it, and
    // its journal record, only when something reads dumps.
    const cases = [
      ['', false],
      ['dump', true],
      ['dump-every=100000', true],
      ['input=' + encodeURIComponent('data:,# nothing but a comment'), true],
    ];
    for (const [ask, kept] of cases) {
      const page = await web.openGame(browser, server.origin,
                                      `seed=9&promo-server=${web.NO_PROMO}${ask ? '&' + ask : ''}`);
      await page.waitForFunction(base => {
        try {
          return FS.readFile('/run/petals.log', {encoding: 'utf8'}).includes('http: ' + base);
        } catch (e) {
          return false;
        }
      }, {timeout: 30000, polling: 'raf'}, web.NO_PROMO);
      const d = await page.evaluate(() => petals.dump());
      const line = d.log.some(l => l.startsWith('http: ' + web.NO_PROMO));
      assert.deepEqual([line, d.platform.requests.length > 0], [kept, kept], ask || 'no dump asked for');
      if (!kept) assert.deepEqual(d.log, [], 'nothing of the log is kept');
      await page.close();
    }
  });

  await t.test('frames, dump-every, dump() and dumps()', async () => {
    const page = await web.openGame(browser, server.origin,
                                    `seed=9&name=ZOE&frames=45&dump-every=20&promo-server=${web.NO_PROMO}`);
    await page.waitForFunction(() => petals.done, {timeout: 60000});
    assert.equal(await web.frame(page), 45);
    const dumps = await page.evaluate(() => petals.dumps());
    assert.deepEqual(dumps.map(d => d.frame), [20, 40, 45]);
    assert.equal(dumps[0].globals.love_name, 'ZOE');
    // A look at the last frame leaves its lines to the dump after it.
    const look = await page.evaluate(() => petals.dump());
    assert.equal(look.frame, 45);
    assert.deepEqual(look.instances, dumps[2].instances);
    assert.ok(dumps.flatMap(d => d.log).some(line => line.startsWith('http: ' + web.NO_PROMO)));
    await page.close();
  });
}));

test('HTTP failures take the desktop client\'s log lines', async () => {
  const folder = web.scratch('http');
  const site = await web.startServer();
  const rows = [
    ['status404', '_house_*.png=status404', /: HTTP status 404$/],
    ['too large a picture', '_house_*.png=png_huge_header', /: picture larger than 1048576 pixels \(100000 x 100000\)$/],
    ['not a picture', '_house_*.png=not_png', /: no picture: not a PNG$/],
    ['too large a body', '_house_*.png=huge_body', /: body larger than 4 MiB$/],
    // 20 bytes a second: cut by the low speed long before the whole transfer's 20 s.
    ['too slow', '_house_*.png=trickle', /: too slow \(under 100 bytes\/s for 5 s\)$/],
  ];
  const browser = await web.launch(folder);
  try {
    for (const [name, fault, line] of rows) {
      const promo = await web.startServer({site: false, args: ['--fault', fault]});
      try {
        const page = await web.openGame(browser, site.origin, `seed=1&dump&promo-server=${promo.base}`);
        const d = await web.until(page, (d, base) => d.log.some(l => l.startsWith('http: ' + base)),
                                  30000, `${name}: the log line`, promo.base);
        const logged = d.log.filter(l => l.startsWith('http: ' + promo.base));
        assert.ok(logged.some(l => line.test(l)), `${name}: ${logged.join(' | ')}`);
        await page.close();
      } finally {
        promo.stop();
      }
    }
  } finally {
    await browser.close();
    site.stop();
  }
});
