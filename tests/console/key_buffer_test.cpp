// The keys typed ahead: kept in order up to the PC's fifteen, dropped beyond them.
#include "console/key_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace mistero {
namespace {

// Takes the buffer by reference and empties it, so the result runs from oldest to newest key.
std::vector<KeyPress> Drain(KeyBuffer& buffer) {
    std::vector<KeyPress> out;
    while (!buffer.Empty()) out.push_back(buffer.Pop());
    return out;
}

TEST(KeyBuffer, KeepsFifteenKeysInOrderAndDropsTheRest) {
    KeyBuffer buffer;
    std::vector<KeyPress> kept;
    for (int i = 0; i < 200; ++i) {
        // Neighbouring keys differ (F1, 'b', 'c', F1, ...), so a swapped pair would show in the
        // final comparison.
        const KeyPress key =
            i % 3 == 0 ? Extended(key::F1) : Char(static_cast<std::uint8_t>('a' + i % 26));
        const bool pushed = buffer.Push(key);
        // Pushes 0 to 14 succeed; the later 185 must report false and leave the stored keys
        // untouched.
        EXPECT_EQ(pushed, i < 15) << "key " << i;
        if (i < 15) kept.push_back(key);
    }
    EXPECT_EQ(Drain(buffer), kept);
}

TEST(KeyBuffer, ReadingMakesRoomAgainAcrossTheRingsEnd) {
    KeyBuffer buffer;
    // Ten keys at a time never reach the limit of fifteen, yet 400 pass through in all.
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(buffer.Push(Char(static_cast<std::uint8_t>('0' + i))));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(buffer.Pop(), Char(static_cast<std::uint8_t>('0' + i)));
    }
    EXPECT_TRUE(buffer.Empty());
}

}  // namespace
}  // namespace mistero
