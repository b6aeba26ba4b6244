// What the page costs, measured in headless Chromium: the files' sizes, the first frame, the
// work done at a key prompt, key and tap to painted frame, and every tune's length in the audio graph
// against the game's timeline. Usage: node tests/web/bench.mjs [--keys N]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { GamePage, launch, pageDir, serve } from './lib/page_session.mjs';
import { devices, TouchPage } from './lib/touch.mjs';

const keyCount = Number(process.argv[process.argv.indexOf('--keys') + 1]) || 200;
const figures = [];
const report = (name, value) => {
  figures.push([name, value]);
  console.log(`${name}: ${value}`);
};
const ms = (x) => `${x.toFixed(2)} ms`;
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1,
                                                                      Math.floor(xs.length * p))];

// The site's files, every one a browser may load.
let raw = 0, gz = 0, br = 0;
for (const name of fs.readdirSync(pageDir).sort()) {
  const bytes = fs.readFileSync(path.join(pageDir, name));
  raw += bytes.length;
  gz += zlib.gzipSync(bytes, {level: 9}).length;
  br += zlib.brotliCompressSync(bytes).length;
  report(`size of ${name}`, `${bytes.length} bytes`);
}
report('size of the site in all', `${(raw / 1024).toFixed(1)} KiB, gzip ${(gz / 1024).toFixed(1)} KiB, ` +
       `brotli ${(br / 1024).toFixed(1)} KiB`);

