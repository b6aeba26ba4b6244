// Web Audio that fails so that the page has no sound at all: the game plays on silently, with
// its title, its keys and its timings, and no error escapes into the page. An abort of the
// program leaves one line of ours on the page instead of a frozen picture. (Where only the
// worklet fails: audio_fallback.test.mjs.)
import assert from 'node:assert/strict';
import { describe, it, test } from 'node:test';

import { failures, openBroken, playsOn } from './lib/broken_audio.mjs';
import { GamePage, useSession } from './lib/page_session.mjs';

const session = useSession();

// Side by side: each plays the whole title tune, and the pages share nothing but the browser.
describe('Web Audio failing', {concurrency: 2}, () => {
  for (const [what, breakAudio, route] of failures.filter(([, , r]) => r === 'off' || !r)) {
    it(`${what}: the game plays on with its timings`, async () => {
      const game = await openBroken(session, breakAudio);
      await playsOn(game, route);
      await game.close();
    });
  }
});

// [what stops the program, how, what the line says after its opening words].
const aborts = [
  ['emscripten\'s abort', () => { setTimeout(() => abort('prova')); }, /prova/],
  ['a trap in the program', () => {
    setTimeout(() => { throw new WebAssembly.RuntimeError('unreachable'); });
  }, /^unreachable$/],
  ['an abort with a long message', () => { setTimeout(() => abort('x'.repeat(5000))); }, /^.{1,300}$/],
];

for (const [what, stop, says] of aborts) {
  test(`${what} leaves one line on the page`, async () => {
    const game = await GamePage.open(session.browser, session.server.url);
    await game.press('x');
    await game.waitFor('I S T E R O', 10000);
    await game.page.evaluate(stop);
    const opening = 'Il gioco si è fermato per un errore: ';
    await game.page.waitForFunction(
        (o) => document.getElementById('line').textContent.startsWith(o), opening);
    const line = await game.line();
    assert.equal(line.alone, true);
    assert.match(line.text.slice(opening.length), says);
    // Leaving the page asks nothing now: no game runs.
    assert.equal(await game.page.evaluate(() => {
      const e = new Event('beforeunload', {cancelable: true});
      window.dispatchEvent(e);
      return e.defaultPrevented;
    }), false);
    await game.close();
  });
}
