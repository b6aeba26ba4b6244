// A one-player game in the page, played with real key events from the first key to the false
// accusation's end and on into a new game; what only the page shows is checked on the way.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { differenceFromHelpPicture, GamePage, pageDir, useSession } from './lib/page_session.mjs';
import { assertPlayedOnTimeline } from './lib/timeline.mjs';

const session = useSession();

test('a one-player game from the first key to the false accusation, then a new game', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  assert.deepEqual(await game.line(), {text: 'Premi un tasto per iniziare', alone: true});
  // Once loaded the page needs nothing more, and sends nothing anywhere.
  await game.page.context().setOffline(true);

  // The first key only starts the game; the player count typed during the title tune waits.
  await game.press('x', '1');
  await game.waitFor('I S T E R O     A      █   I L L A', 10000);
  assert.deepEqual(await game.line(), {text: '', alone: false});
  assert.equal((await game.tones())[0]?.hz, 440, 'the title tune starts at the first key');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);

  await game.press('a', 'b');
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.');

  // A wrong code: its two tones, one after the other with no gap, then silence. Counted from
  // before the code, which sounds nothing, so that a busy machine's late look misses no tone.
  const before = (await game.tones()).length;
  await game.press('x', 'y');
  await game.waitFor('CODICE ERRATO RIPETERE');
  await game.page.waitForFunction(() => !window.misteroScreenText().includes('CODICE ERRATO'));
  const signal = (await game.tones()).slice(before);
  assert.deepEqual(signal.map((t) => t.hz), [500, 300, 0]);
  assertPlayedOnTimeline(signal, [[500, 230], [300, 230]]);

  await game.press('a', 'b');
  await game.waitFor('Vuoi lasciare questa stanza ? [S-N]');
  assert.match(await game.screen(), /F1=Aiuto/);

  // F1 reaches the game, not the browser; Escape leaves the help where it was.
  await game.page.evaluate(() => window.addEventListener('keydown', (e) => {
    window.lastKeyPrevented = e.defaultPrevented;
  }));
  await game.press('F1');
  await game.waitFor('- OPZIONE D` AIUTO (Tasto F1) -');
  assert.equal(await game.page.evaluate(() => window.lastKeyPrevented), true);
  assert.equal(await differenceFromHelpPicture(game), null, 'help page 1 on the canvas');
  await game.press('Escape');
  await game.waitFor('Vuoi lasciare questa stanza ? [S-N]');
  assert.doesNotMatch(await game.screen(), /OPZIONE D` AIUTO/);

  await game.press('n');
  await game.waitFor('Premi un tasto per continuare.');
  await game.press('x');
  await game.waitFor('Scegli l`opzione');
  // The only player accuses falsely: the victim is never number 10.
  await game.press('7', '1', '0', 'Enter', '1', 'Enter', '1', 'Enter', '1', 'Enter');
  await game.waitFor('Nessun giocatore ha risolto il caso.', 30000);
  assert.match(await game.screen(), /La soluzione esatta :\n\n {22}VITTIMA {3}: \S/);

  // The last screen stays, with our line below it; Enter alone starts a new game.
  await game.waitForLine('Premi Invio per una nuova partita');
  const place = await game.page.evaluate(() => ({
    picture: document.getElementById('screen').getBoundingClientRect().bottom,
    line: document.getElementById('line').getBoundingClientRect().top,
    visible: getComputedStyle(document.getElementById('screen')).visibility,
  }));
  assert.equal(place.visible, 'visible');
  assert.ok(place.line >= place.picture - 0.5, `the line at ${place.line}, above ${place.picture}`);
  await game.press('x');
  await game.page.waitForTimeout(300);
  assert.match(await game.screen(), /Nessun giocatore ha risolto il caso\./);
  await game.press('Enter');
  await game.waitFor('I S T E R O', 10000);
  assert.deepEqual(await game.line(), {text: '', alone: false});
  assert.deepEqual(game.errors, []);
  // Nothing but the site's own files, all of them loaded before the network went away.
  const site = new Set(['/', ...fs.readdirSync(pageDir).map((f) => `/${f}`)]);
  assert.deepEqual(game.requests.filter((u) => !site.has(new URL(u).pathname)), []);
});
