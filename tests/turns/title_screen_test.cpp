// The title screen: its page, the tune and pause before the prompt, the keys that end it,
// and the credits marquee.
#include "turns/title_screen.h"

#include <string>
#include <vector>

#include "support/case_name.h"
#include "turns_fixture.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

// Runs the title screen and its marquee against a scripted clock, so that exact times stand for
// the order of events. The tune plays first, then a pause, then the prompt appears and the marquee
// loop starts, taking one step and one key value in turn until a digit from 1 to 6 sets up the
// players. Since each step lasts StepMs, the final time tells how many values the loop read. The
// last tests leave the page out and check the credit text and its scrolling alone, over one full
// round and the seam.
constexpr Millis PromptAt = 4825 + 2200;  // the tune, then the pause
constexpr Millis StepMs = 110;

// The page once the first marquee step has run, row by row.
const std::vector<std::string> TitlePage = {
    "",
    "",
    "",
    "        ███████ ███████                     ████ ████",
    "        ███████ ███████                      ███ ███",
    "        ███████████████                       █████",
    "        ████ █████ ████                        ███",
    "        ████ █████ ████  I S T E R O     A      █   I L L A",
    "",
    "",
    "               ███████████████",
    "               ███████ ███████",
    "               ███████████████",
    "               ███████ ███████",
    "               ███████ ███████  R C E N T I              PC IBM VERSION 2.0",
    "",
    "",
    "",
    "                          Quanti giocatori [1-6]",
    "",
    "",
    "    ┌──────────────────────────────────────────────────────────────────┐",
    "    │    MISTERO_A_VILLA_ARCENTI_PER_PC_IBM_VERSIONE_2.0___gioco_scrit │",
    "    └──────────────────────────────────────────────────────────────────┘",
    "",
};

// Puts line ends between rows but none after the last, so the 25 rows give 24 line ends, the form
// ScreenText returns.
std::string Joined(const std::vector<std::string>& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) out += (i > 0 ? "\n" : "") + rows[i];
    return out;
}

// A "3" typed while the tune plays waits for the marquee loop, which reads it after its
// first step.
TEST(TitleScreen, TuneThenPauseThenPromptAndAKeyTypedDuringTheTune) {
    PeekingGame g;
    std::vector<std::pair<Millis, std::string>> promptRow;
    // The hook runs before the clock moves, so it sees the screen as it stands during each wait.
    // From 4825 on there are two waits: the pause at 4825, still without the prompt, and the first
    // marquee step at 7025, with it.
    g.platform.onSleep = [&](Millis now) {
        if (now >= 4825) promptRow.emplace_back(now, RowTrimmed(g.Screen(), 19));
    };
    g.platform.Key(Char('3'), 1000);
    TitleScreen(g.game);

    EXPECT_EQ(Pairs(StepsFrom(g.platform.Tones(), 0)), Pairs(TitleTune));
    EXPECT_EQ(TuneLength(TitleTune), 4825);
    EXPECT_FALSE(g.platform.Sounding());
    // One sleep for each tone of the tune, one for the pause and one for the single marquee step.
    // A key waiting since 1000 shortens none of them.
    ASSERT_EQ(g.platform.Sleeps().size(), TitleTune.size() + 2);
    EXPECT_EQ(g.platform.Sleeps()[TitleTune.size()], (std::pair<Millis, Millis>{4825, 2200}));
    EXPECT_EQ(g.platform.Sleeps().back(), (std::pair<Millis, Millis>{PromptAt, StepMs}));
    EXPECT_EQ(g.platform.Now(), PromptAt + StepMs);
    ASSERT_EQ(promptRow.size(), 2u);
    EXPECT_EQ(promptRow[0].second, "") << "no prompt during the pause";
    EXPECT_EQ(promptRow[1].second, TitlePage[18]);

    EXPECT_EQ(ScreenText(g.Screen()), Joined(TitlePage));
    const ScreenImage& s = g.Screen();
    EXPECT_EQ(ColorAt(s, 9, 4), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 30, 15), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 75, 15), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 27, 19), color::LightRed);
    EXPECT_EQ(ColorAt(s, 5, 22), color::LightGrey);
    // The frame stands in columns 5 and 72, while the yellow text fills columns 6 to 70; column 71
    // stays blank, so text and frame colours do not meet.
    EXPECT_EQ(ColorAt(s, 72, 23), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 6, 23), color::Yellow);
    EXPECT_EQ(ColorAt(s, 70, 23), color::Yellow);

    EXPECT_EQ(g.game.state.playerCount, 3);
}

struct KeysCase {
    std::string what;
    std::vector<KeyPress> keys;
    int steps;  // marquee steps until the title ends
    int players;
};

class TitleKeys : public ::testing::TestWithParam<KeysCase>, public GameFixture {};

