// Playing a tune step by step on the console's timeline.
#include "console/tune.h"

#include "console/console.h"

namespace mistero {

void PlayTune(Console& console, std::span<const ToneStep> steps) {
    for (const ToneStep& step : steps) {
        if (step.hz > 0) {
            console.ToneOn(step.hz);
        } else {
            console.ToneOff();
        }
        console.DelayMs(step.ms);
    }
    console.ToneOff();
}

}  // namespace mistero
