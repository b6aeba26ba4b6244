// Robbing a player in the same room: who is listed, which keys count, what changes hands.
#include "actions/rob.h"

#include <vector>

#include "action_fixture.h"
#include "support/case_name.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

// One robbery from start to finish: what both players hold and the room before it, the lines the
// page must show, and the same three things after it. An empty string means empty hands or an
// empty room.
struct RobCase {
    const char* what;
    std::string robber;
    std::string victim;
    // In the notation of FillRoom, which reads it; roomAfter is compared with what RoomSpec
    // writes. The "~" of a hidden item must therefore survive the robbery.
    std::string room;
    // Only the rows with text between the question and the key prompt. A row not listed here must
    // be blank.
    std::vector<ScreenLine> lines;
    std::string robberAfter;
    std::string victimAfter;
    std::string roomAfter;
};

// Joins the two-player set-up of ActionTest with a row of the table, so every case starts from its
// own fresh game.
class RobCases : public ActionTest, public ::testing::WithParamInterface<RobCase> {};

// Player 1 robs player 2, both in room 1.
TEST_P(RobCases, TakesTheVictimsObjectAndLeavesTheRobbersOwn) {
    const RobCase& c = GetParam();
    FillRoom(1, c.room);
    State().players[1].carried = c.robber;
    State().players[2].carried = c.victim;
    // The 2 picks the victim and the x answers the key prompt. Both must be read, also when
    // nothing can be taken or left.
    platform.Type("2x");

    ASSERT_TRUE(Returns(RobPlayer));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(Row(8), "                 numero 2");
    EXPECT_EQ(Row(10), "  Chi desideri derubare ?");
    // Each row from 11 to 23 is checked, so an extra message fails the test as surely as a missing
    // one.
    for (int row = 11; row < 24; ++row) {
        std::string expected;
        for (const ScreenLine& line : c.lines) {
            if (line.row == row) expected = line.text;
        }
        EXPECT_EQ(Row(row), expected) << row;
    }
    EXPECT_EQ(Row(24), "       Premi un tasto per continuare.");
    EXPECT_EQ(State().players[1].carried, c.robberAfter);
    EXPECT_EQ(State().players[2].carried, c.victimAfter);
    EXPECT_EQ(RoomSpec(1), c.roomAfter);
}

// Shown when the victim's hands are empty. The robber then keeps his own object and the room does
// not change.
const std::string NothingOn2 = "    Il giocatore numero 2 non ha nulla con se.";

// An object the robber held goes into the room in view, after the items already there: "~IL DUCA"
// becomes "~IL DUCA|DEL BAGNO". The magic key is named bare when left but in full when taken.
// FullRoom has all 15 slots used, which stops a robber who must put something down but not one
// with empty hands.
INSTANTIATE_TEST_SUITE_P(
    Robberies, RobCases,
    ::testing::Values(
        RobCase{"EmptyFromEmpty", "", "", "~IL DUCA", {{13, NothingOn2}}, "", "", "~IL DUCA"},
        RobCase{"KeyFromEmpty",
                "DEL BAGNO",
                "",
                "~IL DUCA",
                {{13, NothingOn2}},
                "DEL BAGNO",
                "",
                "~IL DUCA"},
        RobCase{"MagicFromEmpty",
                "MAGICA",
                "",
                "~IL DUCA",
                {{13, NothingOn2}},
                "MAGICA",
                "",
                "~IL DUCA"},
        RobCase{"WeaponFromEmpty",
                "LA SEGA",
                "",
                "~IL DUCA",
                {{13, NothingOn2}},
                "LA SEGA",
                "",
                "~IL DUCA"},
        RobCase{"EmptyTakesMagic",
                "",
                "MAGICA",
                "~IL DUCA",
                {{13, "    Ok, hai preso : LA CHIAVE MAGICA"}},
                "MAGICA",
                "",
                "~IL DUCA"},
        RobCase{"KeyTakesWeapon",
                "DEL BAGNO",
                "LA PISTOLA",
                "~IL DUCA",
                {{13, "    Lasci : LA CHIAVE DEL BAGNO"}, {15, "    Ok, hai preso : LA PISTOLA"}},
                "LA PISTOLA",
                "",
                "~IL DUCA|DEL BAGNO"},
        RobCase{"MagicNamedBareTakesKey",
                "MAGICA",
                "DEL GARAGE",
                "~IL DUCA",
                {{13, "    Lasci : MAGICA"}, {15, "    Ok, hai preso : LA CHIAVE DEL GARAGE"}},
                "DEL GARAGE",
                "",
                "~IL DUCA|MAGICA"},
        RobCase{"WeaponTakesWeapon",
                "LA SEGA",
                "LA PISTOLA",
                "",
                {{13, "    Lasci : LA SEGA"}, {15, "    Ok, hai preso : LA PISTOLA"}},
                "LA PISTOLA",
                "",
                "LA SEGA"},
        // No room for the robber's own object: no robbery at all.
        RobCase{"FullRoomRefused",
                "DEL BAGNO",
                "LA PISTOLA",
                FullRoom,
                {{13, "    La stanza è piena: non puoi lasciare nulla qui."}},
                "DEL BAGNO",
                "LA PISTOLA",
                FullRoom},
        RobCase{"FullRoomEmptyHanded",
                "",
                "LA PISTOLA",
                FullRoom,
                {{13, "    Ok, hai preso : LA PISTOLA"}},
                "LA PISTOLA",
                "",
                FullRoom}),
    CaseName{});

