// Tunes and signals: lists of steps, each a tone or a silence held for some milliseconds.
#pragma once

#include <span>

namespace mistero {

class Console;

struct ToneStep {
    int hz;  // 0 = silence
    int ms;
};

// Plays the steps on one timeline, tones following each other with no gap,
// and leaves the speaker off.
void PlayTune(Console& console, std::span<const ToneStep> steps);

// The total length of a tune in milliseconds.
constexpr int TuneLength(std::span<const ToneStep> steps) {
    int total = 0;
    for (const ToneStep& s : steps) total += s.ms;
    return total;
}

}  // namespace mistero
