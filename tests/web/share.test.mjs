// Sharing in the page: a tap on the thumbnail hands share.png (800 x 1000) and the store
// link to the phone's share sheet (navigator.share, which a headless browser lacks: a
// recorder stands in); where the browser cannot share files, the picture is downloaded,
// the link copied and a notice says so.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

const FLOWER = `seed=3&dump&room=flower&name=ANNA&colour=%23E91E63&promo-server=${web.NO_PROMO}`;

// Taps the share thumbnail once it is there and share.png is written.
async function tapThumbnail(page) {
  let d = await web.until(page, d => d.instances.some(i => i.kind === 'o_share_button'), 60000,
                          'the share thumbnail');
  await web.pass(page, 40);  // its pop-in; share.png is written meanwhile
  d = await page.evaluate(() => petals.dump());
  const c = web.centre(web.instances(d, 'o_share_button')[0]);
  await web.tap(page, c.x, c.y);
  return d;
}

// What the page handed to the browser, recorded in window.__record.
function recorders(canShareFiles) {
  return `(() => {
    window.__record = {shares: [], downloads: [], copied: []};
    const describe = async file => {
      const bitmap = await createImageBitmap(file);
      return {name: file.name, type: file.type, size: file.size, width: bitmap.width, height: bitmap.height};
    };
    navigator.canShare = data => ${canShareFiles} || !(data && data.files && data.files.length);
    navigator.share = async data => {
      window.__record.shares.push({url: data.url, files: await Promise.all((data.files || []).map(describe))});
    };
    Object.defineProperty(navigator, 'clipboard', {value: {writeText: async text => { window.__record.copied.push(text); }}});
    HTMLAnchorElement.prototype.click = function() {
      window.__record.downloads.push({download: this.download, blob: this.href.startsWith('blob:')});
    };
  })()`;
}

test('sharing', async t => web.session('share', async ({server, browser}) => {
  await t.test('the share sheet gets share.png and the store link', async () => {
    const page = await web.openGame(browser, server.origin, FLOWER, web.PHONE, recorders(true));
    await tapThumbnail(page);
    await page.waitForFunction(() => window.__record.shares.length > 0, {timeout: 20000});
    const record = await page.evaluate(() => window.__record);
    assert.equal(record.shares.length, 1);
    const share = record.shares[0];
    assert.match(share.url, /^https:\/\/play\.google\.com\/store\/apps\/details\?id=com\.petals\.loveoracle/);
    assert.equal(share.files.length, 1);
    assert.deepEqual([share.files[0].name, share.files[0].type, share.files[0].width, share.files[0].height],
                     ['share.png', 'image/png', 800, 1000]);
    assert.deepEqual(record.downloads, []);
    const d = await web.until(page, d => true);
    const dumps = await page.evaluate(() => petals.dumps());
    assert.ok([...dumps, d].some(x => x.log.includes('share: handed to the share sheet')));
    await page.close();
  });
  await t.test('without file sharing: downloaded, copied, and said so', async () => {
    const page = await web.openGame(browser, server.origin, FLOWER, web.PHONE, recorders(false));
    await tapThumbnail(page);
    await page.waitForFunction(() => window.__record.downloads.length > 0, {timeout: 20000});
    const d = await web.until(page, d => d.platform.notices.length > 0, 20000, 'the notice');
    const record = await page.evaluate(() => window.__record);
    assert.deepEqual(record.shares, []);
    assert.deepEqual(record.downloads, [{download: 'share.png', blob: true}]);
    assert.equal(record.copied.length, 1);
    assert.match(record.copied[0], /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
    assert.deepEqual(d.platform.notices, ['Picture downloaded, link copied']);
    await page.close();
  });
}));
