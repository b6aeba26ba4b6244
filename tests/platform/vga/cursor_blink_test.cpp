// The cursor's blink: 8 of the VGA's 70 Hz frames on, 8 off, and the moment of each change.
#include "platform/vga/cursor_blink.h"

#include <gtest/gtest.h>

namespace mistero::vga {
namespace {

TEST(CursorBlinkTest, PhasesAndNextToggle) {
    struct Case {
        Millis t;
        bool on;
        Millis next;
    };
    const Case cases[] = {
        {0, true, 115},                         // the first change falls at 114.29 ms
        {114, true, 115},   {115, false, 229},  // 228.57
        {228, false, 229},  {229, true, 343},   // 342.86
        {1600, true, 1715},                     // 14 phases are exactly 1600 ms
        {8000, true, 8115},                     // 70 phases, 35 blinks, exactly 8 s
        {-1, false, 0},                         // before the start the phases run on backwards
        {-115, true, -114},
    };
    for (const Case& c : cases) {
        const CursorBlink blink = CursorBlinkAt(c.t);
        EXPECT_EQ(blink.on, c.on) << c.t;
        EXPECT_EQ(blink.nextToggle, c.next) << c.t;
    }
}

// Sleeping until nextToggle always lands in the other phase, and nothing changes before it,
// so a platform that waits for it neither misses a blink nor wakes up for nothing.
TEST(CursorBlinkTest, ThePhaseChangesExactlyAtNextToggle) {
    int toggles = 0;
    for (Millis t = -500; t < 20000; ++t) {
        const CursorBlink now = CursorBlinkAt(t);
        ASSERT_GT(now.nextToggle, t) << t;
        const CursorBlink next = CursorBlinkAt(t + 1);
        if (t + 1 < now.nextToggle) {
            ASSERT_EQ(next.on, now.on) << t;
            ASSERT_EQ(next.nextToggle, now.nextToggle) << t;
        } else {
            ASSERT_NE(next.on, now.on) << t;
            const Millis length = next.nextToggle - now.nextToggle;
            ASSERT_TRUE(length == 114 || length == 115) << t;
            if (t >= 0) ++toggles;
        }
    }
    EXPECT_EQ(toggles, 20000 * RefreshHz / (1000 * CursorBlinkFrames));  // 175 in 20 s
}

}  // namespace
}  // namespace mistero::vga
