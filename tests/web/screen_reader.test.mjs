// The page for a keyboard and a screen reader: Tab reaches the page's buttons, Enter and Space
// press them while every other key stays the game's, the focus is never on something hidden
// from the accessibility tree, and the live region says the title and the turns in words.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { useSession } from './lib/page_session.mjs';
import { devices, TouchPage } from './lib/touch.mjs';

const session = useSession();

// The node of the accessibility tree that has the focus: its role, its name, and whether the
// tree leaves it out.
async function focusedNode(game) {
  game.cdp ??= await game.context.newCDPSession(game.page);
  const {nodes} = await game.cdp.send('Accessibility.getFullAXTree');
  const node = nodes.find((n) => n.properties?.some((p) => p.name === 'focused' && p.value.value));
  return node && {role: node.role?.value, name: String(node.name?.value ?? ''),
                  ignored: node.ignored};
}

const focusedId = (game) => game.page.evaluate(() => document.activeElement?.id ?? '');
const soundLabel = (game) => game.page.evaluate(() => document.getElementById('sound').textContent);

test('Tab reaches the page\'s buttons, Enter and Space press them, the other keys are the game\'s',
     async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url, devices.desktop);
  await game.press('x');
  await game.waitFor('I S T E R O', 10000);
  // The focus starts on the input method's field, which has a name and is in the tree.
  assert.equal(await focusedId(game), 'ime');
  const start = await focusedNode(game);
  assert.ok(start && !start.ignored && start.name, `the focus at the start: ${JSON.stringify(start)}`);

  // Tab after Tab, within four, reaches the reading of the screen and the sound's switch.
  const reached = new Set();
  for (let i = 0; i < 4 && reached.size < 2; ++i) {
    await game.press('Tab');
    const id = await focusedId(game);
    if (id === 'read' || id === 'sound') reached.add(id);
    const node = await focusedNode(game);
    if (id) assert.ok(node && !node.ignored && node.name, `${id}: ${JSON.stringify(node)}`);
  }
  assert.deepEqual([...reached].sort(), ['read', 'sound']);

  // On each button its key presses it, and reaches no game; a game's key goes on to the game.
  const cases = [
    {button: 'read', key: 'Enter', told: 'Quanti giocatori [1-6]'},
    {button: 'read', key: 'Space', told: 'Mistero a Villa Arcenti'},
    {button: 'sound', key: 'Enter', sound: 'Suono: no'},
    {button: 'sound', key: 'Space', sound: 'Suono: sì'},
  ];
  await game.waitFor('Quanti giocatori [1-6]', 15000);
  for (const c of cases) {
    await game.page.focus(`#${c.button}`);
    await game.page.evaluate(() => { document.getElementById('speech').textContent = ''; });
    const keys = (await game.keys()).length;
    await game.press(c.key);
    if (c.told) {
      await game.page.waitForFunction((t) => document.getElementById('speech').textContent
          .includes(t), c.told, {timeout: 5000})
          .catch(() => assert.fail(`${c.key} on ${c.button} read nothing`));
    }
    if (c.sound) assert.equal(await soundLabel(game), c.sound, `${c.key} on ${c.button}`);
    assert.equal((await game.keys()).length, keys, `${c.key} on ${c.button} reached the game`);
    assert.equal(await focusedId(game), c.button, `${c.key} on ${c.button} took the focus away`);
  }
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);
  assert.equal(await focusedId(game), 'sound');

  assert.deepEqual(game.logged.filter((m) => /aria-hidden/.test(m)), []);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('the live region says the title in words and a turn without the villa\'s plan', async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url, devices.desktop);
  await game.press('x');
  await game.waitFor('Quanti giocatori [1-6]', 15000);
  await game.page.waitForFunction(() => window.misteroSaid.some((s) => s.includes('Grazie')),
                                  null, {timeout: 5000});
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);
  await game.press('a', 'b');
  await game.waitFor('Giocatore numero 1 inserisci il tuo codice segreto.');
  await game.press('a', 'b');
  await game.waitFor('Vuoi lasciare questa stanza ? [S-N]');
  await game.press('n');
  await game.waitFor('Premi un tasto per continuare.');
  await game.page.waitForFunction(() => window.misteroSaid.some((s) => s.includes('Premi un tasto')));
  await game.page.evaluate(() => document.getElementById('read').click());
  await game.page.waitForFunction(() => /^F1=Aiuto\n/.test(window.misteroSaid.at(-1)));

  const said = await game.said();
  assert.ok(said.some((s) => s.startsWith('Mistero a Villa Arcenti\nPC IBM VERSION 2.0')),
            JSON.stringify(said));
  assert.ok(said.some((s) => s.includes('Gioco scritto dalla squadra di Villa Arcenti.')),
            JSON.stringify(said));
  const plan = /Giardino|Serra|Garage|Piscina|Φ|_|I S T E R O/;
  assert.deepEqual(said.filter((s) => plan.test(s)), []);
  assert.match(said.at(-1), /\nPremi un tasto per continuare\.$/);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
