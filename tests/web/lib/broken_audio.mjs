// Shared by the tests of a page whose Web Audio fails: the ways a browser can fail it, a game
// page opened with one of them, and what the game must still do then.
import assert from 'node:assert/strict';

import { GamePage } from './page_session.mjs';
import { assertPlayedOnTimeline, titleTune } from './timeline.mjs';

// Run in the page before its scripts: the page's promise rejections that nobody handled.
function recordRejections() {
  window.rejections = [];
  window.addEventListener('unhandledrejection', (e) => window.rejections.push(String(e.reason)));
}

// A game page of the session ({server, browser}) with Web Audio broken by the script before
// the page loads.
export async function openBroken(session, breakAudio) {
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

// [what fails, the script that breaks it, where the sound goes then: "off", "script" (the
// ScriptProcessorNode), "worklet", or null where each browser fails it its own way]. The
// scripts run in the page, so each one stands alone.
export const failures = [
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

// The game of a broken page plays its title with the tune's timings, takes its keys up to the
// secret codes, sends its sound where the route says (unless null), and lets no error escape
// into the page.
export async function playsOn(game, route) {
  await game.press('x');
  await game.waitFor('I S T E R O', 10000);
  await game.waitFor('Quanti giocatori [1-6]', 15000);
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 5000);

  // A loaded machine, or two pages at once, may stall a page past what its timeline catches up.
  assertPlayedOnTimeline(await game.tones(), titleTune);
  // A closed context fails where each browser fails it; only the game's going on counts.
  if (route) assert.equal(await game.page.evaluate(() => window.misteroAudio.route()), route);
  assert.deepEqual(game.errors, []);
  assert.deepEqual(await game.page.evaluate(() => window.rejections), []);
  assert.equal((await game.line()).text, '');
}
