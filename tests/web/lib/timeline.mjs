// The game's tunes as a page logs them, the check that a page played them on its timeline, and
// the breaks in a stream's sound.
import assert from 'node:assert/strict';

// The title tune's steps: [hz, ms].
export const titleTune = [
  [440, 150], [392, 150], [440, 600], [392, 175], [349, 175], [329, 200], [294, 200],
  [277, 250], [294, 600], [0, 175], [440, 150], [394, 150], [440, 600], [330, 200],
  [349, 200], [277, 250], [294, 600],
];

// How far the game's timeline may fall behind the clock and still be caught up; a page that
// stalls for longer (a loaded machine) restarts the timeline, and the step it was in grows by
// more than this.
const timelineSlack = 250;

// A page's tone log against steps [hz, ms]: the first tones the steps in their order, each
// lasting until the next tone; each step of its length, or lengthened by a stall past the
// slack; never shortened, and never a few ms off.
export function assertPlayedOnTimeline(tones, steps) {
  assert.ok(tones.length > steps.length, `${tones.length} tones for ${steps.length} steps`);
  assert.deepEqual(tones.slice(0, steps.length).map((t) => t.hz), steps.map(([hz]) => hz));
  steps.forEach(([, ms], i) => {
    const took = tones[i + 1].at - tones[i].at;
    assert.ok(took === ms || (took > ms + timelineSlack && took < ms + 5000),
              `step ${i + 1}: ${took} ms, not ${ms}`);
  });
}

// The breaks in a stream's sound, given as its 128-sample quanta, loud or not: silent stretches
// between its first and last sound shorter than a tenth of a second (the tunes' shortest rest is
// 175 ms).
export function breaksIn(loud, rate) {
  let breaks = 0;
  for (let q = loud.indexOf(true), gap = 0; q >= 0 && q <= loud.lastIndexOf(true); ++q) {
    if (!loud[q]) {
      ++gap;
    } else {
      if (gap && gap * 128 < 0.1 * rate) ++breaks;
      gap = 0;
    }
  }
  return breaks;
}
