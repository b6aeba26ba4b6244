// Reading a tune back from its samples.
#include "platform/synth/tone_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "platform/synth/square_synth.h"

namespace mistero::testing {
namespace {

// Where the output is taken to sound: far above the decayed tail of the high-pass.
constexpr double SoundingLevel = 1e-5;

// A straight line through edge number against time, kept as its centre and slope. Edges are
// numbered through the whole tune, so the lines of two steps share one scale and can be
// intersected.
struct PhaseLine {
    double meanTime = 0.0;
    double meanIndex = 0.0;
    double slope = 0.0;  // half-cycles per sample
    double At(double time) const { return meanIndex + slope * (time - meanTime); }
};

// The zero crossings of full edges, to a fraction of a sample. Starting or stopping a tone moves
// the output by half a swing at most, so it never counts.
std::vector<double> FindEdges(std::span<const float> s, std::int64_t begin, std::int64_t end,
                              double level) {
    std::vector<double> edges;
    for (std::int64_t i = std::max<std::int64_t>(begin, 0);
         i + 1 < std::min<std::int64_t>(end, static_cast<std::int64_t>(s.size())); ++i) {
        // A zero sample counts as positive. The crossing is interpolated on the straight line
        // between the pair: a = 0.1 and b = -0.3 put it at i + 0.1 / 0.4, a quarter of a sample
        // after i.
        const double a = s[static_cast<std::size_t>(i)];
        const double b = s[static_cast<std::size_t>(i + 1)];
        if ((a < 0.0) != (b < 0.0) && std::abs(b - a) > 0.7 * level) {
            edges.push_back(static_cast<double>(i) + a / (a - b));
        }
    }
    return edges;
}

// Least squares over the edges within [begin, end]: one pass for the means, a second for the slope
// about them. With fewer than four edges it returns false and leaves line untouched. k is the
// place in the full list, never restarted for the window.
bool FitPhase(const std::vector<double>& edges, double begin, double end, PhaseLine& line) {
    double sumT = 0.0, sumK = 0.0;
    int count = 0;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (edges[k] < begin || edges[k] > end) continue;
        sumT += edges[k];
        sumK += static_cast<double>(k);
        ++count;
    }
    if (count < 4) return false;
    line.meanTime = sumT / count;
    line.meanIndex = sumK / count;
    double num = 0.0, den = 0.0;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (edges[k] < begin || edges[k] > end) continue;
        num += (edges[k] - line.meanTime) * (static_cast<double>(k) - line.meanIndex);
        den += (edges[k] - line.meanTime) * (edges[k] - line.meanTime);
    }
    line.slope = num / den;
    return true;
}

}  // namespace

double LargestJump(std::span<const float> samples, std::int64_t begin, std::int64_t end) {
    double largest = 0.0;
    // Both samples of a pair must lie before end: a range of 10 to 12 compares only samples 10 and
    // 11, and a range of fewer than two samples gives 0.
    for (std::int64_t i = std::max<std::int64_t>(begin, 0);
         i + 1 < std::min<std::int64_t>(end, static_cast<std::int64_t>(samples.size())); ++i) {
        largest = std::max(largest, std::abs(static_cast<double>(samples[i + 1]) - samples[i]));
    }
    return largest;
}

double LargestLevel(std::span<const float> samples, std::int64_t begin, std::int64_t end) {
    const auto size = static_cast<std::int64_t>(samples.size());
    if (end < 0 || end > size) end = size;
    double largest = 0.0;
    for (std::int64_t i = std::max<std::int64_t>(begin, 0); i < end; ++i) {
        largest = std::max(largest, std::abs(static_cast<double>(samples[i])));
    }
    return largest;
}

