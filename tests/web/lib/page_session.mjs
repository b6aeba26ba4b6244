// Shared by the page's tests: the tests' build of the site (build-web/test-site/, the page
// with the hooks the tests read) or the site that ships (build-web/site/) served on a free local
// port by python3's static server, the page in headless Chromium through playwright-core.
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '../../..');
// The web build, as make web leaves it: the tests' site, the site that ships, its single file.
export const webBuild = process.env.MISTERO_WEB_BUILD ?? path.join(sourceDir, 'build-web');
export const pageDir = path.join(webBuild, 'test-site');
export const shippedDir = path.join(webBuild, 'site');
export const singleFile = path.join(webBuild, 'mistero.html');
// The native helper that draws a screen with the pixel renderer; with no keys, help page 1 of
// a one-player game.
export const helpPicture =
    process.env.MISTERO_SCREEN_PICTURE ?? path.join(sourceDir, 'build/tests/e2e/screen_picture');

// The folder on a static server of its own, each answer with these headers ({name: value}):
// {url, close}, once the server has said its port. Both of its pipes are read as long as it
// lives: with one closed its next write fails and it ends, and one never read fills up with
// its log of requests and stalls it.
export function serve(dir = pageDir, headers = {}) {
  const server = spawn('python3', ['-u', path.join(here, 'static_server.py'), dir,
                                   ...Object.entries(headers).map(([k, v]) => `${k}: ${v}`)],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  let out = '', err = '';
  server.stdout.setEncoding('utf8');
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', (chunk) => { err = (err + chunk).slice(-4000); });
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const port = /port (\d+)\n/.exec(out);
      if (port) resolve({url: `http://127.0.0.1:${port[1]}/`, close: () => server.kill()});
    });
    server.on('error', reject);
    server.on('exit', (status) => {
      reject(new Error(`the static server ended (${status}) before its port: ${out}${err}`));
    });
  });
}

// Headless Chromium: Debian's, or the one CHROMIUM names.
export function launch() {
  return chromium.launch({executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium'});
}

// The page served and a browser launched for the tests of one file, both ended after them:
// {server, browser}, filled in before the first test runs.
export function useSession() {
  const session = {};
  before(async () => {
    session.server = await serve();
    session.browser = await launch();
  });
  after(async () => {
    await session.browser?.close();
    session.server?.close();
  });
  return session;
}

// A page of the game in a viewport of the given size (CSS pixels, one device pixel each):
// 720x540 shows the picture at scale 1.
export class GamePage {
  static async open(browser, url, viewport = {width: 720, height: 540}) {
    const page = await browser.newPage({viewport, deviceScaleFactor: 1});
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const requests = [];
    page.on('request', (r) => requests.push(r.url()));
    await page.goto(url);
    await page.waitForFunction(() => typeof window.misteroScreenText === 'function');
    return new GamePage(page, errors, requests);
  }

  constructor(page, errors, requests) {
    this.page = page;
    this.errors = errors;  // the page's uncaught errors
    this.requests = requests;  // every address the page asked for
  }

  screen() {
    return this.page.evaluate(() => window.misteroScreenText());
  }

  // The line of our own, and whether it stands alone with the picture hidden.
  line() {
    return this.page.evaluate(() => ({
      text: document.getElementById('line').textContent,
      alone: getComputedStyle(document.getElementById('screen')).visibility === 'hidden',
    }));
  }

  // Until the screen shows the text; the screen is in the error when it does not.
  async waitFor(text, timeout = 15000) {
    try {
      await this.page.waitForFunction((t) => window.misteroScreenText().includes(t), text,
                                      {timeout, polling: 50});
    } catch (e) {
      throw new Error(`"${text}" did not appear; the screen:\n${await this.screen()}`);
    }
  }

  async waitForLine(text, timeout = 15000) {
    await this.page.waitForFunction(
        (t) => document.getElementById('line').textContent === t, text, {timeout, polling: 50});
  }

  // A game started and broken with Ctrl+C at its title: the page's line waits for Enter to
  // start a new one.
  async breakAtTitle() {
    await this.press('x');
    await this.waitFor('I S T E R O', 10000);
    await this.press('Control+c');
    await this.waitForLine('Partita interrotta con Ctrl+C.\nPremi Invio per una nuova partita');
  }

  // Real key events, one after another, as playwright names the keys ("a", "F1", "Alt+h").
  async press(...keys) {
    for (const key of keys) await this.page.keyboard.press(key);
  }

  // A key of another layout, which playwright's keyboard lacks: a trusted keydown and keyup
  // straight through the browser's input, as an Italian keyboard sends "è" from [.
  async pressLayoutKey(key, code) {
    this.cdp ??= await this.page.context().newCDPSession(this.page);
    await this.cdp.send('Input.dispatchKeyEvent', {type: 'keyDown', key, code, text: key});
    await this.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code});
  }

  tones() {
    return this.page.evaluate(() => window.misteroTones());
  }

  keys() {
    return this.page.evaluate(() => window.misteroKeys());
  }

  // The visible canvas: its size and its RGBA pixels.
  async canvas() {
    const {width, height, data} = await this.page.evaluate(() => {
      const c = document.getElementById('screen');
      const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let text = '';
      for (let i = 0; i < pixels.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      }
      return {width: c.width, height: c.height, data: btoa(text)};
    });
    return {width, height, data: Buffer.from(data, 'base64')};
  }

  close() {
    return this.page.close();
  }
}

