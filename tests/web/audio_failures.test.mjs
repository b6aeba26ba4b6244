// Web Audio that fails in every way a browser can fail it: the game plays on silently (or on
// the ScriptProcessorNode where only the worklet fails), with its title, its keys and its
// timings, and no error escapes into the page. An abort of the program leaves one line of
// ours on the page instead of a frozen picture.
import assert from 'node:assert/strict';
import { describe, it, test } from 'node:test';

import { GamePage, useSession } from './lib/page_session.mjs';

const session = useSession();

// The title tune's steps as the game plays them: [hz, ms].
const titleTune = [
  [440, 150], [392, 150], [440, 600], [392, 175], [349, 175], [329, 200], [294, 200],
  [277, 250], [294, 600], [0, 175], [440, 150], [394, 150], [440, 600], [330, 200],
  [349, 200], [277, 250], [294, 600],
];

// Run in the page before its scripts: the page's promise rejections that nobody handled.
function recordRejections() {
  window.rejections = [];
  window.addEventListener('unhandledrejection', (e) => window.rejections.push(String(e.reason)));
}

// A game page with Web Audio broken by the script before the page loads.
async function openBroken(breakAudio) {
  const browser = {
    newPage: async (options) => {
      const page = await session.browser.newPage(options);
      await page.addInitScript(recordRejections);
      await page.addInitScript(breakAudio);
      return page;
    },
  };
  return GamePage.open(browser, session.server.url);
}

// [what fails, the script that breaks it, where the sound goes then]. The scripts run in the
// page, so each one stands alone.
const failures = [
  ['no AudioContext at all', () => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  }, 'off'],
  ['a constructor that throws', () => {
    window.AudioContext = function() { throw new TypeError('no audio device'); };
  }, 'off'],
  ['neither audioWorklet nor createScriptProcessor', () => {
    Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined});
    delete BaseAudioContext.prototype.createScriptProcessor;
  }, 'off'],
  ['no audioWorklet', () => {
    Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined});
  }, 'script'],
  ['addModule rejecting', () => {
    AudioWorklet.prototype.addModule = () => Promise.reject(new DOMException('no', 'AbortError'));
  }, 'script'],
  ['an AudioWorkletNode constructor that throws', () => {
    window.AudioWorkletNode = function() { throw new DOMException('no', 'InvalidStateError'); };
  }, 'script'],
  // A module without the speaker's exports: the processor's constructor throws on the audio
  // thread, which the node reports as a processorerror.
  ['a processor that fails on the audio thread', () => {
    const compile = WebAssembly.compile;
    WebAssembly.compile = () => compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
  }, 'script'],
  ['resume() rejecting, suspend() throwing', () => {
    AudioContext.prototype.resume = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
    AudioContext.prototype.suspend = () => { throw new TypeError('no suspend'); };
  }, 'worklet'],
  ['a context closed from the start', () => {
    const Context = window.AudioContext;
    window.AudioContext = function(options) {
      const context = new Context(options);
      context.close();
      return context;
    };
  }, null],
];

// Side by side: each plays the whole title tune, and the pages share nothing but the browser.
describe('Web Audio failing', {concurrency: 2}, () => {
  for (const [what, breakAudio, route] of failures) {
    it(`${what}: the game plays on with its timings`, async () => {
      const game = await openBroken(breakAudio);
      await game.press('x');
      await game.waitFor('I S T E R O', 10000);
      await game.waitFor('Quanti giocatori [1-6]', 15000);
      await game.press('1');
      await game.waitFor('INSERIMENTO CODICI SEGRETI', 5000);

      const tones = (await game.tones()).slice(0, titleTune.length + 1);
      assert.deepEqual(tones.slice(0, -1).map((t) => t.hz), titleTune.map(([hz]) => hz));
      // Each step as long as the tune's table has it; a page stalled for longer than the
      // timeline catches up (a loaded machine, two pages at once) lengthens its step, never
      // shortens one.
      tones.slice(1).forEach((t, i) => {
        const [, ms] = titleTune[i];
        const took = t.at - tones[i].at;
        assert.ok(took >= ms && took < ms + 5000, `step ${i + 1}: ${took} ms, not ${ms}`);
      });
      // A closed context fails where each browser fails it; only the game's going on counts.
      if (route) assert.equal(await game.page.evaluate(() => window.misteroAudio.route()), route);
      assert.deepEqual(game.errors, []);
      assert.deepEqual(await game.page.evaluate(() => window.rejections), []);
      assert.equal((await game.line()).text, '');
      await game.close();
    });
  }
});

test('the ScriptProcessorNode plays the title tune where the worklet fails', async () => {
  const game = await openBroken(failures.find(([, , r]) => r === 'script')[1]);
  await game.page.evaluate(() => { window.misteroAudio.capture = true; });
  await game.press('x');
  await game.waitFor('Quanti giocatori [1-6]', 15000);
  const loudest = await game.page.evaluate(() => {
    let most = 0;
    for (const s of window.misteroAudio.streams) {
      for (const chunk of s.chunks) for (const x of chunk) most = Math.max(most, Math.abs(x));
    }
    return most;
  });
  assert.ok(loudest > 0.1, `the loudest sample is ${loudest}`);
  assert.deepEqual(game.errors, []);
  await game.close();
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
