// What the page costs, measured in headless Chromium: the files' sizes, the first frame, the
// work done at a key prompt, key and tap to painted frame, every tune's length in the audio graph
// against the game's timeline, and the sound's breaks and late changes with the page's thread
// busy, on the worklet and on the ScriptProcessorNode, and picture to sound beside an oscillator's
// floor. Usage: node tests/web/bench.mjs [--keys N] [--sound] (--sound: the sound's figures only)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { GamePage, keepBusy, launch, pageDir, serve } from './lib/page_session.mjs';
import { devices, TouchPage } from './lib/touch.mjs';

// --sound: only picture to sound and the sound under load.
const soundOnly = process.argv.includes('--sound');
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
  if (soundOnly) {
    await pictureFigures();
    await audioFigures();
  } else {
    await pageFigures();
  }
} finally {
  await browser.close();
  server.close();
}

// Everything but the sound's figures under load and picture to sound, then those.
async function pageFigures() {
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
  await pictureFigures();
  await audioFigures();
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

// The meter: a processor on the audio thread that reads what the page's sound really plays
// (after the stream, so a block the stream failed to fill shows as silence) and keeps, for
// each quantum, whether it was silent, and every half-period of the wave, from one crossing of
// zero to the next (with a little hysteresis, so that the high-pass's tail is no crossing).
function meterSource() {
  return `
class Meter extends AudioWorkletProcessor {
  constructor() {
    super();
    this.n = 0; this.sign = 0; this.last = null;
    this.loud = []; this.halves = []; this.first = null;
    this.port.onmessage = () => this.port.postMessage({loud: this.loud, halves: this.halves,
                                                       first: this.first});
  }
  process(inputs) {
    const x = inputs[0][0];
    let loud = false;
    if (x) {
      for (let i = 0; i < x.length; ++i) {
        if (Math.abs(x[i]) > 1e-4) {
          loud = true;
          if (this.first === null) this.first = currentTime + i / sampleRate;
        }
        const sign = x[i] > 0.02 ? 1 : x[i] < -0.02 ? -1 : 0;
        if (sign && sign != this.sign) {
          if (this.sign) this.halves.push([this.n + i, this.n + i - this.last]);
          this.sign = sign; this.last = this.n + i;
        }
      }
    }
    if (!loud) this.sign = 0;
    this.loud.push(loud);
    this.n += 128;
    return true;
  }
}
registerProcessor('meter', Meter);`;
}

// The meter's module in the page's context, the node every stream plays into metered and muted
// after it; in the page.
async function attachMeter([code, context, node]) {
  await context.audioWorklet.addModule('data:text/javascript,' + encodeURIComponent(code));
  window.meter = new MeterNode(context, 'meter', {numberOfOutputs: 1});
  const mute = context.createGain();
  mute.gain.value = 0;
  node.connect(window.meter).connect(mute).connect(context.destination);
}

// In the page: the moment the meter first heard a sound, at the output, on the page's clock
// (performance.now), through the context's output timestamp.
async function heardAtOutput() {
  const meter = await new Promise((resolve) => {
    window.meter.port.onmessage = (e) => resolve(e.data);
    window.meter.port.postMessage(0);
  });
  const ts = window.meter.context.getOutputTimestamp();
  return meter.first === null ? null : ts.performanceTime + (meter.first - ts.contextTime) * 1000;
}

// The two functions above, in the page.
function meterHelpers(page) {
  return page.evaluate(`window.attachMeter = ${attachMeter}; window.heardAtOutput = ${heardAtOutput};`);
}

// A page of the game metered on the route it takes ('script' where the worklet is taken away
// before the page loads): {context, page, game}, the program started. The meter's module is a
// data: address, which the page's policy would refuse.
async function meteredGame(route) {
  const context = await browser.newContext({viewport: {width: 720, height: 540}, bypassCSP: true});
  const page = await context.newPage();
  await page.addInitScript((hide) => {
    window.MeterNode = window.AudioWorkletNode;
    if (hide) delete window.AudioWorkletNode;
  }, route === 'script');
  const game = new GamePage(page, [], []);
  await page.goto(server.url);
  await page.waitForFunction(() => typeof window.misteroScreenText === 'function');
  return {context, page, game};
}

// The end-of-turn banner painted (the frame after its screen, as the key figures take it)
// to its jingle at the output, the page idle and the sound's stream stopped before it.
async function bannerToJingle(route) {
  const {context, page, game} = await meteredGame(route);
  await game.press('x');
  await game.waitFor('Quanti giocatori', 12000);
  await game.press('1');
  await game.waitFor('INSERIMENTO CODICI SEGRETI');
  await game.press('a', 'b');
  await game.waitFor('inserisci il tuo codice segreto.');
  await game.press('a', 'b');
  await game.waitFor('Vuoi lasciare questa stanza');
  await game.press('n');
  await game.waitFor('Premi un tasto per continuare.');
  await game.press('x');
  await game.waitFor('Scegli l`opzione');
  await game.press('1');
  await game.waitFor('Premi un tasto per continuare.');
  await page.waitForTimeout(1500);  // the stream stops a second after the last tone
  await meterHelpers(page);
  await page.evaluate(async (code) => {
    const {context, node} = window.misteroAudio.output();
    await window.attachMeter([code, context, node]);
    window.painted = null;
    const look = () => {
      if (!window.misteroScreenText().includes('fine turno.')) {
        requestAnimationFrame(look);
        return;
      }
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { window.painted = performance.now(); };
      channel.port2.postMessage(0);
    };
    requestAnimationFrame(look);
  }, meterSource());
  await game.press('x');
  await game.waitFor('inserisci il tuo codice segreto.', 15000);
  await page.waitForTimeout(500);
  const delay = await page.evaluate(async () => (await window.heardAtOutput()) - window.painted);
  await context.close();
  return delay;
}

// The floor: a page that starts an OscillatorNode at a key, its context made at a first key
// and suspended until then, as the game's is while nothing sounds; from the key and from the
// frame painted after it to the sound at the output.
async function oscillatorFloor() {
  const context = await browser.newContext({viewport: {width: 720, height: 540}, bypassCSP: true});
  const page = await context.newPage();
  await page.goto(server.url);
  await page.setContent('<body><div id="shown">-</div></body>');
  await page.evaluate(() => {
    window.MeterNode = window.AudioWorkletNode;
    window.floor = {context: null, key: null, painted: null};
    addEventListener('keydown', (e) => {
      const F = window.floor;
      if (!F.context) {
        F.context = new AudioContext({latencyHint: 'interactive'});
        F.bus = F.context.createGain();
        F.context.suspend();
        return;
      }
      F.key = e.timeStamp;
      F.context.resume();
      const o = F.context.createOscillator();
      o.type = 'square';
      o.frequency.value = 440;
      o.connect(F.bus);
      o.start();
      o.stop(F.context.currentTime + 0.2);
      document.getElementById('shown').textContent = e.key;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => { F.painted = performance.now(); };
        channel.port2.postMessage(0);
      });
    });
  });
  await page.keyboard.press('x');
  await meterHelpers(page);
  await page.evaluate(async (code) => {
    const F = window.floor;
    await window.attachMeter([code, F.context, F.bus]);
    await F.context.suspend();
  }, meterSource());
  await page.waitForTimeout(500);
  await page.keyboard.press('y');
  await page.waitForTimeout(800);
  const t = await page.evaluate(async () => {
    const heard = await window.heardAtOutput();
    return {key: heard - window.floor.key, painted: heard - window.floor.painted};
  });
  await context.close();
  return t;
}

