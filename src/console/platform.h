// The narrow interface between the console services and whatever shows the screen,
// reads the keyboard, keeps time and sounds the speaker.
#pragma once

#include <cstdint>

#include "console/keys.h"
#include "console/screen_image.h"

namespace mistero {

// Milliseconds on a steady clock; only differences matter.
using Millis = std::int64_t;

class Platform {
public:
    virtual ~Platform() = default;

    // Shows the screen; an implementation sends only what changed since the last call.
    virtual void Present(const ScreenImage& screen) = 0;
    // True when a key can be read at once.
    virtual bool KeyWaiting() = 0;
    // Waits for the next key.
    virtual KeyPress ReadKey() = 0;
    // The steady clock.
    virtual Millis Now() = 0;
    // Blocks until the steady clock reaches the deadline (returns at once if it has).
    virtual void SleepUntil(Millis deadline) = 0;
    // The time of day in hundredths of a second since midnight.
    virtual std::int64_t HundredthsSinceMidnight() = 0;
    // The speaker sounds hz from the given moment of the steady clock on.
    virtual void ToneOn(int hz, Millis at) = 0;
    // The speaker falls silent at the given moment.
    virtual void ToneOff(Millis at) = 0;
    // True when the display is a monochrome one (the cursor is shaped differently there).
    virtual bool IsMonochrome() = 0;
};

}  // namespace mistero
