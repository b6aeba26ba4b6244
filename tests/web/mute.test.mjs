// The sound off and on: F2 and the switch beside "Leggi lo schermo" silence the speaker at once
// and bring the later tones back, while the game's tones keep their times; the choice is kept
// for the next visit, and a stored value that is not "off" leaves the sound on.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, heard, loudestSample, useSession } from './lib/page_session.mjs';
import { assertPlayedOnTimeline, titleTune } from './lib/timeline.mjs';

const session = useSession();

const switchLabel = (game) =>
  game.page.evaluate(() => document.getElementById('sound').textContent);

const now = (game) => game.page.evaluate(() => performance.now());

test('F2 and the switch silence the title tune at once and bring it back', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  assert.equal(await switchLabel(game), 'Suono: sì');
  await game.page.evaluate(() => { window.misteroAudio.capture = true; });
  await game.press('x');
  await game.page.waitForFunction(() => window.misteroTones().length >= 3);
  // Until the tune is heard: on a busy machine the sound's stream may start a while after the
  // game's first tones.
  await heard(game.page, 2000)
      .catch(() => assert.fail('the title tune was not heard in its first 2 s'));

  await game.press('F2');
  const mutedAt = await now(game);
  assert.equal(await switchLabel(game), 'Suono: no');
  await game.page.waitForTimeout(1200);
  // Read before the switch, so that no tone after it can fall inside the silence looked at.
  const backAt = await now(game);
  await game.page.click('#sound');
  assert.equal(await switchLabel(game), 'Suono: sì');
  await game.waitFor('Quanti giocatori [1-6]', 12000);
  const overAt = await now(game);

  assert.ok(await loudestSample(game.page, 0, mutedAt) > 0.1, 'the tune sounded before F2');
  // Room for the chunks already on their way from the audio thread on a busy machine.
  const muted = await loudestSample(game.page, mutedAt + 250, backAt);
  assert.ok(muted < 0.01, `a sample of ${muted} after F2`);
  assert.ok(await loudestSample(game.page, backAt + 700, overAt) > 0.1,
            'the tones after the switch did not sound');

  // The game's timeline knew nothing of it: every step at its time, none dropped (a stall of
  // the loaded page aside).
  assertPlayedOnTimeline(await game.tones(), titleTune);
  // F2 is no key of the game's, and the switch does not take the keyboard away from it.
  assert.deepEqual((await game.keys()).filter((k) => k.extended && k.code === 60), []);
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 2000);
  assert.deepEqual(game.errors, []);
});

test('the choice is kept for the next visit; a stored value not "off" is no choice', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.press('F2');
  assert.equal(await game.page.evaluate(() => localStorage.getItem('mistero.sound')), 'off');

  const reload = async () => {
    await game.page.reload();
    await game.page.waitForFunction(() => typeof window.misteroScreenText === 'function');
  };
  await reload();
  assert.equal(await switchLabel(game), 'Suono: no');
  // Silent from the start: the tune is played on the timeline, but no stream starts for it.
  await game.page.evaluate(() => { window.misteroAudio.capture = true; });
  await game.press('x');
  await game.page.waitForFunction(() => window.misteroTones().length >= 6);
  assert.equal(await game.page.evaluate(() => window.misteroAudio.streams.length), 0);

  for (const stored of ['OFF', 'no', '0', '', 'off '.repeat(1000)]) {
    await game.page.evaluate((v) => localStorage.setItem('mistero.sound', v), stored);
    await reload();
    assert.equal(await switchLabel(game), 'Suono: sì', `stored ${JSON.stringify(stored)}`);
  }
  assert.deepEqual(game.errors, []);
});