// Picture to sound: the game's banner to its jingle on both routes, beside the floor.
async function pictureFigures() {
  const runs = 5;
  const spread = (xs) => `${xs.map((x) => x.toFixed(1)).join(', ')} (median ` +
                         `${ms(percentile(xs, 0.5))})`;
  for (const route of ['worklet', 'script']) {
    const delays = [];
    for (let i = 0; i < runs; ++i) delays.push(await bannerToJingle(route));
    report(`banner painted to its jingle at the output on the ${route === 'script' ?
            'ScriptProcessorNode' : 'worklet'}, ${runs} runs`, spread(delays));
  }
  const floors = [];
  for (let i = 0; i < runs; ++i) floors.push(await oscillatorFloor());
  report(`floor: an OscillatorNode started at a key, key to the sound at the output, ${runs} runs`,
         spread(floors.map((f) => f.key)));
  report(`floor: the same, the key's painted frame to the sound at the output, ${runs} runs`,
         spread(floors.map((f) => f.painted)));
}

// The title tune of a new game (after Ctrl+C, at Enter) with the page's thread busy for busy ms
// of every period ms, metered on the route the page takes ('script' where the worklet is taken
// away before the page loads): {breaks, outOfLine, lateHeard, late, changes}.
async function meterTitleTune(route, busy, period) {
  const {context, page, game} = await meteredGame(route);
  await game.breakAtTitle();
  await page.waitForTimeout(1500);
  await meterHelpers(page);
  const taken = await page.evaluate(async (code) => {
    const {context, node} = window.misteroAudio.output();
    await window.attachMeter([code, context, node]);
    window.tonesBefore = window.misteroTones().length;
    window.lateBefore = window.misteroAudio.late();
    return window.misteroAudio.route();
  }, meterSource());
  assert.equal(taken, route);
  await keepBusy(page, busy, period);
  await game.press('Enter');
  await game.waitFor('Quanti giocatori [1-6]', 30000);
  await page.waitForTimeout(1500);
  const {meter, tones, rate, late} = await page.evaluate(async () => {
    const meter = await new Promise((resolve) => {
      window.meter.port.onmessage = (e) => resolve(e.data);
      window.meter.port.postMessage(0);
    });
    return {meter, tones: window.misteroTones().slice(window.tonesBefore),
            rate: window.misteroAudio.output().context.sampleRate,
            late: window.misteroAudio.late() - window.lateBefore};
  });
  await context.close();
  return {...judge(meter, tones, rate), late};
}

