// When the VGA's text cursor shows: it blinks on the display's own refresh, 8 frames on and
// 8 frames off at 70 frames a second (a phase of 800/7, about 114.3 ms), whatever the
// program does.
#pragma once

#include <optional>

#include "console/millis.h"

namespace mistero::vga {

inline constexpr int RefreshHz = 70;
inline constexpr int CursorBlinkFrames = 8;  // frames in each phase

struct CursorBlink {
    bool on = true;         // the cursor is drawn
    Millis nextToggle = 0;  // the first whole millisecond of the other phase
};

// The phase at time t, counted from a moment when the cursor turned on (the platform's start,
// say), and when it next changes: a platform sleeps until then instead of polling.
CursorBlink CursorBlinkAt(Millis t);

// When a wait that ends at the deadline (none: only at an event) must wake to blink the cursor
// too: the cursor's next toggle when it shows and comes first, its blink counted from start.
std::optional<Millis> WakeToBlink(std::optional<Millis> deadline, bool cursorShows, Millis start,
                                  Millis now);

}  // namespace mistero::vga