using RobTest = ActionTest;

TEST_F(RobTest, SixPlayersInOneRoom) {
    SetUpPlayers(6);
    // Player 3 is the robber, so the list must skip from 2 to 4.
    State().currentPlayer = 3;
    // A 0 leaves the page at once, with no key prompt; a prompt would find the script empty and
    // make Returns give false.
    platform.Type("0");

    ASSERT_TRUE(Returns(RobPlayer)) << "waited for a key after 0";
    // The players stand on every second row from 8, so five of them end on row 16 and the question
    // comes on row 18. With a single other player it is on row 10, as the other tests expect.
    EXPECT_EQ(ScreenText(Screen()),
              "\n\n"
              "                           - Derubi un avversario -\n"
              "\n\n"
              "    Nella stanza ci sono i seguenti giocatori :\n"
              "\n"
              "                 numero 1\n"
              "\n"
              "                 numero 2\n"
              "\n"
              "                 numero 4\n"
              "\n"
              "                 numero 5\n"
              "\n"
              "                 numero 6\n"
              "\n"
              "  Chi desideri derubare ?\n"
              "\n\n\n\n\n\n");
    EXPECT_EQ(ColorAt(Screen(), 28, 3), 12);
    EXPECT_EQ(ColorAt(Screen(), 5, 6), 7);
    EXPECT_EQ(ColorAt(Screen(), 18, 8), 7);
    EXPECT_EQ(ColorAt(Screen(), 3, 18), 7);
}

// Player 3 stands elsewhere, player 4 is out of the game; only player 2 can be robbed.
// Every other key value, F1 included, is dropped without a word.
TEST_F(RobTest, AcceptsOnlyZeroOrAPresentPlayersDigit) {
    struct Ending {
        KeyPress key;
        bool robs;
    };
    for (const Ending& end :
         {Ending{Char('0'), false}, Ending{Char('2'), true}, Ending{Extended('2'), true}}) {
        // Set up anew for each ending. The last round needs player 1 with empty hands again, or
        // row 13 would name the object he leaves instead of the one he takes.
        SetUpPlayers(4);
        State().players[2].carried = "IL BADILE";
        State().players[3].room = 5;
        State().players[3].carried = "LA SEGA";
        State().players[4].room = 0;
        State().players[4].inGame = 0;
        State().players[4].carried = "LA CORDA";
        // None of these may count: 1 is the robber himself, 3 is in another room, 4 is out of the
        // game, 5 and 8 are beyond the four players, and a is no digit.
        platform.Type("13458a");
        platform.Enter();
        platform.F1();
        platform.Key(end.key);
        // Only a robbery ends with the key prompt. After 0 an x would stay unread and fail the
        // count of keys left.
        if (end.robs) platform.Type("x");

        ASSERT_TRUE(Returns(RobPlayer));
        EXPECT_EQ(platform.KeysLeft(), 0u);
        EXPECT_EQ(Row(8), "                 numero 2");
        EXPECT_EQ(Row(10), "  Chi desideri derubare ?");
        EXPECT_EQ(Row(3), "                           - Derubi un avversario -");
        EXPECT_EQ(Row(13), end.robs ? "    Ok, hai preso : IL BADILE" : "");
        EXPECT_EQ(State().players[1].carried, end.robs ? "IL BADILE" : "");
        // The objects of the two players who cannot be robbed must stay where they are, though
        // their digits were typed.
        EXPECT_EQ(State().players[3].carried, "LA SEGA");
        EXPECT_EQ(State().players[4].carried, "LA CORDA");
    }
}

TEST_F(RobTest, NobodyElseInTheRoom) {
    SetUpPlayers(3);
    State().players[2].room = 5;
    State().players[3].room = 0;
    State().players[3].carried = "LA CORDA";
    State().players[1].carried = "LA SEGA";
    // With nobody to rob there is no question, so this 3 only answers the key prompt. It is a
    // player's digit on purpose: player 3 must still hold his object afterwards.
    platform.Type("3");

    ASSERT_TRUE(Returns(RobPlayer));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(Row(7), "");
    // The notice takes row 8, where the first player's number would otherwise stand.
    EXPECT_EQ(Row(8), "                  nessuno oltre te stesso !");
    EXPECT_EQ(Row(11), "      Spiacente ma non puoi derubare nessuno.");
    EXPECT_EQ(Row(24), "       Premi un tasto per continuare.");
    EXPECT_EQ(State().players[1].carried, "LA SEGA");
    EXPECT_EQ(State().players[3].carried, "LA CORDA");
}

}  // namespace
}  // namespace mistero::testing
