// A whole game on a phone, played by taps: its secret code leaves no trace, the live region
// tells each screen, and leaving the page by mistake asks first.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { useSession } from './lib/page_session.mjs';
import { devices, TouchPage } from './lib/touch.mjs';

const session = useSession();

test('a whole game by taps, its code secret, its screens told by the live region', async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url, devices.phoneUpright);
  assert.deepEqual(await game.line(), {text: 'Premi un tasto per iniziare', alone: true});
  assert.equal((await game.shownKeys()).length, 0, 'no keys on the opening line');

  // A tap starts the game and its sound; the count is offered first, during the tune.
  await game.tapPage();
  await game.waitFor('I S T E R O     A      █   I L L A', 10000);
  assert.equal((await game.tones())[0]?.hz, 440, 'the title tune starts at the tap');
  assert.deepEqual((await game.shownKeys()).map((k) => k.label),
                   ['1', '2', '3', '4', '5', '6', 'ABC', '123']);
  await game.tap('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);

  // The code is typed on the letters, with nothing to show for it.
  const keysBefore = (await game.keys()).length;
  await game.tap('Q', 'Z');
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.');
  await game.tap('Q', 'Z');
  await game.waitFor('Vuoi lasciare questa stanza ? [S-N]');
  assert.equal((await game.keys()).length, keysBefore, 'the code keys were logged');
  assert.deepEqual((await game.shownKeys()).map((k) => k.label),
                   ['S Sì', 'N No', 'Aiuto F1', 'ABC', '123']);

  // Aiuto (F1) on the keys opens the help; Esci (Esc), a page away, leaves it.
  await game.tap('Aiuto');
  await game.waitFor('- OPZIONE D` AIUTO (Tasto F1) -');
  await game.tap('Esci');
  await game.page.waitForFunction(() => !window.misteroScreenText().includes('OPZIONE D` AIUTO'));
  assert.match(await game.screen(), /Vuoi lasciare questa stanza \? \[S-N\]/);
  await game.tap('No');
  await game.waitFor('Premi un tasto per continuare.');
  await game.tap('Invio');
  await game.waitFor('Scegli l`opzione');
  // The menu's digits carry a word of their option's.
  assert.deepEqual((await game.shownKeys()).map((k) => [k.label, k.name]), [
    ['1 Fermo', 'Fermo'], ['2 Prendi', 'Prendi'], ['3 Lasci', 'Lasci'],
    ['4 Nascondi', 'Nascondi'], ['5 Cerca', 'Cerca'], ['6 Deruba', 'Deruba'],
    ['7 Accusa', 'Accusa'], ['Aiuto F1', 'Aiuto'], ['ABC', 'Lettere'],
    ['123', 'Numeri e altri tasti'],
  ]);

  // A take: the objects in view, or none.
  await game.tap('Prendi');
  await game.waitFor('- Prendi un oggetto nella stanza -');
  if (!(await game.screen()).includes('Non c`è niente da prendere')) {
    await game.tap('0', 'Invio');  // nothing taken ends the turn
  } else {
    await game.waitFor('Premi un tasto per continuare.');
    await game.tap('Invio');
  }
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.', 15000);
  await game.tap('Q', 'Z');
  await game.waitFor('Vuoi lasciare questa stanza ? [S-N]');
  await game.tap('No');
  await game.waitFor('Premi un tasto per continuare.');
  await game.tap('Invio');
  await game.waitFor('Scegli l`opzione');

  // Leaving the page while a game runs asks first.
  const asked = new Promise((resolve) => game.page.once('dialog', async (d) => {
    resolve(d.type());
    await d.dismiss();
  }));
  game.page.reload().catch(() => {});
  assert.equal(await asked, 'beforeunload');
  assert.match(await game.screen(), /Scegli l`opzione/);

  // The only player accuses falsely: the victim is never number 10.
  await game.tap('Accusa', '1', '0', 'Invio', '1', 'Invio', '1', 'Invio', '1', 'Invio');
  await game.waitFor('Nessun giocatore ha risolto il caso.', 30000);
  assert.match(await game.screen(), /La soluzione esatta :\n\n {22}VITTIMA {3}: \S/);
  await game.waitForLine('Premi Invio per una nuova partita');
  assert.deepEqual((await game.shownKeys()).map((k) => k.label), ['Nuova partita']);
  await game.tapPage();
  await game.page.waitForTimeout(200);
  assert.match(await game.screen(), /Nessun giocatore ha risolto il caso\./, 'a stray tap');

  // What the live region told: each screen's news, never a key of the code.
  const said = await game.said();
  for (const text of ['INSERIMENTO CODICI SEGRETI', 'Giocatore numero 1 inserisci il tuo codice segreto.',
                      'Vuoi lasciare questa stanza ? [S-N]', 'Ok, non ti muovi.',
                      'Prendi un oggetto nella stanza', 'Nessun giocatore ha risolto il caso.',
                      'Premi Invio per una nuova partita']) {
    assert.ok(said.some((s) => s.includes(text)), `"${text}" was not told: ${JSON.stringify(said)}`);
  }
  assert.ok(!said.some((s) => /^\s*[QZqz]\s*$/.test(s) || /QZ|qz/.test(s)), JSON.stringify(said));
  const codeSaid = said.indexOf(said.find((s) => s.includes('inserisci il tuo codice segreto')));
  assert.ok(!said[codeSaid + 1]?.startsWith('Giocatore'), 'the prompt was told twice');

  // No trace of the code anywhere the page keeps or shows things.
  const kept = await game.page.evaluate(async () => JSON.stringify({
    local: Object.entries(localStorage), session: Object.entries(sessionStorage),
    cookies: document.cookie, url: location.href,
    databases: indexedDB.databases ? await indexedDB.databases() : [],
  }));
  assert.doesNotMatch(kept, /QZ|qz/, kept);
  assert.ok(!game.logged.some((m) => /QZ|qz/.test(m)), JSON.stringify(game.logged));
  const tree = await game.accessibleTexts();
  assert.ok(!tree.some((n) => /QZ|qz/.test(n.name + n.value)), 'the code in the accessibility tree');
  const status = tree.find((n) => n.role === 'status');
  assert.ok(status, 'a live region in the accessibility tree');

  // The whole screen, read on request.
  await game.page.evaluate(() => document.getElementById('read').click());
  await game.page.waitForFunction(() => /La soluzione esatta :\nVITTIMA : \S/.test(
      document.getElementById('speech').textContent));

  // The new game is one key away, here pressed as a screen reader does, by a click alone (made
  // by the test in the reader's stead, which the tests' build takes from a test).
  await game.page.evaluate(() => {
    const click = new MouseEvent('click', {bubbles: true});
    click.fromTest = true;
    document.querySelector('#keys button[aria-label="Nuova partita"]').dispatchEvent(click);
  });
  await game.waitFor('I S T E R O', 10000);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
