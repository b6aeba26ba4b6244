// Pauses and tones on the timeline, and the seeded random generator.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "console/console.h"
#include "console/tune.h"
#include "support/scripted_platform.h"

namespace mistero::testing {

// Shown on a failure instead of the bytes.
static void PrintTo(const ToneRecord& t, std::ostream* os) {
    *os << t.hz << " Hz from " << t.start << " for " << t.length;
}

namespace {

// A platform that wakes up late from every sleep and records the deadlines asked for.
struct LatePlatform : ScriptedPlatform {
    explicit LatePlatform(Millis late) : lateness(late) {}
    void SleepUntil(Millis deadline) override {
        deadlines.push_back(deadline);
        ScriptedPlatform::SleepUntil(deadline + lateness);
    }
    Millis lateness;
    std::vector<Millis> deadlines;
};

TEST(Timeline, DeadlinesAccumulateAcrossSteps) {
    struct Case {
        Millis lateness;
        std::vector<Millis> deadlines;
        std::vector<ToneRecord> tones;
    };
    const Case cases[] = {
        // A late wake-up is caught up by the next step: the tune keeps its length.
        {0, {100, 200, 300}, {{440, 0, 100}, {880, 100, 100}, {440, 200, 100}}},
        {30, {100, 200, 300}, {{440, 0, 100}, {880, 100, 100}, {440, 200, 100}}},
        // Too far behind the clock, the timeline starts again from now.
        {Console::ResyncSlack + 150,
         {100, 600, 1100},
         {{440, 0, 500}, {880, 500, 500}, {440, 1000, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lateness);
        LatePlatform platform(c.lateness);
        Console console(platform);
        for (int hz : {440, 880, 440}) {
            console.ToneOn(hz);
            console.DelayMs(100);
        }
        console.ToneOff();
        EXPECT_EQ(platform.deadlines, c.deadlines);
        EXPECT_EQ(platform.Tones(), c.tones);
        EXPECT_FALSE(platform.Sounding());
    }
}

// A platform that keeps the whole tunes it is told.
struct TuneKeeper : LatePlatform {
    TuneKeeper() : LatePlatform(0) {}
    bool PlayTones(std::span<const TimedTone> changes) override {
        told.emplace_back(changes.begin(), changes.end());
        return LatePlatform::PlayTones(changes);
    }
    std::vector<std::vector<TimedTone>> told;
};

TEST(Timeline, ATuneIsToldWholeAtItsStartWithEachChangesMoment) {
    TuneKeeper platform;
    Console console(platform);
    console.DelayMs(30);
    const ToneStep steps[] = {{440, 150}, {0, 175}, {392, 200}};
    PlayTune(console, steps);
    ASSERT_EQ(platform.told.size(), 1U);
    const std::vector<std::pair<int, Millis>> expected = {
        {440, 30}, {0, 180}, {392, 355}, {0, 555}};
    std::vector<std::pair<int, Millis>> told;
    for (const TimedTone& t : platform.told[0]) told.emplace_back(t.hz, t.at);
    EXPECT_EQ(told, expected);
    // The game still waits each step on its own deadline.
    EXPECT_EQ(platform.deadlines, (std::vector<Millis>{30, 180, 355, 555}));
    EXPECT_EQ(platform.Now(), 555);
    EXPECT_FALSE(platform.Sounding());
}

TEST(Timeline, ATuneSoundsTheSameWholeOrChangeByChange) {
    struct Case {
        bool whole;
        Millis lateness;
        std::vector<ToneRecord> tones;
    };
    const std::vector<ToneRecord> onTime = {{440, 0, 100}, {880, 100, 100}, {440, 200, 100}};
    const Case cases[] = {
        {true, 0, onTime},
        {false, 0, onTime},
        {true, 30, onTime},
        {false, 30, onTime},
        // A stall past the slack restarts the game's timeline; a tune already scheduled
        // whole sounds on its own moments, one told change by change follows the restart.
        {true, Console::ResyncSlack + 150, onTime},
        {false, Console::ResyncSlack + 150, {{440, 0, 500}, {880, 500, 500}, {440, 1000, 500}}},
    };
    const ToneStep steps[] = {{440, 100}, {880, 100}, {440, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.whole ? "whole, " : "by change, ") << c.lateness);
        LatePlatform platform(c.lateness);
        platform.SetTakesWholeTunes(c.whole);
        Console console(platform);
        PlayTune(console, steps);
        EXPECT_EQ(platform.Tones(), c.tones);
        EXPECT_EQ(platform.WholeTunes(), c.whole ? 1 : 0);
        EXPECT_FALSE(platform.Sounding());
        // The waits are the same either way.
        EXPECT_EQ(platform.deadlines.back(), c.lateness > Console::ResyncSlack ? 1100 : 300);
    }
}

TEST(Timeline, RestartsFromNowAfterAKeyWait) {
    ScriptedPlatform platform;
    Console console(platform);
    console.DelayMs(100);
    platform.Key(Char('a'), 150);  // well within the catch-up slack
    platform.Key(Char('b'), 5000);
    EXPECT_EQ(console.GetKey(), 'a');
    console.ToneOn(500);
    console.DelayMs(200);
    console.ToneOff();
    EXPECT_EQ(console.GetKey(), 'b');
    console.DelayMs(40);
    console.ToneOn(300);
    console.DelayMs(60);
    console.ToneOff();
    EXPECT_EQ(platform.Tones(), (std::vector<ToneRecord>{{500, 150, 200}, {300, 5040, 60}}));
    EXPECT_EQ(platform.Now(), 5100);
}

TEST(Random, BelowIsUniformOverItsRange) {
    ScriptedPlatform platform;
    Console console(platform);
    console.SeedRandomFromClock();
    for (int n : {1, 2, 8, 10, 13, 14}) {
        SCOPED_TRACE(n);
        constexpr int PerValue = 4000;
        std::array<int, 14> counts{};
        for (int i = 0; i < PerValue * n; ++i) {
            const int r = console.RandomBelow(n);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, n);
            ++counts[static_cast<std::size_t>(r)];
        }
        // Six standard deviations either way.
        for (int v = 0; v < n; ++v) EXPECT_NEAR(counts[static_cast<std::size_t>(v)], PerValue, 380);
    }
}

TEST(Random, SameClockSameDraws) {
    auto draws = [](Console& console) {
        std::vector<int> out;
        out.reserve(20);
        for (int i = 0; i < 20; ++i) out.push_back(console.RandomBelow(1000));
        return out;
    };
    ScriptedPlatform platform;
    Console console(platform);
    platform.SetHundredthsSinceMidnight(123456);
    console.SeedRandomFromClock();
    const std::vector<int> first = draws(console);
    console.SeedRandomFromClock();
    EXPECT_EQ(draws(console), first);

    ScriptedPlatform other;
    Console otherConsole(other);
    other.SetHundredthsSinceMidnight(123456);
    otherConsole.SeedRandomFromClock();
    EXPECT_EQ(draws(otherConsole), first);

    platform.SetHundredthsSinceMidnight(123457);  // one hundredth later
    console.SeedRandomFromClock();
    EXPECT_NE(draws(console), first);
}

}  // namespace
}  // namespace mistero::testing
