// Start-up: title, deal and registration, then the turn loop skipping excluded players.
#include "turns/main_program.h"

#include "turns_fixture.h"

namespace mistero::testing {
namespace {

// Two players register; player 1 is excluded before the loop starts, so the first
// screen of the loop is player 2's code check, in the colour the registration left.
TEST(PlayGame, StartsUpThenSkipsAnExcludedPlayerWithoutAScreen) {
    GameFixture f;
    f.platform.Type("2");
    f.platform.Type("abcd");
    f.platform.onKeyRead = [&] {
        if (f.platform.KeysLeft() == 1 && f.State().currentPlayer == 2) {
            f.State().players[1].inGame = 0;
            f.State().players[1].room = 0;
        }
    };
    f.game.console.SetBackgroundColor(5);
    EXPECT_EQ(RunUntilEnd([&] { PlayGame(f.game); }), std::nullopt);

    const GameState& s = f.State();
    EXPECT_EQ(s.playerCount, 2);
    EXPECT_EQ(s.players[1].code.View(), "AB");
    EXPECT_EQ(s.players[2].code.View(), "CD");
    EXPECT_NE(s.solution.room, 0) << "the case was dealt";
    EXPECT_EQ(s.currentPlayer, 2);
    EXPECT_FALSE(f.Screen().cursorVisible);
    EXPECT_EQ(ScreenText(f.Screen()),
              "\n\n\n Giocatore numero 2 inserisci il tuo codice segreto." + std::string(21, '\n'));
    EXPECT_EQ(ColorAt(f.Screen(), 2, 4), color::LightGreen);
    EXPECT_EQ(BackgroundAt(f.Screen(), 2, 4), color::Black);
}

// The hints of what each question accepts, told once per question, for a display that
// shows the keys: the count, the codes unseen, the move, the menu, a key to go on.
TEST(PlayGame, TellsWhatEachQuestionAccepts) {
    using Kind = KeyHint::Kind;
    const KeyHint count{Kind::Choice, "123456", false}, secret{Kind::Secret, "", false},
        leave{Kind::Choice, "SN", true}, menu{Kind::Choice, "1234567", true},
        anyKey{Kind::AnyKey, "", true}, direction{Kind::Choice, "NSEO", false};
    struct Case {
        std::string_view keys;
        std::vector<KeyHint> hints;
    };
    const Case cases[] = {
        {"1ab", {count, secret}},  // registration and the first code check alike
        {"1ababnx1x", {count, secret, leave, anyKey, menu, anyKey, secret}},
        {"1ababs", {count, secret, leave, direction}},
    };
    for (const Case& c : cases) {
        GameFixture f;
        f.platform.Type(c.keys);
        EXPECT_EQ(RunUntilEnd([&] { PlayGame(f.game); }), std::nullopt);
        std::vector<std::string> got, want;
        for (const KeyHint& h : f.platform.Hints()) {
            got.push_back(std::to_string(static_cast<int>(h.kind)) + h.keys +
                          (h.help ? "+F1" : ""));
        }
        for (const KeyHint& h : c.hints) {
            want.push_back(std::to_string(static_cast<int>(h.kind)) + h.keys +
                           (h.help ? "+F1" : ""));
        }
        EXPECT_EQ(got, want) << "keys " << c.keys;
    }
}

}  // namespace
}  // namespace mistero::testing
