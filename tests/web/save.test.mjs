// The save file in IndexedDB is the old one or the new one, never empty and never gone:
// after a reload at the worst moments of storing it, with a second tab of the game
// storing its own files, and after a start whose read of IndexedDB failed.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const SAVE = '/libsdl/petals/petals/KD_save.txt';
const QUERY = `seed=4&no-launch&dump&promo-server=${web.NO_PROMO}`;
// The record texts (the save is their base64): every start begins with the sound on,
// and key M turns it off before the save.
const SOUND_ON = 'noone|1|0|1|1|0|';
const SOUND_OFF = 'noone|1|0|1|0|0|';

// What the page's file area holds as the save: its record text, or null.
const saved = page => page.evaluate(path => {
  try {
    return atob(new TextDecoder().decode(FS.readFile(path)));
  } catch (e) {
    return null;
  }
}, SAVE);

// Waits until everything written so far is stored.
const stored = page => page.waitForFunction(
    () => Module.petalsFiles.ready && !Module.petalsFiles.dirty && !Module.petalsFiles.storing,
    {timeout: 20000});

// The publisher button, which saves when it is released.
async function publisher(page) {
  const d = await web.until(page, d => d.room === 'name_color' && d.frame > 120 &&
                                  d.instances.some(i => i.kind === 'o_publisher_button'));
  return web.centre(web.instances(d, 'o_publisher_button')[0]);
}

// Saves with the sound off (key M first) or on, and waits until it is stored.
async function save(page, soundOn) {
  await page.bringToFront();
  if (!soundOn) {
    await page.keyboard.press('m');
    await web.until(page, d => d.globals.sound === 0, 20000, 'the sound off');
  }
  const c = await publisher(page);
  await web.tap(page, c.x, c.y);
  await web.until(page, d => d.platform.opened.length > 0, 20000, 'the save');
  await stored(page);
  assert.equal(await saved(page), soundOn ? SOUND_ON : SOUND_OFF);
}

// The save a fresh page of the game finds.
async function savedInNewPage(browser, origin) {
  const page = await web.openGame(browser, origin, QUERY);
  const text = await saved(page);
  await page.close();
  return text;
}

test('the save file in the browser', async t => {
  await t.test('a reload at the worst moment finds the old save or the new one', async t => {
    // Each `hook` runs in the page just before the publisher button saves again.
    const moments = [
      {name: 'in the task after the frame that saved', hook: path => {
        const rename = FS.rename;
        FS.rename = function(from, to) {
          const result = rename.apply(FS, arguments);
          if (to === path) setTimeout(() => location.reload(), 0);
          return result;
        };
      }},
      {name: 'while IndexedDB writes it', hook: path => {
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function(value, key) {
          const request = put.apply(this, arguments);
          if (key === path) location.reload();
          return request;
        };
      }},
    ];
    for (const moment of moments) {
      await t.test(moment.name, async () => web.session('save-reload', async ({server, browser}) => {
        const page = await web.openGame(browser, server.origin, QUERY);
        await save(page, false);
        await page.reload();
        await web.waitReady(page);
        const c = await publisher(page);
        await page.evaluate(moment.hook, SAVE);
        const reloaded = page.waitForNavigation({timeout: 60000});
        const p = await web.toPage(page, c.x, c.y);
        const finger = await page.touchscreen.touchStart(p.x, p.y);
        await web.pass(page, 2);
        await finger.end();
        await reloaded;
        await web.waitReady(page);
        const text = await saved(page);
        assert.ok(text === SOUND_OFF || text === SOUND_ON, `the save holds ${JSON.stringify(text)}`);
        t.diagnostic(`${moment.name}: the ${text === SOUND_ON ? 'new' : 'old'} save`);
      }));
    }
  });

  await t.test('a second tab storing its own files leaves the first tab\'s save alone', async t => {
    for (const before of [null, SOUND_OFF]) {
      await t.test(before ? 'an older save before both tabs' : 'no save before both tabs',
                   async () => web.session('save-tabs', async ({server, browser}) => {
        if (before) await save(await web.openGame(browser, server.origin, QUERY), false);
        const first = await web.openGame(browser, server.origin, QUERY);
        const second = await web.openGame(browser, server.origin, QUERY);
        await save(first, true);
        // The second tab, started before that save, takes a screenshot.
        await second.bringToFront();
        await second.keyboard.press('s');
        await web.until(second, d => d.platform.files_written.some(f => /\/[0-9]+\.png$/.test(f)),
                        20000, 'the screenshot');
        await stored(second);
        assert.equal(await savedInNewPage(browser, server.origin), SOUND_ON);
      }));
    }
  });

  await t.test('a start that could not read IndexedDB leaves what is stored there alone',
               async () => web.session('save-unread', async ({server, browser}) => {
    await save(await web.openGame(browser, server.origin, QUERY), false);
    // The first read of the stored files fails, whatever request it makes.
    const failFirstRead = () => {
      let failed = false;
      const refuse = original => function() {
        if (failed) return original.apply(this, arguments);
        failed = true;
        throw new DOMException('the disk could not be read', 'UnknownError');
      };
      for (const [kind, name] of [[IDBObjectStore, 'getAll'], [IDBObjectStore, 'getAllKeys'],
                                  [IDBObjectStore, 'openCursor'], [IDBIndex, 'openKeyCursor']])
        kind.prototype[name] = refuse(kind.prototype[name]);
    };
    const page = await web.openGame(browser, server.origin, QUERY, web.PHONE, failFirstRead);
    const d = await web.until(page, d => d.frame > 10, 20000, 'frames');
    assert.equal(await saved(page), null, 'nothing was read back');
    assert.ok(d.log.some(l => l.startsWith('files: cannot read the file area back from IndexedDB')),
              d.log.join('\n'));
    await page.keyboard.press('s');
    await web.until(page, d => d.platform.files_written.some(f => /\/[0-9]+\.png$/.test(f)), 20000,
                    'the screenshot');
    await stored(page);
    await page.close();
    assert.equal(await savedInNewPage(browser, server.origin), SOUND_OFF);
  }));
});