// What the meter heard against the game's timeline. A break: silent quanta inside the tune
// shorter than its shortest rest (175 ms). Out of line: a half-period that is no tone's of the
// tune (one at each change of pitch is the change itself). Heard late: a change of pitch or an
// on or off that sounds more than a period away from where the timeline puts it.
function judge({loud, halves}, tones, rate) {
  const first = loud.indexOf(true), last = loud.lastIndexOf(true);
  let breaks = 0;
  for (let q = first, gap = 0; q <= last; ++q) {
    if (!loud[q]) {
      ++gap;
    } else {
      if (gap && gap * 128 < 0.1 * rate) ++breaks;
      gap = 0;
    }
  }
  const pit = (hz) => 1193182 / Math.round(1193182 / hz);
  // The changes the game made, from the tune's first tone on, each a change of what sounds.
  const start = tones.findIndex((t) => t.hz > 0);
  const played = tones.slice(start).filter((t, i, all) => i === 0 || t.hz !== all[i - 1].hz);
  const pitches = [...new Set(played.filter((t) => t.hz > 0).map((t) => t.hz))];
  const toneOf = (length) => pitches.find((hz) => Math.abs(length - rate / 2 / pit(hz)) < 1.5);
  let outOfLine = 0;
  // The sound's changes: a pitch from its first in-line half-period on; silence as hz 0.
  const heard = [];
  let previousEnd = null;
  for (const [end, length] of halves) {
    const begin = end - length;
    if (previousEnd !== null && begin - previousEnd > 0.05 * rate) {
      heard.push({hz: 0, at: previousEnd});
    }
    previousEnd = end;
    const hz = toneOf(length);
    if (!hz) {
      ++outOfLine;
      continue;
    }
    if (heard.at(-1)?.hz !== hz) heard.push({hz, at: begin});
  }
  heard.push({hz: 0, at: previousEnd});
  // Each change's moment from the tune's start, heard against the timeline's.
  let lateHeard = 0;
  if (heard.length !== played.length) {
    // The wave broken into more pieces than the tune has: no change can be placed.
    lateHeard = `all (${heard.length} heard)`;
  } else {
    const tolerance = Math.max(...pitches.map((hz) => rate / pit(hz)));
    heard.forEach((h, i) => {
      const error = (h.at - heard[0].at) - (played[i].at - played[0].at) * rate / 1000;
      if (Math.abs(error) > tolerance) ++lateHeard;
    });
  }
  return {breaks, outOfLine, lateHeard, changes: played.length};
}

// The sound under load, on both routes, each run three times.
async function audioFigures() {
  for (const [busy, period] of [[0, 0], [50, 200], [120, 300]]) {
    for (const route of ['script', 'worklet']) {
      const runs = [];
      for (let i = 0; i < 3; ++i) runs.push(await meterTitleTune(route, busy, period));
      const list = (key) => runs.map((r) => r[key]).join(', ');
      report(`title tune (${runs[0].changes} changes) on the ${route === 'script' ?
              'ScriptProcessorNode' : 'worklet'}, ${busy ? `page busy ${busy} ms every ${period} ms` :
              'page idle'}, 3 runs: breaks / out-of-line half-periods / changes heard late / ` +
             'changes posted after their samples',
             `${list('breaks')} / ${list('outOfLine')} / ${list('lateHeard')} / ${list('late')}`);
    }
  }
}
