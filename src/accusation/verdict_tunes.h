// The police siren and the two tunes of the verdict, as tables of steps.
#pragma once

#include <array>

#include "console/tune.h"

namespace mistero {

// One sounding of the siren; the police play it nine times over (700 ms a time).
// clang-format off
inline constexpr std::array<ToneStep, 4> SirenCall = {{
    {505, 310},
    {0, 30},
    {375, 290},
    {0, 70},
}};
inline constexpr int SirenRepeats = 9;
inline constexpr int ArrestLeadInMs = 250;   // from the arrest line to the siren
inline constexpr int VerdictPauseMs = 1910;  // from the siren to the verdict line

// After a false arrest: 27 steps, 6.2 s.
inline constexpr std::array<ToneStep, 27> FalseArrestTune = {{
    {349, 200},  // 1
    {329, 200},  // 2
    {349, 200},  // 3
    {293, 200},  // 4
    {329, 200},  // 5
    {349, 400},  // 6
    {349, 200},  // 7
    {440, 200},  // 8
    {440, 400},  // 9
    {392, 200},  // 10
    {349, 200},  // 11
    {329, 400},  // 12
    {0, 200},    // 13
    {349, 200},  // 14
    {329, 200},  // 15
    {349, 200},  // 16
    {293, 200},  // 17
    {329, 200},  // 18
    {349, 400},  // 19
    {329, 200},  // 20
    {349, 200},  // 21
    {392, 100},  // 22
    {349, 100},  // 23
    {329, 100},  // 24
    {293, 100},  // 25
    {329, 400},  // 26
    {293, 400},  // 27
}};

// The victory tune: this phrase three times over, then the closing tones, no silences.
inline constexpr std::array<ToneStep, 7> VictoryPhrase = {{
    {523, 250},
    {587, 250},
    {622, 250},
    {659, 250},
    {523, 250},
    {587, 250},
    {659, 450},
}};
inline constexpr int VictoryPhraseRepeats = 3;
inline constexpr std::array<ToneStep, 5> VictoryClose = {{
    {523, 450},
    {587, 450},
    {523, 450},
    {392, 550},
    {523, 350},
}};
// clang-format on

// The whole victory tune as one list, so that the phrases join with no gap: 8.1 s.
inline constexpr auto VictoryTune = [] {
    std::array<ToneStep, VictoryPhrase.size() * VictoryPhraseRepeats + VictoryClose.size()> tune{};
    std::size_t i = 0;
    for (int r = 0; r < VictoryPhraseRepeats; ++r) {
        for (const ToneStep& step : VictoryPhrase) tune[i++] = step;
    }
    for (const ToneStep& step : VictoryClose) tune[i++] = step;
    return tune;
}();

}  // namespace mistero
