// The page on phones and tablets: the picture and the keys on every screen, an input method's
// text, a sound the system stopped. A whole game by taps is in touch_game.test.mjs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { GamePage, useSession } from './lib/page_session.mjs';
import { devices, TouchPage } from './lib/touch.mjs';

const session = useSession();

test('on every screen the whole picture shows at 4:3, beside or above keys of 44 px', async () => {
  const wrong = [];
  for (const [name, device] of Object.entries(devices)) {
    const game = await TouchPage.openOn(session.browser, session.server.url, device);
    await (device.touch ? game.tapPage() : game.press('x'));
    await game.waitFor('I S T E R O', 10000);
    const {width, height} = device.viewport;
    const problems = [];
    // Each page of keys in turn: the answers, the letters (the fullest), the digits.
    for (const turn of device.touch ? [null, 'Lettere', 'Numeri e altri tasti'] : [null]) {
      if (turn) await game.tap(turn);
      const place = await game.page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return {x: r.x, y: r.y, w: r.width, h: r.height,
                scroll: [document.scrollingElement.scrollWidth,
                         document.scrollingElement.scrollHeight]};
      });
      const keys = await game.shownKeys();
      const at = turn ?? 'the answers';
      if (place.x < -0.5 || place.y < -0.5 || place.x + place.w > width + 0.5 ||
          place.y + place.h > height + 0.5) {
        problems.push(`${at}: picture ${JSON.stringify(place)} off the screen`);
      }
      if (Math.abs(place.w / place.h - 4 / 3) > 0.01) problems.push(`picture ${place.w}x${place.h}`);
      if (place.scroll[0] > width || place.scroll[1] > height) problems.push(`${at}: the page scrolls`);
      if (device.touch !== keys.length > 0) problems.push(`${keys.length} keys shown`);
      // The picture as large as the keys leave room for: three quarters of the screen's
      // width or height at the least.
      if (Math.max(place.w / width, place.h / height) < 0.75) {
        problems.push(`a small picture, ${place.w}x${place.h}`);
      }
      for (const k of keys) {
        if (k.w < 44 || k.h < 44) problems.push(`${at}: key ${k.name} ${k.w}x${k.h}`);
        if (k.x < 0 || k.y < 0 || k.x + k.w > width + 0.5 || k.y + k.h > height + 0.5) {
          problems.push(`${at}: key ${k.name} off the screen`);
        }
        if (k.x < place.x + place.w - 0.5 && k.x + k.w > place.x + 0.5 &&
            k.y < place.y + place.h - 0.5 && k.y + k.h > place.y + 0.5) {
          problems.push(`${at}: key ${k.name} on the picture`);
        }
      }
    }
    // Turned the other way up, without a reload: the picture follows.
    if (device.touch) {
      await game.page.setViewportSize({width: height, height: width});
      await game.page.waitForTimeout(100);
      const turned = await game.page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const k = document.getElementById('keys').getBoundingClientRect();
        return {right: Math.max(r.right, k.right), bottom: Math.max(r.bottom, k.bottom),
                ratio: r.width / r.height, overlap: r.right > k.left + 0.5 && r.bottom > k.top + 0.5};
      });
      if (turned.right > height + 0.5 || turned.bottom > width + 0.5 || turned.overlap ||
          Math.abs(turned.ratio - 4 / 3) > 0.01) {
        problems.push(`turned: ${JSON.stringify(turned)}`);
      }
    }
    if (problems.length) wrong.push(`${name}: ${problems.join('; ')}`);
    await game.context.close();
  }
  assert.deepEqual(wrong, []);
});

test('an input method\'s text reaches the game once per character', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.press('x');
  await game.waitFor('I S T E R O', 10000);
  const cdp = await game.page.context().newCDPSession(game.page);
  const before = (await game.keys()).length;
  // A composition that ends in "é"; text inserted as an emoji keyboard or a soft keyboard
  // does; a key of an input method (keyCode 229) followed by its text.
  await cdp.send('Input.imeSetComposition', {text: 'e', selectionStart: 1, selectionEnd: 1});
  await cdp.send('Input.imeSetComposition', {text: 'é', selectionStart: 1, selectionEnd: 1});
  await cdp.send('Input.insertText', {text: 'é'});
  await cdp.send('Input.insertText', {text: 'k'});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'Unidentified', code: '',
                                            windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229});
  await cdp.send('Input.insertText', {text: 'wy'});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Unidentified', code: '',
                                            windowsVirtualKeyCode: 229});
  await game.page.waitForTimeout(100);
  assert.deepEqual((await game.keys()).slice(before).map((k) => k.code), [130, 107, 119, 121]);
  assert.equal(await game.page.evaluate(() => document.getElementById('ime').value), '');
  assert.deepEqual(game.errors, []);
  await game.close();
});

test('a sound the system stopped starts again at the next tap; back in view, the picture at once',
     async () => {
  const game = await TouchPage.openOn(session.browser, session.server.url, devices.tabletSideways);
  await game.tapPage();
  await game.waitFor('I S T E R O', 10000);
  await game.page.waitForFunction(() => window.misteroAudio.state() === 'running');
  // The system stops the sound during the title tune; the game's timeline goes on.
  await game.page.evaluate(() => window.misteroAudio.interrupt());
  const tones = (await game.tones()).length;
  // The next step of the tune, up to one note of 600 ms away (more on a busy machine).
  await game.page.waitForFunction((n) => window.misteroTones().length > n, tones, {timeout: 5000})
      .catch(() => assert.fail('the tune waited on the sound'));
  assert.equal(await game.page.evaluate(() => window.misteroAudio.state()), 'suspended');
  await game.tap('Numeri e altri tasti');
  await game.page.waitForFunction(() => window.misteroAudio.state() === 'running');

  // A picture wiped while hidden is painted whole as soon as the page shows again, before
  // any frame.
  await game.waitFor('Quanti giocatori [1-6]', 15000);
  const painted = await game.page.evaluate(() => {
    const c = document.getElementById('screen'), g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, c.width, c.height);
    document.dispatchEvent(new Event('visibilitychange'));
    const p = g.getImageData(0, 0, c.width, c.height).data;
    let white = 0;
    for (let i = 0; i < p.length; i += 4) white += p[i] === 255 && p[i + 1] === 255 ? 1 : 0;
    return white / (p.length / 4);
  });
  assert.ok(painted < 0.05, `${(painted * 100).toFixed(1)} % of the picture left white`);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
