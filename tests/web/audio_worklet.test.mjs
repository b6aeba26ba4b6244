// The page's sound in its AudioWorklet: the speaker's own WebAssembly module places every
// change on its sample and stops when idle, and the page, served or opened from disk, plays
// through the worklet with no ScriptProcessorNode and no audio work once the tune is over.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';

import { GamePage, heard, keepBusy, loudestSample, pageDir, useSession } from './lib/page_session.mjs';
import { assertPlayedOnTimeline, breaksIn, titleTune } from './lib/timeline.mjs';

const session = useSession();
const workletModule = path.join(pageDir, '..', 'speaker-worklet.wasm');
const rate = 48000;
// From a change's moment to its first sample: the worklet's lead of 10 ms, the renderer's
// margin of 3 ms and the synth's 16 samples.
const latency = 10 * 48 + 3 * 48 + 16;

// The speaker module as the processor runs it, one quantum a call: the samples of the posts
// [hz, at] (all posted at the moment 1000, the stream's first quantum 20 ms later), until it
// stops.
async function renderWorklet(posts) {
  const {instance} = await WebAssembly.instantiate(fs.readFileSync(workletModule), {});
  const w = instance.exports;
  w._initialize();
  w.WorkletOpen();
  const started = posts.map(([hz, at]) => w.WorkletPost(hz, at, 1000));
  const quantum = new Float32Array(w.memory.buffer, w.WorkletSamples(), 128);
  const out = [];
  for (let k = 0; k < 2000; ++k) {
    const more = w.WorkletRender(rate, 1020 + k * 128 / 48);
    out.push(...quantum);
    if (!more) return {started, samples: Float32Array.from(out), late: w.WorkletLateChanges()};
  }
  assert.fail('the stream never stopped');
}

test('the worklet\'s module puts each tone on its sample and stops after a second of silence',
     async () => {
  // 440 Hz from 1000 to 1150, a rest, 392 Hz from 1200 to 1300.
  const {started, samples, late} =
      await renderWorklet([[440, 1000], [0, 1150], [392, 1200], [0, 1300]]);
  assert.deepEqual(started, [1, 0, 0, 0], 'one stream, asked for by the first tone');
  assert.equal(late, 0);
  // Each tone starts on its very sample, with the soft step of half the swing; before it, the
  // first one has silence, the second the high-pass's fading tail of the first.
  assert.equal(Math.max(...samples.subarray(0, latency).map(Math.abs)), 0);
  for (const at of [1000, 1200]) {
    const on = (at - 1000) * 48 + latency;
    assert.ok(Math.abs(samples[on - 1]) < 0.001, `the sample before the tone at ${at}`);
    assert.ok(Math.abs(samples[on]) > 0.1, `the first sample of the tone at ${at}`);
  }
  // Every half-period is the timer's: 1193182 / 2711 Hz and 1193182 / 3044 Hz.
  const halves = new Set();
  let sign = 0, last = 0;
  for (let i = 0; i < samples.length; ++i) {
    const now = samples[i] > 0.05 ? 1 : samples[i] < -0.05 ? -1 : 0;
    if (!now || now === sign) continue;
    if (sign && i - last < 100) halves.add(i - last);
    sign = now;
    last = i;
  }
  assert.deepEqual([...halves].sort(), [54, 55, 61, 62]);
  // Stopped a second after the last tone's end, within a quantum.
  const silence = samples.length - ((1300 - 1000) * 48 + latency);
  assert.ok(silence >= rate - 128 && silence <= rate + 128, `${silence} samples of silence`);
});

test('a change posted after its samples sounds from the next quantum and is counted', async () => {
  const {instance} = await WebAssembly.instantiate(fs.readFileSync(workletModule), {});
  const w = instance.exports;
  w._initialize();
  w.WorkletOpen();
  w.WorkletPost(440, 1000, 1000);
  // 200 ms of samples: long past the change's moment and the latency.
  for (let k = 0; k < 75; ++k) w.WorkletRender(rate, 1000 + k * 128 / 48);
  assert.equal(w.WorkletLateChanges(), 0);
  w.WorkletPost(0, 1020, 1200);
  assert.equal(w.WorkletLateChanges(), 1);
});

// [how the page is opened, a context's page opened so]. The single file is the page that ships,
// with none of the tests' hooks but the sound's.
const pages = [
  ['served', async (page) => { await page.goto(session.server.url); }],
  ['the single file from disk', async (page) => {
    await page.goto(pathToFileURL(path.join(pageDir, '..', 'mistero.html')).href);
  }],
  ['offline, from the service worker\'s cache', async (page) => {
    await page.goto(session.server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker.controller);
    await page.context().setOffline(true);
    await page.reload();
  }],
];