const server = await serve();
const browser = await launch();
try {
  // Loading: the first paint (our opening line) and the program ready for the first key.
  const paints = [], ready = [];
  for (let i = 0; i < 5; ++i) {
    const game = await GamePage.open(browser, server.url);
    const t = await game.page.evaluate(() => ({
      paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
      ready: performance.getEntriesByName('mistero-ready')[0]?.startTime,
    }));
    paints.push(t.paint);
    ready.push(t.ready);
    await game.close();
  }
  report('first frame after the start of loading (median of 5)', ms(percentile(paints, 0.5)));
  report('program ready for the first key (median of 5)', ms(percentile(ready, 0.5)));

  const game = await GamePage.open(browser, server.url);
  const page = game.page;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.evaluate(() => {
    window.misteroAudio.capture = true;
    // The moment each key's frame is on the screen: a message posted in the frame's
    // animation callbacks is handled once that frame has been painted.
    window.keyFrames = [];
    window.keyDrawn = [];
    window.keyHandled = [];
    // The capture phase comes before the page's own handler, the bubbling phase after it.
    let handling = 0;
    window.addEventListener('keydown', () => { handling = performance.now(); }, true);
    window.addEventListener('keydown', (e) => {
      // The game has drawn the key's screen by now.
      const start = e.timeStamp;
      window.keyHandled.push(performance.now() - handling);
      window.keyDrawn.push(performance.now() - start);
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.keyFrames.push(performance.now() - start);
        channel.port2.postMessage(0);
      });
    });
  });
  const idle = async (what, seconds = 5) => {
    const metric = async () => Object.fromEntries(
        (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const a = await metric();
    await page.waitForTimeout(seconds * 1000);
    const b = await metric();
    report(`script time at ${what}`, `${((b.ScriptDuration - a.ScriptDuration) * 1000).toFixed(2)} ms ` +
           `in ${seconds} s (tasks ${((b.TaskDuration - a.TaskDuration) * 1000).toFixed(1)} ms)`);
  };

  await game.press('x');
  await game.waitFor('Quanti giocatori', 12000);
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI');
  await page.waitForTimeout(1500);  // the audio stream stops a second after the last tone
  await idle('the registration page\'s key wait');
  await game.press('a', 'b');
  await game.waitFor('inserisci il tuo codice segreto.');
  await game.press('x', 'y');
  await game.waitFor('CODICE ERRATO');
  await page.waitForFunction(() => !window.misteroScreenText().includes('CODICE ERRATO'));
  await game.press('a', 'b');
  await game.waitFor('Vuoi lasciare questa stanza');
  await game.press('n');
  await game.waitFor('Premi un tasto per continuare.');
  await game.press('x');
  await game.waitFor('Scegli l`opzione');
  await game.press('1');
  await game.waitFor('Premi un tasto per continuare.');
  await game.press('x');
  await game.waitFor('inserisci il tuo codice segreto.', 15000);
  await game.press('a', 'b');
  await game.waitFor('Vuoi lasciare questa stanza');
  await game.press('n');
  await game.waitFor('Premi un tasto per continuare.');
  await game.press('x');
  await game.waitFor('Scegli l`opzione');
  await game.press('7');
  await page.waitForTimeout(1500);
  await idle('the accusation\'s line input (the cursor blinks)');

  // Key to frame: a digit echoed and erased, one key at a time.
  await page.evaluate(() => {
    window.keyFrames = [];
    window.keyDrawn = [];
    window.keyHandled = [];
  });
  for (let i = 0; i < keyCount; ++i) {
    await game.press(i % 2 ? 'Backspace' : '1');
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(100);
  const {frames, drawn, handled} = await page.evaluate(
      () => ({frames: window.keyFrames, drawn: window.keyDrawn, handled: window.keyHandled}));
  const spread = (xs) => `${ms(percentile(xs, 0.5))} / ${ms(percentile(xs, 0.99))} / ` +
                         `${ms(Math.max(...xs))}`;
  report(`the page's handler of a key (the game's work, the drawing), ${handled.length} keys: ` +
         'median / p99 / max', spread(handled));
  report(`key to its screen drawn, ${drawn.length} keys: median / p99 / max`, spread(drawn));
  report(`key to painted frame, ${frames.length} keys: median / p99 / max`, spread(frames));

  await game.press('1', '0', 'Enter', '1', 'Enter', '1', 'Enter', '1', 'Enter');
  await game.waitFor('Nessun giocatore ha risolto il caso.', 40000);
  await page.waitForTimeout(1500);

  // Each tune in the audio graph: its sound from the first sample to the last, against the
  // game's timeline from its first tone to its last off. Tunes are apart by more than 300 ms.
  const {tunes, lead, late} = await page.evaluate(() => {
    const gap = 0.3, tunes = [];
    let lead = -Infinity;
    for (const s of window.misteroAudio.streams) {
      let n = 0, run = null;
      s.chunks.forEach((chunk, k) => {
        lead = Math.max(lead, s.start + n / s.rate * 1000 - s.times[k]);
        for (let i = 0; i < chunk.length; ++i, ++n) {
          if (Math.abs(chunk[i]) < 0.05) continue;
          if (run && n - run.last > gap * s.rate) {
            tunes.push(run);
            run = null;
          }
          run ??= {first: n, rate: s.rate};
          run.last = n;
        }
      });
      if (run) tunes.push(run);
    }
    const sounds = tunes.map((r) => (r.last - r.first + 1) / r.rate * 1000);
    const scheduled = [];
    let start = null, end = null;
    for (const t of window.misteroTones()) {
      if (t.hz > 0) {
        if (end !== null && t.at - end > gap * 1000) {
          scheduled.push(end - start);
          start = null;
        }
        start ??= t.at;
        end = null;
      } else if (start !== null) {
        end ??= t.at;
      }
    }
    if (end !== null) scheduled.push(end - start);
    return {tunes: sounds.map((s, i) => [s, scheduled[i]]), lead, late: window.misteroAudio.late()};
  });
  let worst = 0;
  for (const [sound, scheduled] of tunes) worst = Math.max(worst, Math.abs(sound - scheduled));
  report('tunes in the audio graph: sound / timeline (ms)',
         tunes.map(([s, t]) => `${s.toFixed(1)}/${t}`).join(', '));
  report('tunes in the audio graph: largest difference from the timeline', ms(worst));
  report('audio callbacks ahead of their samples\' moment, at most', ms(lead));
  report('tone changes that came after their samples had been rendered', `${late}`);

  await touchFigures();
} finally {
  await browser.close();
  server.close();
}

// On a tablet, played by taps on the page's own keys: the script run at a key prompt with the
// keys shown, and tap to painted frame, from the finger's pointerdown to the frame after it.
async function touchFigures() {
  const game = await TouchPage.openOn(browser, server.url, devices.tabletSideways);
  const page = game.page;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries(
      (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await game.tapPage();
  await game.tap('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI', 15000);
  await page.waitForTimeout(1500);
  const a = await metric();
  await page.waitForTimeout(5000);
  const b = await metric();
  report('script time at the registration\'s key wait, its keys shown on a tablet',
         `${((b.ScriptDuration - a.ScriptDuration) * 1000).toFixed(2)} ms in 5 s`);

  await game.tap('A', 'B');
  await game.waitFor('inserisci il tuo codice segreto.');
  await game.tap('A', 'B');
  await game.waitFor('Vuoi lasciare questa stanza');
  await game.tap('No');
  await game.waitFor('Premi un tasto per continuare.');
  await game.tap('Invio');
  await game.waitFor('Scegli l`opzione');
  await game.tap('7');
  await game.waitFor('Digita il numero della vittima');
  const keys = await game.shownKeys();
  const centre = (name) => {
    const k = keys.find((x) => x.name === name);
    return {x: k.x + k.w / 2, y: k.y + k.h / 2};
  };
  report('tap to painted frame (a digit echoed and erased): median / p99 / max',
         await tapFrames(page, cdp, [centre('1'), centre('Cancella')]));
  await game.context.close();

  // The same taps on a blank page that paints a canvas at each and blinks a cursor at the
  // VGA's rhythm, as the game's line input does: what the browser's own touch input costs
  // before any of the game's work.
  const context = await browser.newContext({viewport: devices.tabletSideways.viewport,
                                            hasTouch: true, isMobile: true});
  const blank = await context.newPage();
  await blank.setContent('<body style="margin:0;height:100vh;touch-action:none">' +
                         '<canvas width="720" height="400"></canvas></body>');
  await blank.evaluate(() => {
    const g = document.querySelector('canvas').getContext('2d');
    let on = false;
    setInterval(() => requestAnimationFrame(() => {
      on = !on;
      g.fillStyle = on ? '#aaa' : '#000';
      g.fillRect(0, 398, 9, 2);
    }), 8000 / 70);
    document.addEventListener('pointerdown', () => g.fillRect(0, 0, Math.random() * 720, 16));
  });
  report('the same on a blank page that paints a canvas at each tap and blinks a cursor',
         await tapFrames(blank, await context.newCDPSession(blank), [{x: 300, y: 300}]));
  await context.close();
}

// Taps in turn at the places; from each pointerdown to the frame painted after it.
async function tapFrames(page, cdp, places) {
  await page.evaluate(() => {
    window.tapFrames = [];
    document.addEventListener('pointerdown', (e) => {
      const start = e.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.tapFrames.push(performance.now() - start);
        channel.port2.postMessage(0);
      });
    }, true);
  });
  for (let i = 0; i < keyCount; ++i) {
    const at = places[i % places.length];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [at]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(100);
  const frames = await page.evaluate(() => window.tapFrames);
  return `${ms(percentile(frames, 0.5))} / ${ms(percentile(frames, 0.99))} / ` +
         `${ms(Math.max(...frames))} (${frames.length} taps)`;
}
