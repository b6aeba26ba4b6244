// The page on emulated phones and tablets: every control a finger presses is 44 CSS px each
// way at the least, and a phone held upright shows a hint to turn it that hides nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { devices as known } from 'playwright-core';

import { useSession } from './lib/page_session.mjs';
import { devices, TouchPage } from './lib/touch.mjs';

const session = useSession();

// A device of playwright's list as the touch pages take it.
const emulated = (name) => {
  const d = known[name];
  return {viewport: d.viewport, touch: d.hasTouch, scale: d.deviceScaleFactor};
};

// The boxes of the page's own controls: the sound's switch, and "Leggi lo schermo" while it
// has the focus (a screen reader's finger finds it there).
async function controls(game) {
  await game.page.focus('#read');
  const boxes = await game.page.evaluate(() => ['sound', 'read'].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return {name: id, x: r.x, y: r.y, w: r.width, h: r.height};
  }));
  await game.page.evaluate(() => document.getElementById('read').blur());
  return boxes;
}

test('every control a finger presses is 44 px or more, on phones and a tablet both ways up',
     async () => {
  const wrong = [];
  for (const name of ['Pixel 7', 'iPhone 13', 'Galaxy Tab S4']) {
    const device = emulated(name);
    const game = await TouchPage.openOn(session.browser, session.server.url, device);
    await game.tapPage();
    await game.waitFor('I S T E R O', 10000);
    const {width, height} = device.viewport;
    for (const [way, size] of [['upright', {width, height}], ['sideways', {width: height, height: width}]]) {
      await game.page.setViewportSize(size);
      for (const turn of [null, 'Lettere', 'Numeri e altri tasti', 'Risposte']) {
        if (turn) await game.tap(turn);
        for (const box of [...await game.shownKeys(), ...await controls(game)]) {
          if (box.w < 44 || box.h < 44) {
            wrong.push(`${name} ${way}, ${turn ?? 'answers'}: ${box.name} ${box.w}x${box.h}`);
          }
        }
      }
    }
    await game.context.close();
  }
  assert.deepEqual(wrong, []);
});

// Whether two boxes overlap.
const overlap = (a, b) => a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5 &&
                          a.y < b.y + b.h - 0.5 && b.y < a.y + a.h - 0.5;

// The hint to turn the phone, when shown: its box, and what it would cover.
async function turnHint(game) {
  const hint = await game.page.evaluate(() => {
    const t = document.getElementById('turn');
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height};
    };
    return t.getClientRects().length ?
        {text: t.textContent, box: box(t), picture: box(document.getElementById('screen')),
         bottom: innerHeight} :
        null;
  });
  if (!hint) return null;
  const covered = (await game.shownKeys()).filter((k) => overlap(k, hint.box)).map((k) => k.name);
  if (overlap(hint.picture, hint.box)) covered.push('the picture');
  return {text: hint.text, covered, inside: hint.box.y + hint.box.h <= hint.bottom + 0.5};
}

test('a phone held upright says to turn it, below the keys, until it is turned', async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url, devices.phoneUpright);
  const {width, height} = devices.phoneUpright.viewport;
  await game.tapPage();
  await game.waitFor('I S T E R O', 10000);
  const shown = {text: 'Gira il telefono per uno schermo più grande', covered: [], inside: true};
  // On every page of keys, the fullest among them, it covers nothing.
  for (const turn of [null, 'Lettere', 'Numeri e altri tasti', 'Risposte']) {
    if (turn) await game.tap(turn);
    assert.deepEqual(await turnHint(game), shown, turn ?? 'the answers');
  }
  await game.page.setViewportSize({width: height, height: width});
  await game.page.waitForFunction(() => document.getElementById('turn').hidden);
  assert.equal(await turnHint(game), null, 'sideways');
  await game.page.setViewportSize({width, height});
  await game.page.waitForFunction(() => !document.getElementById('turn').hidden);
  assert.deepEqual(await turnHint(game), shown, 'upright again');
  // Play goes on under it, and the live region never says it.
  await game.tap('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);
  assert.deepEqual((await game.said()).filter((s) => s.includes('Gira il telefono')), []);
  await game.context.close();

  // A tablet upright has a picture large enough: no hint.
  const tablet = await TouchPage.openOn(session.browser, session.server.url, devices.tabletUpright);
  await tablet.tapPage();
  await tablet.waitFor('I S T E R O', 10000);
  assert.equal(await turnHint(tablet), null, 'a tablet upright');
  await tablet.context.close();
});
