// A whole game by touch in a phone's browser: the name typed on the on-screen keyboard,
// a swatch, every petal plucked by dragging, the verdict, the closing effect, and the
// back arrow to the name screen.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as web from './lib.mjs';

web.needSite();

test('a whole game by touch', async () => web.session('full-game', async ({server, browser}) => {
  const page = await web.openGame(browser, server.origin, `seed=3&promo-server=${web.NO_PROMO}`);
  await web.playGame(page);
  assert.deepEqual(page.errors, []);
}));
