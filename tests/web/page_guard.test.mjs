// What the page keeps and takes: the page that ships has no test hooks and no record of the
// keys; it plays under a strict Content-Security-Policy and says so on the page when a policy
// forbids its WebAssembly; events made by scripts are no keys; a huge screen gets a canvas
// the browser can hold.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { GamePage, pictureBecomes, serve, shippedDir, singleFile, useSession }
  from './lib/page_session.mjs';
import { TouchPage } from './lib/touch.mjs';

const session = useSession();

// The policy the site needs, as docs/web.md gives it.
const policy = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; " +
    "img-src 'self' data:; style-src 'self'; manifest-src 'self'; worker-src 'self'";

// The names of the test hooks; none of them may be in what ships.
const hooks = ['misteroKeys', 'misteroTones', 'misteroScreenText', 'MisteroTest'];

// The shipped site under this policy, until its program is ready or its line says why not.
async function openShipped(csp) {
  const server = await serve(shippedDir, {'Content-Security-Policy': csp});
  const page = await session.browser.newPage({viewport: {width: 720, height: 540}});
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(server.url);
  return {server, game: new GamePage(page, errors, [])};
}

test('the page that ships has no test hooks, keeps no key and plays under the policy',
     async () => {
  for (const file of [path.join(shippedDir, 'mistero.js'), singleFile]) {
    const text = fs.readFileSync(file, 'utf8');
    assert.deepEqual(hooks.filter((h) => text.includes(h)), [], file);
  }
  const {server, game} = await openShipped(policy);
  try {
    await game.page.waitForFunction(() => performance.getEntriesByName('mistero-ready').length);
    // A key and a tap that a script made start no game.
    await game.page.evaluate(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'x', code: 'KeyX'}));
      document.body.dispatchEvent(new PointerEvent('pointerup', {bubbles: true}));
    });
    await game.page.waitForTimeout(300);
    assert.deepEqual(await game.line(), {text: 'Premi un tasto per iniziare', alone: true});
    await game.press('x', '1', 'a', 'b', 'a', 'b', 'F1');
    assert.equal(await pictureBecomes(game), null, 'help page 1');
    assert.deepEqual(await game.page.evaluate((names) => ({
      hooks: names.filter((h) => h in window),
      // No list of the page's holds more than a place's two numbers after a code typed twice.
      lists: Object.entries({MisteroPage, MisteroTouch, MisteroAudio, MisteroKept})
          .flatMap(([name, part]) => Object.entries(part)
              .filter(([, v]) => Array.isArray(v) && v.length > 2).map(([k]) => name + '.' + k)),
    }), hooks), {hooks: [], lists: []});
    // The sound in its worklet, loaded under the policy too.
    assert.equal(await game.page.evaluate(() => window.misteroAudio.route()), 'worklet');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
    server.close();
  }
});

test('a policy that forbids the program\'s WebAssembly is said on the page', async () => {
  const {server, game} = await openShipped("default-src 'none'; script-src 'self'; " +
                                           "connect-src 'self'; style-src 'self'");
  try {
    await game.page.waitForFunction(() => /^Il gioco non può partire: .*WebAssembly/.test(
        document.getElementById('line').textContent), null, {timeout: 15000});
    assert.equal((await game.line()).alone, true);
  } finally {
    await game.close();
    server.close();
  }
});

test('the log of the tests\' build starts again with each game', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.breakAtTitle();
  await game.press('Enter', '2');
  await game.waitFor('I S T E R O', 10000);
  assert.deepEqual(await game.keys(), [{extended: 0, code: 13}, {extended: 0, code: 50}]);
  await game.close();
});

test('events a script makes are no keys, on the keyboard, the touch keys or the text field',
     async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url,
                                      {viewport: {width: 844, height: 390}, touch: true});
  const forge = () => game.page.evaluate(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', {key: 'x', code: 'KeyX', bubbles: true}));
    const at = {bubbles: true, clientX: 100, clientY: 100, pointerType: 'touch'};
    document.body.dispatchEvent(new PointerEvent('pointerdown', at));
    document.body.dispatchEvent(new PointerEvent('pointerup', at));
    for (const b of document.querySelectorAll('#keys button')) {
      b.dispatchEvent(new PointerEvent('pointerdown', at));
      b.click();
    }
    const ime = document.getElementById('ime');
    ime.value = '1';
    ime.dispatchEvent(new InputEvent('input', {data: '1', inputType: 'insertText'}));
    ime.dispatchEvent(new CompositionEvent('compositionend', {data: '1'}));
  });
  await forge();
  await game.page.waitForTimeout(300);
  assert.deepEqual(await game.line(), {text: 'Premi un tasto per iniziare', alone: true});
  assert.deepEqual(await game.keys(), []);

  // Within a game, with its keys shown, as well: only the tap that started it is there.
  await game.tapPage();
  await game.waitFor('Quanti giocatori [1-6]', 12000);
  await forge();
  await game.page.waitForTimeout(300);
  assert.deepEqual(await game.keys(), [{extended: 0, code: 13}]);
  assert.match(await game.screen(), /Quanti giocatori \[1-6\]/);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test('on a screen of 24000 device pixels a side the canvas stays within 4096 and shows the game',
     async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url,
                                      {viewport: {width: 8000, height: 8000}, touch: false,
                                       scale: 3});
  await game.press('x', '1', 'a', 'b', 'a', 'b', 'F1');
  await game.waitFor('- OPZIONE D` AIUTO (Tasto F1) -', 15000);
  const shown = await game.page.evaluate(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    return {width: c.width, height: c.height, box: [r.x, r.y, r.width, r.height]};
  });
  // Magnified by whole pixels as far as that allows; the page scales it on to 8000x6000.
  assert.deepEqual(shown, {width: 3600, height: 4000, box: [0, 1000, 8000, 6000]});
  assert.equal(await pictureBecomes(game), null, 'help page 1');
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