// Steps are filled in only after every boundary is known, so a tune returned early has a problem
// and no steps.
MeasuredTune MeasureTune(std::span<const float> s, int sampleRate, std::span<const ToneStep> steps,
                         std::int64_t from) {
    MeasuredTune tune;
    const auto size = static_cast<std::int64_t>(s.size());
    // Whole samples per millisecond, for margins and search ranges; step lengths are rounded from
    // the full rate instead.
    const std::int64_t perMs = sampleRate / 1000;
    std::int64_t onset = from;
    while (onset < size && std::abs(s[static_cast<std::size_t>(onset)]) <= SoundingLevel) ++onset;
    // The onset becomes the start of the first step, which must therefore be a tone.
    if (onset == size || steps.empty() || steps[0].hz == 0) {
        tune.problem = "no tone found";
        return tune;
    }

    // Each step's length in samples, rounded on the whole time as the speaker places them.
    std::vector<std::int64_t> lengths;
    int elapsedMs = 0;
    for (const ToneStep& step : steps) {
        // At 44100 Hz two steps of 5 ms come to 221 and 220 samples, 441 together; rounding each
        // alone would give 442.
        lengths.push_back(
            std::llround((elapsedMs + step.ms) * static_cast<double>(sampleRate) / 1000) -
            std::llround(elapsedMs * static_cast<double>(sampleRate) / 1000));
        elapsedMs += step.ms;
    }
    // The peak of the first 20 ms is the yardstick for what counts as a full edge and, later, as
    // low output.
    double level = 0.0;
    for (std::int64_t i = onset; i < std::min(size, onset + 20 * perMs); ++i) {
        level = std::max(level, static_cast<double>(std::abs(s[static_cast<std::size_t>(i)])));
    }
    const std::vector<double> edges = FindEdges(s, onset, onset + (elapsedMs + 100) * perMs, level);

    // Each step is looked for where the one before it ended. A margin keeps a neighbour's edges
    // out of each step's fit.
    const double guard = 3.0 * static_cast<double>(perMs);
    std::vector<PhaseLine> lines(steps.size());
    // A silence has no line and passes. On failure the problem is already set, so callers just
    // return the tune.
    auto fit = [&](std::size_t i, std::int64_t stepStart) {
        if (steps[i].hz == 0) return true;
        if (FitPhase(edges, static_cast<double>(stepStart) + guard,
                     static_cast<double>(stepStart + lengths[i]) - guard, lines[i])) {
            return true;
        }
        tune.problem = "step " + std::to_string(i + 1) + " has no edges";
        return false;
    };
    // Step i runs from bounds[i] to bounds[i + 1], so the list ends up one longer than the steps.
    std::vector<std::int64_t> bounds{onset};
    if (!fit(0, onset)) return tune;
    for (std::size_t i = 1; i <= steps.size(); ++i) {
        const bool toneBefore = steps[i - 1].hz > 0;
        const bool toneAfter = i < steps.size() && steps[i].hz > 0;
        // Counting from the measured boundary, not the nominal one, keeps earlier deviations from
        // adding up.
        const std::int64_t near = bounds.back() + lengths[i - 1];
        if (i < steps.size() && !fit(i, near)) return tune;
        // This estimate stands where a silence is followed by another or by the end of the tune,
        // as no sound marks the place.
        std::int64_t bound = near;
        if (toneBefore && toneAfter) {
            const double t = static_cast<double>(near);
            // The gap between the lines at t, divided by the difference in slope, is the time
            // until they meet. From 440 to 392 Hz at 48000 the slopes differ by 0.002, so a gap of
            // 0.004 puts the boundary two samples after t. The two pitches must differ.
            const double meet =
                t + (lines[i].At(t) - lines[i - 1].At(t)) / (lines[i - 1].slope - lines[i].slope);
            bound = std::llround(meet);
        } else if (toneBefore) {
            // The first sample from which the output stays low; the one before holds the
            // half-way value of the stop.
            std::int64_t m = near - 3 * perMs;
            // Low must hold for 2 ms, since a sounding wave also passes near zero at each edge;
            // half a cycle at 277 Hz lasts only 1.8 ms. Samples past the end count as low.
            for (; m < near + 3 * perMs; ++m) {
                bool low = true;
                for (std::int64_t j = m; j < std::min(size, m + 2 * perMs) && low; ++j) {
                    low = std::abs(s[static_cast<std::size_t>(j)]) < 0.1 * level;
                }
                if (low) break;
            }
            bound = m - 1;
        } else if (toneAfter) {
            std::int64_t m = near - 3 * perMs;
            while (m < near + 3 * perMs &&
                   std::abs(s[static_cast<std::size_t>(m)]) <= SoundingLevel)
                ++m;
            bound = m;
        }
        bounds.push_back(bound);
        // A tone found after a silence is fitted again from where it really starts.
        if (toneAfter && !toneBefore && !fit(i, bound)) return tune;
    }

    for (std::size_t i = 0; i < steps.size(); ++i) {
        MeasuredStep step{bounds[i], bounds[i + 1], 0.0, 0.0};
        if (steps[i].hz > 0) {
            // Two half-cycles make one cycle: 0.018333 per sample at 48000 is 440 Hz.
            step.hz = lines[i].slope * sampleRate / 2.0;
            // Staying 2 ms inside the step leaves out the changes at its boundaries.
            step.edgeJump = LargestJump(s, bounds[i] + 2 * perMs, bounds[i + 1] - 2 * perMs);
        }
        tune.steps.push_back(step);
    }
    return tune;
}

// Rows stop at the shorter of the two lists. A failed measurement gives only the heading and zero
// errors, so check the problem first.
std::string DescribeTune(const MeasuredTune& tune, int sampleRate, std::span<const ToneStep> steps,
                         std::int64_t* worstLengthError, double* worstFrequencyError) {
    std::string text = "step  Hz  pitch(Hz)  measured(Hz)  error(ppm)  ms  samples  error\n";
    std::int64_t worstLength = 0;
    double worstFrequency = 0.0;
    char line[160];
    int elapsedMs = 0;
    for (std::size_t i = 0; i < tune.steps.size() && i < steps.size(); ++i) {
        const MeasuredStep& m = tune.steps[i];
        // On the whole time, as the boundaries are rounded.
        const std::int64_t want =
            std::llround(static_cast<double>(elapsedMs + steps[i].ms) * sampleRate / 1000.0) -
            std::llround(static_cast<double>(elapsedMs) * sampleRate / 1000.0);
        elapsedMs += steps[i].ms;
        // Positive when the step lasted too long.
        const std::int64_t error = (m.end - m.start) - want;
        const double pitch = PitFrequency(steps[i].hz);
        // Measured against the pitch the timer can really make: for 440 Hz that is 439.964, so a
        // reading of exactly 440 is about 82 ppm high. A silence has no error.
        const double ppm = pitch > 0.0 ? (m.hz / pitch - 1.0) * 1e6 : 0.0;
        worstLength = std::max(worstLength, std::abs(error));
        worstFrequency = std::max(worstFrequency, std::abs(ppm) / 1e6);
        std::snprintf(line, sizeof line, "%4zu %4d %10.3f %12.3f %10.1f %5d %8lld %+5lld\n", i + 1,
                      steps[i].hz, pitch, m.hz, ppm, steps[i].ms,
                      static_cast<long long>(m.end - m.start), static_cast<long long>(error));
        text += line;
    }
    // Either result may be declined with a null pointer.
    if (worstLengthError != nullptr) *worstLengthError = worstLength;
    if (worstFrequencyError != nullptr) *worstFrequencyError = worstFrequency;
    return text;
}

}  // namespace mistero::testing