// One key value is read after each step; an extended key's scan code counts as a character.
TEST_P(TitleKeys, OnlyADigitOneToSixEndsTheTitle) {
    const KeysCase& c = GetParam();
    // Leftovers of an earlier game: the title must empty the hands and put player 1 back in the
    // start room, whatever the number of players chosen.
    State().players[1].carried = "LA PISTOLA";
    State().players[1].room = 5;
    for (const KeyPress& k : c.keys) platform.Key(k);
    TitleScreen(game);

    EXPECT_EQ(platform.KeysLeft(), 0u);
    // An extended key costs two steps, one for its lead value and one for its scan code. The arrow
    // followed by "6" thus ends at 7025 + 3 * 110 = 7355, and the extended '4' at 7025 + 2 * 110 =
    // 7245, its scan code being taken as the digit.
    EXPECT_EQ(platform.Now(), PromptAt + c.steps * StepMs);
    EXPECT_EQ(State().playerCount, c.players);
    for (int p = 1; p <= MaxPlayers; ++p) {
        // Players above the chosen count get room 0, which keeps them out of every room.
        EXPECT_EQ(State().players[p].room, p <= c.players ? StartRoomId : 0) << "player " << p;
        EXPECT_TRUE(State().players[p].carried.Empty()) << "player " << p;
    }
    // Nothing but the marquee moves.
    for (int row = 1; row <= ScreenRows; ++row) {
        if (row == 23) continue;
        EXPECT_EQ(RowTrimmed(Screen(), row), TitlePage[row - 1]) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TitleKeys,
    ::testing::Values(KeysCase{"OneMeansOnePlayer", {Char('1')}, 1, 1},
                      KeysCase{"SevenZeroLetterEnterIgnored",
                               {Char('7'), Char('0'), Char('a'), Char(key::Enter), Char('2')},
                               5,
                               2},
                      KeysCase{"ArrowIsTwoIgnoredValues", {Extended(key::Up), Char('6')}, 3, 6},
                      KeysCase{"ScanCodeTestedAsACharacter", {Extended('4')}, 2, 4}),
    CaseName{});

TEST(TitleScreen, NoEndWithoutADigit) {
    GameFixture f;
    f.platform.Type("90x");
    // The values 9 and 0 lie just outside the accepted digits or further off, and x is a letter;
    // the script ends with the title still waiting and the player count untouched.
    EXPECT_EQ(RunUntilEnd([&] { TitleScreen(f.game); }), std::nullopt);
    EXPECT_EQ(f.State().playerCount, 0);
}

TEST(CreditLine, FourBlanksThenFourPartsOfUnderscoredWords) {
    ASSERT_EQ(CreditLine.size(), 158u);
    EXPECT_EQ(CreditLine.substr(0, 4), "    ");
    const std::string_view words = CreditLine.substr(4);
    EXPECT_EQ(words.find(' '), std::string_view::npos);
    int parts = 1;
    // Each separator found adds a part, so three of them make four. The search resumes three
    // characters on, past the separator, so that its own underscores are not counted again.
    for (std::size_t at = words.find("___"); at != std::string_view::npos;
         at = words.find("___", at + 3)) {
        ++parts;
    }
    EXPECT_EQ(parts, 4);
    EXPECT_NE(words.find("VILLA_ARCENTI"), std::string_view::npos);
    EXPECT_NE(words.find("2.0"), std::string_view::npos);
}

// Offset o shows characters o.. of the text followed by its start; at the seam the first
// 65 characters show twice (offset L + 1, then offset 1).
TEST(ScrollCredits, AdvancesOneCharacterAStepAndRestsAtTheSeam) {
    GameFixture f;
    Marquee m{CreditLine};
    // Two copies in a row let a plain substring model the wrap. With 158 characters, a window of
    // 65 fits in one copy up to offset 94, which ends on character 158; from offset 95 on it runs
    // into the second.
    const std::string twice = std::string(CreditLine) + std::string(CreditLine);
    const int length = static_cast<int>(CreditLine.size());
    std::vector<std::string> frames;
    // Two steps beyond the length cover the seam at step 159 and the restart at step 160.
    for (int step = 1; step <= length + 2; ++step) {
        ScrollCredits(f.game, m);
        const std::string row = RowText(f.Screen(), 23);
        frames.push_back(row.substr(5, 65));
        // No page is drawn here, so the row has no frame: 5 blanks before the text and 10 after it
        // make up the 80 columns, and a step must not write there.
        EXPECT_EQ(row.substr(0, 5) + row.substr(70), std::string(15, ' ')) << "step " << step;
        if (step == length + 1) {
            // The offset is already reset after the seam is drawn, so the next step shows offset
            // 1, the same 65 characters again.
            EXPECT_EQ(m.creditOffset, 0);
            EXPECT_EQ(m.wrapLength, 1);
        }
    }
    for (int o = 1; o <= length + 1; ++o) {
        EXPECT_EQ(frames[o - 1], twice.substr(o - 1, 65)) << "offset " << o;
    }
    EXPECT_EQ(frames[length + 1], frames[0]) << "the step after the seam starts again";
    EXPECT_EQ(frames[length], frames[length + 1]) << "the seam rests one step";
    EXPECT_EQ(f.platform.Now(), (length + 2) * StepMs);
    EXPECT_EQ(ColorAt(f.Screen(), 6, 23), color::Yellow);
}

}  // namespace
}  // namespace mistero::testing
