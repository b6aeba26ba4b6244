// What the PC's key reports mean to every display: the few with a meaning of their own, and
// their neighbours, a character or an extended key with the same code, which are the game's.
#include "console/key_meaning.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;
using Kind = KeyMeaning::Kind;

struct Case {
    const char* what;
    KeyPress pc;
    KeyMeaning expected;
};

KeyMeaning Game(KeyPress k) {
    return {Kind::Key, k};
}

// clang-format off
const Case Cases[] = {
    {"Alt H is the help key F1", Extended(35), Game(Extended(key::F1))},
    {"F1", Extended(key::F1), Game(Extended(key::F1))},
    {"F2 is the sound switch", Extended(60), {Kind::SoundSwitch, Extended(60)}},
    {"F11 is full screen", Extended(133), {Kind::FullScreen, Extended(133)}},
    {"Alt Enter is full screen", Extended(28), {Kind::FullScreen, Extended(28)}},
    {"Ctrl C is the break", Char(3), {Kind::Break, Char(3)}},
    {"Ctrl Break is the break", Extended(0), {Kind::Break, Extended(0)}},
    // The same codes the other way round are plain keys of the game's.
    {"hash", Char(35), Game(Char('#'))},
    {"less than", Char(60), Game(Char('<'))},
    {"Ctrl backslash", Char(28), Game(Char(28))},
    {"extended 3", Extended(3), Game(Extended(3))},
    {"Alt J", Extended(36), Game(Extended(36))},
    {"F12", Extended(key::F12), Game(Extended(key::F12))},
    {"Enter", Char(key::Enter), Game(Char(key::Enter))},
    {"h", Char('h'), Game(Char('h'))},
};
// clang-format on

class KeyMeaningTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyMeaningTest, PcKeyMeans) {
    const Case& c = GetParam();
    const KeyMeaning got = MeaningOfKey(c.pc);
    EXPECT_EQ(got.kind, c.expected.kind);
    EXPECT_EQ(got.key, c.expected.key)
        << "extended " << got.key.extended << " code " << int{got.key.code};
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMeaningTest, ::testing::ValuesIn(Cases), testing::CaseName{});

}  // namespace
}  // namespace mistero
