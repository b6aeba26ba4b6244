// A game interrupted in the page, by a reload or by Ctrl+C, is offered again at the next
// start from the copy in the page's storage, and taken up with new codes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, useSession } from './lib/page_session.mjs';

const session = useSession();

test('a reload, then Ctrl+C: the game is offered again and taken up, or set aside', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.press('x', '1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);
  await game.press('a', 'b');
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.');
  const kept = await game.page.evaluate(() => localStorage.getItem('mistero.interrupted'));
  assert.ok(kept && kept.length < 2800, `the copy: ${kept?.length} characters`);

  // Leaving asks first; once agreed, the next start offers the game.
  game.page.once('dialog', (d) => d.accept());
  await game.page.reload();
  await game.page.waitForFunction(() => typeof window.misteroScreenText === 'function');
  await game.press('x');
  await game.waitFor('- PARTITA INTERROTTA -', 10000);
  await game.waitFor('1 giocatore, turno 1, giocatore numero 1.');
  await game.press('s');
  await game.waitFor('INSERIMENTO CODICI SEGRETI');
  await game.press('c', 'd');
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.');
  await game.press('c', 'd');
  await game.waitFor('Vuoi lasciare questa stanza ? [S-N]');

  // Ctrl+C, then Enter: offered again; turned down, it is kept aside and a new game starts.
  await game.press('Control+c');
  await game.waitForLine('Partita interrotta con Ctrl+C.\nPremi Invio per una nuova partita');
  await game.press('Enter');
  await game.waitFor('- PARTITA INTERROTTA -', 10000);
  await game.press('n');
  await game.waitFor('I S T E R O', 10000);
  const stored = await game.page.evaluate(() => Object.keys(localStorage).sort());
  assert.deepEqual(stored, ['mistero.interrupted.previous']);
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a copy that fails its checks is set aside and a new game starts', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.page.evaluate(() => localStorage.setItem('mistero.interrupted', 'bm90IGEgZ2FtZQ=='));
  await game.press('x');
  await game.waitFor('I S T E R O', 10000);
  assert.deepEqual(await game.page.evaluate(() => Object.keys(localStorage)),
                   ['mistero.interrupted.bad']);
  await game.close();
});
