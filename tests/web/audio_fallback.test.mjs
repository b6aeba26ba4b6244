// Web Audio whose worklet fails, or whose context will not resume: the sound goes to the
// ScriptProcessorNode (or stays on the worklet), and the game plays on with its title, its
// keys and its timings, no error escaping into the page.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { failures, openBroken, playsOn } from './lib/broken_audio.mjs';
import { loudestSample, useSession } from './lib/page_session.mjs';

const session = useSession();

// Side by side: each plays the whole title tune, and the pages share nothing but the browser.
describe('Web Audio failing', {concurrency: 2}, () => {
  for (const [what, breakAudio, route] of failures.filter(([, , r]) => r && r !== 'off')) {
    it(`${what}: the game plays on with its timings`, async () => {
      const game = await openBroken(session, breakAudio);
      await playsOn(game, route);
      await game.close();
    });
  }

  it('the ScriptProcessorNode plays the title tune where the worklet fails', async () => {
    const game = await openBroken(session, failures.find(([, , r]) => r === 'script')[1]);
    await game.page.evaluate(() => { window.misteroAudio.capture = true; });
    await game.press('x');
    await game.waitFor('Quanti giocatori [1-6]', 15000);
    const loudest = await loudestSample(game.page);
    assert.ok(loudest > 0.1, `the loudest sample is ${loudest}`);
    assert.deepEqual(game.errors, []);
    await game.close();
  });
});