// The page's own thread held busy for busy ms of every period ms from now on; none for 0.
export function keepBusy(page, busy, period) {
  return page.evaluate(([busy, period]) => {
    if (!busy) return;
    setInterval(() => {
      const t = performance.now();
      while (performance.now() - t < busy) {}
    }, period);
  }, [busy, period]);
}

// The loudest sample the page's speaker sent (window.misteroAudio.capture set before the
// sound), in the chunks whose callbacks came between the two moments (performance.now()).
export function loudestSample(page, from = -Infinity, to = Infinity) {
  return page.evaluate(([from, to]) => {
    let most = 0;
    for (const s of window.misteroAudio.streams) {
      s.chunks.forEach((chunk, k) => {
        if (s.times[k] > from && s.times[k] < to) {
          for (const x of chunk) most = Math.max(most, Math.abs(x));
        }
      });
    }
    return most;
  }, [from, to]);
}

// Until a captured sample is loud: the sound is heard, not only scheduled.
export function heard(page, timeout) {
  return page.waitForFunction(() => window.misteroAudio.streams.some(
      (s) => s.chunks.some((chunk) => chunk.some((x) => Math.abs(x) > 0.1))), null, {timeout});
}

// Waits until the page's next frames are painted.
export async function painted(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// The pixel renderer's picture (720x400, RGB) of a one-player game given these keys (named
// as screen_picture names them; none: help page 1), drawn natively by screen_picture with the
// cursor in its shown phase.
export function rendererPicture(keys = []) {
  const ppm = execFileSync(helpPicture, ['--cursor', ...keys]);
  const header = /^P6\s+720\s+400\s+255\s/.exec(ppm.toString('latin1', 0, 20));
  if (!header) throw new Error('screen_picture wrote no 720x400 picture');
  return ppm.subarray(header[0].length);
}

// The picture the page shows: the canvas, and over it the cursor's box in its colour when it
// shows (whichever its blink phase), both in the canvas's pixels.
export async function shownPicture(game) {
  await painted(game.page);
  const canvas = await game.canvas();
  const cursor = await game.page.evaluate(() => {
    const c = document.getElementById('cursor');
    if (c.hidden) return null;
    const view = document.getElementById('screen'), v = view.getBoundingClientRect();
    const r = c.getBoundingClientRect(), sx = view.width / v.width, sy = view.height / v.height;
    return {x: (r.x - v.x) * sx, y: (r.y - v.y) * sy, w: r.width * sx, h: r.height * sy,
            colour: getComputedStyle(c).backgroundColor};
  });
  if (cursor) {
    const rgb = /^rgb\((\d+), (\d+), (\d+)\)$/.exec(cursor.colour).slice(1).map(Number);
    for (let y = Math.round(cursor.y); y < Math.round(cursor.y + cursor.h); ++y) {
      for (let x = Math.round(cursor.x); x < Math.round(cursor.x + cursor.w); ++x) {
        canvas.data.set(rgb, (y * canvas.width + x) * 4);
      }
    }
  }
  return canvas;
}

// Where the page's picture differs from the renderer's after these keys, the renderer's
// magnified by whole pixels to the canvas's size; null when they agree pixel for pixel.
export async function differenceFromPicture(game, keys = []) {
  const shown = await shownPicture(game);
  const image = rendererPicture(keys);
  const sx = shown.width / 720, sy = shown.height / 400;
  if (!Number.isInteger(sx) || !Number.isInteger(sy)) {
    return `the canvas is ${shown.width}x${shown.height}, no whole multiple of 720x400`;
  }
  let wrong = 0, first = null;
  for (let y = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x) {
      const c = (y * shown.width + x) * 4;
      const r = (Math.floor(y / sy) * 720 + Math.floor(x / sx)) * 3;
      if (shown.data.compare(image, r, r + 3, c, c + 3) !== 0 || shown.data[c + 3] !== 255) {
        first ??= {x, y, canvas: [...shown.data.subarray(c, c + 4)],
                   renderer: [...image.subarray(r, r + 3)]};
        ++wrong;
      }
    }
  }
  return wrong ? `${wrong} pixels differ, the first ${JSON.stringify(first)}` : null;
}

// The same for help page 1.
export const differenceFromHelpPicture = (game) => differenceFromPicture(game);

// Until the page's picture is the renderer's after these keys: null, or the last difference.
export async function pictureBecomes(game, keys = [], timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const difference = await differenceFromPicture(game, keys);
    if (difference === null || Date.now() > end) return difference;
    await game.page.waitForTimeout(200);
  }
}
