// The cursor's blink phase in whole arithmetic, so that every phase keeps its exact length.
#include "platform/vga/cursor_blink.h"

#include <algorithm>

namespace mistero::vga {
namespace {

// a / b rounded down, and up, for b > 0 and any sign of a.
constexpr Millis FloorDiv(Millis a, Millis b) {
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
constexpr Millis CeilDiv(Millis a, Millis b) {
    return -FloorDiv(-a, b);
}

}  // namespace

CursorBlink CursorBlinkAt(Millis t) {
    // Phase k runs from k * 8000/70 ms to (k + 1) * 8000/70 ms; even phases show the cursor.
    constexpr Millis FramesMillis = Millis{CursorBlinkFrames} * 1000;
    const Millis phase = FloorDiv(t * RefreshHz, FramesMillis);
    return {phase % 2 == 0, CeilDiv((phase + 1) * FramesMillis, RefreshHz)};
}

std::optional<Millis> WakeToBlink(std::optional<Millis> deadline, bool cursorShows, Millis start,
                                  Millis now) {
    if (!cursorShows) return deadline;
    const Millis toggle = start + CursorBlinkAt(now - start).nextToggle;
    return deadline ? std::min(*deadline, toggle) : toggle;
}

}  // namespace mistero::vga
