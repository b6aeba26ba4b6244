// Reading a tune back from rendered samples: each step's frequency and its boundaries.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/tune.h"

namespace mistero::testing {

// The title tune, the longest run of back-to-back tones the game plays (4,825 ms).
inline constexpr std::array<ToneStep, 17> TitleTune{{
    {440, 150},
    {392, 150},
    {440, 600},
    {392, 175},
    {349, 175},
    {329, 200},
    {294, 200},
    {277, 250},
    {294, 600},
    {0, 175},
    {440, 150},
    {394, 150},
    {440, 600},
    {330, 200},
    {349, 200},
    {277, 250},
    {294, 600},
}};

// One step as found in the samples: [start, end) in samples, the frequency of its edges (0 for a
// silence), and the largest sample-to-sample jump of its steady part (its own edges).
struct MeasuredStep {
    std::int64_t start = 0;
    std::int64_t end = 0;
    double hz = 0.0;
    double edgeJump = 0.0;
};

struct MeasuredTune {
    std::vector<MeasuredStep> steps;
    std::string problem;  // empty when every step was found
};

// Finds the steps of a tune played from the first sound at or after sample from. Tone steps are
// read from the zero crossings of their edges; where one tone follows another, the boundary is
// where the two phase lines meet (the phase runs on without a jump); where a tone starts or
// stops, it is the first sample that sounds, or the last one before the output stays low.
MeasuredTune MeasureTune(std::span<const float> samples, int sampleRate,
                         std::span<const ToneStep> steps, std::int64_t from = 0);

// The largest |s[i+1] - s[i]| for i in [begin, end).
double LargestJump(std::span<const float> samples, std::int64_t begin, std::int64_t end);

// The largest |s[i]| for i in [begin, end), or to the last sample when end is left out.
double LargestLevel(std::span<const float> samples, std::int64_t begin, std::int64_t end = -1);

// A table of the steps against their nominal lengths and frequencies, for the test's output;
// also gives the worst length error (samples) and the worst relative frequency error.
std::string DescribeTune(const MeasuredTune& tune, int sampleRate, std::span<const ToneStep> steps,
                         std::int64_t* worstLengthError, double* worstFrequencyError);

}  // namespace mistero::testing
