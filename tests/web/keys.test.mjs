// The page's keys as the PC reported them, each checked against what reached the platform and
// whether the browser's own use of it was stopped; the break; the keys typed ahead.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { differenceFromHelpPicture, GamePage, useSession } from './lib/page_session.mjs';

const session = useSession();

const char = (code) => ({extended: 0, code});
const ext = (code) => ({extended: 1, code});
const none = null;

// What playwright presses (or a key of the Italian layout, with its place), and what the game gets (none: nothing); prevented says whether the
// browser's default action is stopped, which it is for every key of the game's.
const cases = [
  {press: 'a', key: char(97)},
  {press: 'Shift+A', key: char(65)},
  {layout: ['è', 'BracketLeft'], key: char(138)},
  {layout: ['ù', 'Backslash'], key: char(151)},
  {layout: ['€', 'KeyE'], key: none, prevented: true},  // no such character in code page 437
  {press: 'Enter', key: char(13)},
  {press: 'Backspace', key: char(8)},
  {press: 'Tab', key: none, prevented: false},  // the browser's: the focus to the next button
  {press: 'Shift+Tab', key: none, prevented: false},
  {press: 'Escape', key: char(27)},
  {press: 'Space', key: char(32)},
  ...Array.from({length: 10}, (_, i) => ({press: `F${i + 1}`, key: ext(59 + i)}))
      .filter((c) => c.press !== 'F2'),
  {press: 'F2', key: none, prevented: true},  // the page's own: the sound off and on
  {press: 'F12', key: ext(134)},
  {press: 'Home', key: ext(71)},
  {press: 'ArrowUp', key: ext(72)},
  {press: 'PageUp', key: ext(73)},
  {press: 'ArrowLeft', key: ext(75)},
  {press: 'ArrowRight', key: ext(77)},
  {press: 'End', key: ext(79)},
  {press: 'ArrowDown', key: ext(80)},
  {press: 'PageDown', key: ext(81)},
  {press: 'Insert', key: ext(82)},
  {press: 'Delete', key: ext(83)},
  {press: 'Alt+h', key: ext(59)},  // the help key, as F1
  {press: 'Alt+Shift+H', key: ext(59)},
  {press: 'Alt+q', key: ext(16)},
  {press: 'Alt+m', key: ext(50)},
  {press: 'Alt+ArrowLeft', key: none, prevented: true},  // the browser's back
  {press: 'Alt+1', key: none, prevented: true},
  {press: 'Control+l', key: none, prevented: false},
  {press: 'Control+Shift+I', key: none, prevented: false},
  {press: 'Shift', key: none, prevented: false},
];

test('keys reach the game as the PC reported them', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.press('x');
  await game.page.evaluate(() => window.addEventListener('keydown', (e) => {
    window.lastKeyPrevented = e.defaultPrevented;
  }));
  const wrong = [];
  for (const c of cases) {
    const before = (await game.keys()).length;
    await (c.layout ? game.pressLayoutKey(...c.layout) : game.press(c.press));
    const got = (await game.keys()).slice(before);
    const prevented = await game.page.evaluate(() => window.lastKeyPrevented);
    const want = {keys: c.key ? [c.key] : [], prevented: c.prevented ?? true};
    if (JSON.stringify({keys: got, prevented}) !== JSON.stringify(want)) {
      wrong.push(`${c.press ?? c.layout[0]}: got ${JSON.stringify({keys: got, prevented})}, ` +
                 `want ${JSON.stringify(want)}`);
    }
  }
  assert.deepEqual(wrong, []);

  // F11 and a double click take the page in and out of full screen, as the browser's F11
  // would.
  const fullScreen = () => game.page.evaluate(() => document.fullscreenElement !== null);
  await game.press('F11');
  await game.page.waitForFunction(() => document.fullscreenElement !== null);
  await game.page.mouse.dblclick(100, 100);
  await game.page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await fullScreen(), false);
  assert.deepEqual(game.errors, []);
});

test('the keys typed during the title tune wait, fifteen of them', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  // Fifteen keys that choose nothing fill the buffer; the count after them is dropped.
  await game.press('x', ...Array(15).fill('z'), '1');
  await game.waitFor('Quanti giocatori [1-6]', 12000);
  await game.page.waitForTimeout(500);
  assert.match(await game.screen(), /Quanti giocatori \[1-6\]/);
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 10000);
});

test('Ctrl+C ends the game and its tune, with a page of ours that offers a new game', async () => {
  const game = await GamePage.open(session.browser, session.server.url, {width: 1440, height: 1080});
  await game.page.evaluate(() => { window.misteroAudio.capture = true; });
  await game.press('x');
  await game.waitFor('I S T E R O', 10000);
  await game.page.waitForTimeout(500);

  await game.press('Control+c');
  const brokeAt = await game.page.evaluate(() => performance.now());
  await game.waitForLine('Partita interrotta con Ctrl+C.\nPremi Invio per una nuova partita');
  // Counted once the break has shown, so that the tune's steps on a busy machine's way to it
  // are not taken for steps after it.
  const tones = (await game.tones()).length;
  assert.equal((await game.line()).alone, true);
  await game.page.waitForTimeout(800);
  assert.equal((await game.tones()).length, tones, 'the game went on after the break');
  // Every sample is silent from a quarter of a second after the break on: room for the
  // chunks already on their way from the audio thread on a busy machine, while the tune, had it
  // gone on, would sound there.
  const loudest = await game.page.evaluate((after) => {
    const s = window.misteroAudio.streams.at(-1);
    let most = 0;
    s.chunks.forEach((chunk, k) => {
      if (s.times[k] > after) for (const x of chunk) most = Math.max(most, Math.abs(x));
    });
    return most;
  }, brokeAt + 250);
  assert.ok(loudest < 0.01, `a sample of ${loudest} after the break`);

  // The new game is under way once its title tune sounds; the keys typed during it take a
  // player to help page 1, which at twice the size the canvas holds magnified by whole pixels.
  await game.press('Enter');
  await game.page.waitForFunction((n) => window.misteroTones().length > n, tones);
  assert.deepEqual(await game.line(), {text: '', alone: false});
  await game.press('1', 'a', 'b', 'a', 'b', 'F1');
  await game.waitFor('- OPZIONE D` AIUTO (Tasto F1) -', 15000);
  assert.equal(await differenceFromHelpPicture(game), null, 'help page 1 at 2x');
  assert.deepEqual(game.errors, []);
});
