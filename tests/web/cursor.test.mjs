// The cursor over the page's picture: the renderer's underline in its cell's colour, moving with
// the game, blinking on the VGA's rhythm by the browser's compositor with no script at all.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, pictureBecomes, useSession } from './lib/page_session.mjs';

const session = useSession();

// From the first key to the accusation's line input, where the cursor blinks; screen_picture's
// keys for the same screen (the page's first key only starts the game).
const toAccusation = ['1', 'a', 'b', 'a', 'b', 'n', 'x', '7'];

test('the cursor is the renderer\'s, where the game puts it, blinking on the VGA\'s rhythm',
     async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.press('x', ...toAccusation);
  await game.waitFor('Digita il numero della vittima', 30000);
  assert.equal(await pictureBecomes(game, toAccusation), null, 'the cursor at the input');
  await game.press('1');
  assert.equal(await pictureBecomes(game, [...toAccusation, '1']), null, 'one cell on');

  // 8 frames shown and 8 not at 70 a second, counted from the program's start: each frame's
  // opacity against its moment on the animation's timeline, over a second.
  const blink = await game.page.evaluate(() => new Promise((done) => {
    const c = document.getElementById('cursor'), [a] = c.getAnimations();
    const seen = [], end = performance.now() + 1000;
    const look = (t) => {
      seen.push([t, getComputedStyle(c).opacity]);
      if (t < end) requestAnimationFrame(look); else done({
        count: c.getAnimations().length, duration: a.effect.getComputedTiming().duration,
        iterations: a.effect.getComputedTiming().iterations, start: a.startTime,
        ready: performance.getEntriesByName('mistero-ready')[0].startTime, seen,
      });
    };
    requestAnimationFrame(look);
  }));
  assert.equal(blink.count, 1);
  assert.ok(Math.abs(blink.duration - 1600 / 7) < 1e-3, `a period of ${blink.duration} ms`);
  assert.equal(blink.iterations, Infinity);
  assert.ok(Number.isInteger(blink.start) && blink.start <= blink.ready &&
            blink.ready - blink.start < 1000, `started at ${blink.start}, ready ${blink.ready}`);
  const phase = 800 / 7, wrong = [];
  for (const [t, opacity] of blink.seen) {
    const k = (t - blink.start) / phase;
    // Frames within a tenth of a millisecond of a change may show either phase.
    if (Math.abs(k - Math.round(k)) * phase < 0.1) continue;
    const shown = Math.floor(k) % 2 === 0 ? '1' : '0';
    if (opacity !== shown) wrong.push(`${t.toFixed(2)}: ${opacity}`);
  }
  assert.deepEqual(wrong, [], `${blink.seen.length} frames`);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('at a blinking cursor the page runs no script', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.press('x', ...toAccusation);
  await game.waitFor('Digita il numero della vittima', 30000);
  await game.page.waitForTimeout(1500);  // the sound's stream stops a second after its tune
  const cdp = await game.page.context().newCDPSession(game.page);
  await cdp.send('Performance.enable');
  const script = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'ScriptDuration').value;
  const before = await script();
  await game.page.waitForTimeout(3000);
  const ms = (await script() - before) * 1000;
  assert.ok(ms < 1, `${ms.toFixed(2)} ms of script in 3 s`);
  await game.close();
});
