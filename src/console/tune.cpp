// Playing a tune step by step on the console's timeline.
#include "console/tune.h"

#include "console/console.h"

namespace mistero {

void PlayTune(Console& console, std::span<const ToneStep> steps) {
    console.PlayTune(steps);
}

}  // namespace mistero
