// The end-of-turn banner: its box, its line and the jingle's timeline.
#include "turns/banner.h"

#include "turns_fixture.h"

namespace mistero::testing {
namespace {

// Shows the banner for player 3 and checks the box, its colours, the text colour left set and the
// tune. The tone log is turned back into steps to compare it with the jingle's own table.
TEST(EndOfTurnBanner, BoxLineAndJingleWithoutAKey) {
    GameFixture f;
    f.SetUpPlayers(3);
    f.State().currentPlayer = 3;
    f.platform.Type("x");
    EndOfTurnBanner(f.game);

    const ScreenImage& s = f.Screen();
    // Five newlines put the box on rows 6 to 8; the 17 after it reach row 25.
    EXPECT_EQ(ScreenText(s), std::string(5, '\n') +
                                 "                     ╔═════════════════════════════════╗\n"
                                 "                     ║   Giocatore nº 3 fine turno.    ║\n"
                                 "                     ╚═════════════════════════════════╝" +
                                 std::string(17, '\n'));
    EXPECT_EQ(ColorAt(s, 22, 6), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 56, 7), color::LightGrey);
    // The text has 26 characters, from column 26 to its full stop at column 51.
    EXPECT_EQ(ColorAt(s, 26, 7), color::LightRed);
    EXPECT_EQ(ColorAt(s, 51, 7), color::LightRed);
    EXPECT_EQ(f.game.console.TextColor(), color::White);

    EXPECT_EQ(Pairs(StepsFrom(f.platform.Tones(), 0)), Pairs(EndOfTurnJingle));
    EXPECT_EQ(TuneLength(EndOfTurnJingle), 3880);
    // The virtual clock stands at the tune's full length, so the banner returns only once the
    // jingle is over.
    EXPECT_EQ(f.platform.Now(), 3880);
    EXPECT_FALSE(f.platform.Sounding());
    EXPECT_EQ(f.platform.KeysLeft(), 1u) << "the banner waits for no key";
}

}  // namespace
}  // namespace mistero::testing
