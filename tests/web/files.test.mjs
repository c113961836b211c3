// The file area of the page lives in IndexedDB: the save file and a key-S screenshot are
// there again after a reload; a write that cannot reach IndexedDB says so in the log and
// in a notice.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const AREA = '/libsdl/petals/petals';
const QUERY = `seed=4&no-launch&dump&promo-server=${web.NO_PROMO}`;

// The publisher button saves before it opens its address (recorded only: no-launch).
async function tapPublisher(page) {
  const d = await web.until(page, d => d.room === 'name_color' && d.frame > 120 &&
                                  d.instances.some(i => i.kind === 'o_publisher_button'));
  const c = web.centre(web.instances(d, 'o_publisher_button')[0]);
  await web.tap(page, c.x, c.y);
  return web.until(page, d => d.platform.opened.length > 0 || d.platform.files_written.length > 0,
                   20000, 'the save');
}

// The area's files once everything written has been stored.
async function storedFiles(page) {
  await page.waitForFunction(() => Module.petalsFiles.ready && !Module.petalsFiles.dirty &&
                                   !Module.petalsFiles.storing, {timeout: 20000});
  return page.evaluate(area => {
    const out = {};
    for (const name of FS.readdir(area))
      if (name !== '.' && name !== '..') out[name] = Array.from(FS.readFile(`${area}/${name}`).slice(0, 64));
    return out;
  }, AREA);
}

test('the file area', async t => web.session('files', async ({server, browser}) => {
  await t.test('the save file and a screenshot survive a reload', async () => {
    const page = await web.openGame(browser, server.origin, QUERY);
    await tapPublisher(page);
    await page.keyboard.press('s');
    await web.until(page, d => d.platform.files_written.some(f => /\/[0-9]+\.png$/.test(f)), 20000,
                    'the screenshot');
    const before = await storedFiles(page);
    const shots = Object.keys(before).filter(n => /^[0-9]+\.png$/.test(n));
    assert.equal(shots.length, 1, `one screenshot in ${Object.keys(before)}`);
    assert.ok('KD_save.txt' in before);
    assert.deepEqual(before[shots[0]].slice(0, 8), [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    await page.reload();
    await web.waitReady(page);
    const after = await storedFiles(page);
    assert.deepEqual(after['KD_save.txt'], before['KD_save.txt']);
    assert.deepEqual(after[shots[0]], before[shots[0]]);
    assert.ok(!Object.keys(after).some(n => n.endsWith('.tmp') || n.endsWith('.part')));
    await page.close();
  });
  await t.test('a write IndexedDB refuses is said in the log and a notice', async () => {
    const refuse = () => {
      IDBObjectStore.prototype.put = function() {
        throw new DOMException('the quota is used up', 'QuotaExceededError');
      };
    };
    const page = await web.openGame(browser, server.origin, QUERY, web.PHONE, refuse);
    await tapPublisher(page);
    const d = await web.until(page, d => d.platform.notices.length > 0, 20000, 'the notice');
    assert.deepEqual(d.platform.notices, ['Could not store files in the browser']);
    assert.ok(d.log.some(l => l.startsWith('files: cannot store KD_save.txt in IndexedDB')),
              d.log.join('\n'));
    await page.close();
  });
}));
