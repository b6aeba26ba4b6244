// The cursor's blink: 8 of the VGA's 70 Hz frames on, 8 off, the moment of each change, and
// when a wait must wake up for it.
#include "platform/vga/cursor_blink.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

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

// A wait wakes at its deadline or at the cursor's next change, whichever comes first, with
// the blink counted from the platform's start; a hidden cursor adds no wake-up at all.
TEST(WakeToBlinkTest, TheDeadlineOrTheCursorsNextChange) {
    struct Case {
        const char* what;
        std::optional<Millis> deadline;
        bool shows;
        Millis start, now;
        std::optional<Millis> wake;
    };
    const Case cases[] = {
        {"hidden, waiting for a key", std::nullopt, false, 0, 50, std::nullopt},
        {"hidden, a pause", 900, false, 0, 50, 900},
        {"hidden, an overdue deadline", 10, false, 0, 50, 10},
        {"showing, waiting for a key", std::nullopt, true, 0, 50, 115},
        {"in the off phase", std::nullopt, true, 0, 150, 229},
        {"just before a change", std::nullopt, true, 0, 114, 115},
        {"right at a change", std::nullopt, true, 0, 115, 229},
        {"counted from the start", std::nullopt, true, 1000, 1050, 1115},
        {"from an odd start", std::nullopt, true, 37, 266, 380},
        {"a deadline first", 100, true, 0, 50, 100},
        {"the blink first", 300, true, 0, 50, 115},
        {"both at once", 115, true, 0, 50, 115},
        {"an overdue deadline", 10, true, 0, 50, 10},
        {"late by three phases", std::nullopt, true, 0, 400, 458},
        {"after 8000 s", std::nullopt, true, 0, 8'000'000, 8'000'115},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WakeToBlink(c.deadline, c.shows, c.start, c.now), c.wake) << c.what;
    }
}

// However late each wake-up, the next one falls on the blink's own timeline, the first change
// after now: lateness is caught up, never added to the phases that follow.
TEST(WakeToBlinkTest, ALateWakeCatchesUpWithTheTimeline) {
    constexpr Millis Start = 1234;
    // Change k falls at k * 8000/70 ms from the start, rounded up to a whole millisecond.
    auto change = [](Millis k) { return Start + (k * 8000 + 69) / 70; };
    const Millis lateness[] = {0, 1, 57, 113, 114, 115, 300, 1000, 5};
    Millis now = Start;
    Millis k = 1;
    for (int i = 0; i < 200; ++i) {
        while (change(k) <= now) ++k;
        const std::optional<Millis> wake = WakeToBlink(std::nullopt, true, Start, now);
        ASSERT_EQ(wake, change(k)) << "wake-up " << i << " at " << now;
        ASSERT_EQ(CursorBlinkAt(*wake - Start).on, k % 2 == 0) << "wake-up " << i;
        now = *wake + lateness[i % std::size(lateness)];
    }
    EXPECT_GT(k, 200);  // some wake-ups were late by whole phases
}

}  // namespace
}  // namespace mistero::vga