for (const [how, open] of pages) {
  test(`${how}, the page plays through the worklet and does no audio work when idle`, async () => {
    const context = await session.browser.newContext({viewport: {width: 720, height: 540}});
    const page = await context.newPage();
    const warnings = [], errors = [];
    page.on('console', (m) => warnings.push(m.text()));
    page.on('pageerror', (e) => errors.push(e.message));
    await open(page);
    await page.waitForFunction(() => typeof window.misteroAudio === 'object');
    await page.evaluate(() => { window.misteroAudio.capture = true; });
    await page.keyboard.press('x');
    // The title tune sounds, and a second after it the stream stops and the context with it.
    await heard(page, 10000);
    assert.equal(await page.evaluate(() => window.misteroAudio.route()), 'worklet');
    await page.waitForFunction(() => window.misteroAudio.state() === 'suspended', null,
                               {timeout: 15000});
    assert.deepEqual(warnings.filter((w) => /ScriptProcessor/.test(w)), []);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

// The title tune of a new game (after Ctrl+C, at Enter), its stream stopped and the context
// suspended before it, with the page's thread busy for busy ms of every period ms: how long
// after the tune's first moment on the game's timeline (its screen shown then) the sound
// reached the output, the breaks in it, the changes that came after their samples, and the
// game's tone log of it.
async function titleTuneUnderLoad(busy, period) {
  const context = await session.browser.newContext({viewport: {width: 720, height: 540}});
  const page = await context.newPage();
  const game = new GamePage(page, [], []);
  await page.goto(session.server.url);
  await page.waitForFunction(() => typeof window.misteroScreenText === 'function');
  await game.breakAtTitle();
  await page.waitForFunction(() => window.misteroAudio.state() === 'suspended', null,
                             {timeout: 15000});
  await page.evaluate(() => {
    window.misteroAudio.capture = true;
    window.tonesBefore = window.misteroTones().length;
    window.lateBefore = window.misteroAudio.late();
  });
  await keepBusy(page, busy, period);
  await game.press('Enter');
  await heard(page, 15000);
  // Over once its stream has stopped, a second after the tune.
  await page.waitForFunction(() => window.misteroAudio.state() === 'suspended', null,
                             {timeout: 30000});
  const r = await page.evaluate(() => {
    const A = window.misteroAudio, {context} = A.output();
    const tones = window.misteroTones().slice(window.tonesBefore);
    const first = tones.find((t) => t.hz > 0);
    // The first loud quantum's callback, at the latest the moment of its chunk's last one,
    // then the way to the output.
    const out = ((context.baseLatency || 0) + (context.outputLatency || 0)) * 1000;
    const s = A.streams[0];
    const k = s.chunks.findIndex((c) => c.some((x) => Math.abs(x) > 0.1));
    // Each stream's quanta, loud or silent.
    const loud = A.streams.map((st) => st.chunks.flatMap((c) => {
      const quanta = [];
      for (let q = 0; q < c.length; q += 128) {
        quanta.push(c.subarray(q, q + 128).some((x) => Math.abs(x) > 1e-4));
      }
      return quanta;
    }));
    return {delay: s.times[k] + out - first.at, streams: A.streams.length, loud, rate: s.rate,
            late: A.late() - window.lateBefore, tones};
  });
  await context.close();
  return {...r, breaks: r.loud.reduce((n, quanta) => n + breaksIn(quanta, r.rate), 0)};
}

test('the title tune reaches the output soon after its screen, the page idle', async () => {
  const r = await titleTuneUnderLoad(0, 0);
  // Measured from the tune's moment, which its screen is painted after, to the end of the
  // sound's first captured chunk: about 55 ms here where the bench's banner to jingle is 25.
  // The bound leaves room for a loaded machine and stays far below the 150 ms lead alone that
  // changes posted one by one needed.
  assert.ok(r.delay < 100, `the sound reached the output ${r.delay.toFixed(1)} ms after its moment`);
  assert.equal(r.streams, 1);
  assert.equal(r.breaks, 0);
  assert.equal(r.late, 0);
  assertPlayedOnTimeline(r.tones, titleTune);
});

for (const [busy, period] of [[50, 200], [120, 300]]) {
  test(`a page busy ${busy} ms every ${period} ms breaks the tune nowhere and delays no change`,
       async () => {
    const r = await titleTuneUnderLoad(busy, period);
    assert.equal(r.streams, 1, 'the stream stopped inside the tune');
    assert.equal(r.breaks, 0);
    assert.equal(r.late, 0);
  });
}

test('a break in the title tune silences what the worklet holds of it at once', async () => {
  const game = await GamePage.open(session.browser, session.server.url);
  await game.page.evaluate(() => { window.misteroAudio.capture = true; });
  await game.press('x');
  await heard(game.page, 10000);
  await game.press('Control+c');
  const brokeAt = await game.page.evaluate(() => performance.now());
  await game.waitForLine('Partita interrotta con Ctrl+C.\nPremi Invio per una nuova partita');
  // The tune had seconds still to go; room for the chunks already on their way.
  await game.page.waitForTimeout(1500);
  const after = await loudestSample(game.page, brokeAt + 250);
  assert.ok(after < 0.01, `a sample of ${after} after the break`);
  assert.deepEqual(game.errors, []);
});
