// Taking, swapping and leaving objects: the room's list, the hands and the page.
#include "actions/take_leave.h"

#include <vector>

#include "action_fixture.h"
#include "actions/room_list.h"
#include "support/case_name.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

// Offers 1. the bathroom key, 2. the magic key, 3. the spade; never the character,
// the hidden pistol or the body.
const std::string Mixed = "IL DUCA|DEL BAGNO|~LA PISTOLA|MAGICA|*LA DUCHESSA|IL BADILE";

using TakeTest = ActionTest;

// Entries count the items on offer, not the room's slots: in Mixed the spade is slot 6 but entry
// 3, because IL DUCA, the ~ item and the * item get no number. The page is compared as a whole, so
// an extra line or a shifted row fails here.
TEST_F(TakeTest, PageOffersKeysAndWeaponsInView) {
    FillRoom(1, Mixed);
    std::vector<bool> cursorAtReads;
    // Runs at each key read, so the three scripted keys (3, Enter, x) give three values. The
    // vector is captured by reference and has to outlive the action.
    platform.onKeyRead = [&] { cursorAtReads.push_back(Screen().cursorVisible); };
    platform.Type("3");
    platform.Enter();
    // Meant for the closing key prompt. KeysLeft() being 0 afterwards shows that the action got
    // that far and read it.
    platform.Type("x");

    ASSERT_TRUE(Returns(TakeObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(ScreenText(Screen()),
              "\n\n"
              "                       - Prendi un oggetto nella stanza -\n"
              "\n\n"
              "  Puoi prendere i seguenti oggetti :\n"
              "\n"
              "        1. LA CHIAVE DEL BAGNO\n"
              "        2. LA CHIAVE MAGICA\n"
              "        3. IL BADILE\n"
              "\n"
              "     Che cosa prendi [0..3] ?   3\n"
              "\n"
              "    Ok, hai preso : IL BADILE\n"
              "\n\n\n\n\n\n\n\n\n"
              "       Premi un tasto per continuare.\n");
    // ColorAt takes the column first, then the row. The columns point at the first character of a
    // line, of an item's name or of the typed answer: the 3 stands after 5 blanks, 15 letters and
    // blanks of text, a blank, the 6 of [0..3], a blank, the ? and 3 blanks, so at column 33.
    EXPECT_EQ(ColorAt(Screen(), 24, 3), 12);
    EXPECT_EQ(ColorAt(Screen(), 3, 6), 7);
    EXPECT_EQ(ColorAt(Screen(), 12, 8), 7);
    EXPECT_EQ(ColorAt(Screen(), 33, 12), 7);
    EXPECT_EQ(ColorAt(Screen(), 5, 14), 7);
    EXPECT_EQ(ColorAt(Screen(), 8, 24), 15);
    // The key prompt is written in 15; the text colour has to be back at 7, or the next page would
    // start in the prompt's colour.
    EXPECT_EQ(game.console.TextColor(), 7);
    // Visible while the answer is typed, hidden again at the key prompt.
    EXPECT_EQ(cursorAtReads, (std::vector<bool>{true, true, false}));
}

// One take by player 1 in room 1, with the room and the hands before and after. Room strings list
// the slots in order, split by |.
struct TakeCase {
    const char* what;
    // The bare name as the player holds it, without LA CHIAVE; an empty string means empty hands.
    std::string carried;
    std::string room;
    const char* answer;
    std::string roomAfter;
    std::string carriedAfter;
    // Needs at least one line, in rising row order: the test takes the last one as the end of the
    // text and expects blank rows below it.
    std::vector<ScreenLine> lines;
};

class TakeCases : public ActionTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(TakeCases, MovesTheItemAndSaysSo) {
    const TakeCase& c = GetParam();
    // No room is set for the player here, so the case relies on the fixture starting player 1 in
    // room 1; the pantry tests set players[1].room themselves.
    FillRoom(1, c.room);
    State().players[1].carried = c.carried;
    platform.Type(c.answer);
    platform.Enter();
    platform.Type("x");

    ASSERT_TRUE(Returns(TakeObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    // The comparison includes the order: the taken slot closes up and a swapped item goes to the
    // end. In SwapRoomKey, entry 2 is slot 4, MAGICA; LA DUCHESSA and IL BADILE move up and DEL
    // GARAGE follows them.
    EXPECT_EQ(RoomSpec(1), c.roomAfter);
    EXPECT_EQ(State().players[1].carried, c.carriedAfter);
    for (const ScreenLine& line : c.lines) EXPECT_EQ(Row(line.row), line.text) << line.row;
    // Stops before row 24, where the key prompt stands. Rows above the last listed one are checked
    // just where the case names them, which is why some cases list an empty row 13.
    const int after = c.lines.back().row + 1;
    for (int row = after; row < 24; ++row) EXPECT_EQ(Row(row), "") << row;
}

// With m entries the list ends on row 7 + m and the question is on row 9 + m. Empty hands put the
// confirmation on row 11 + m; a swap puts "Lasci" there and the confirmation on row 13 + m. So 3
// entries give 14 and 16, 2 give 13 and 15, and the 5 of the full room give 16 and 18. The texts
// differ on purpose: the magic key is confirmed without a comma, and is named bare when a swap
// leaves it behind.
INSTANTIATE_TEST_SUITE_P(
    Takes, TakeCases,
    ::testing::Values(
        TakeCase{"LastSlotEmptyHands",
                 "",
                 Mixed,
                 "3",
                 "IL DUCA|DEL BAGNO|~LA PISTOLA|MAGICA|*LA DUCHESSA",
                 "IL BADILE",
                 {{13, ""}, {14, "    Ok, hai preso : IL BADILE"}}},
        TakeCase{"RoomKeyEmptyHands",
                 "",
                 Mixed,
                 "1",
                 "IL DUCA|~LA PISTOLA|MAGICA|*LA DUCHESSA|IL BADILE",
                 "DEL BAGNO",
                 {{14, "    Ok, hai preso : LA CHIAVE DEL BAGNO"}}},
        TakeCase{"MagicKeyWithoutComma",
                 "",
                 Mixed,
                 "2",
                 "IL DUCA|DEL BAGNO|~LA PISTOLA|*LA DUCHESSA|IL BADILE",
                 "MAGICA",
                 {{14, "    Ok hai preso : LA CHIAVE MAGICA"}}},
        TakeCase{"SwapRoomKey",
                 "DEL GARAGE",
                 Mixed,
                 "2",
                 "IL DUCA|DEL BAGNO|~LA PISTOLA|*LA DUCHESSA|IL BADILE|DEL GARAGE",
                 "MAGICA",
                 {{13, ""},
                  {14, "    Lasci : LA CHIAVE DEL GARAGE"},
                  {15, ""},
                  {16, "    Ok hai preso : LA CHIAVE MAGICA"}}},
        TakeCase{"SwapWeapon",
                 "LA SEGA",
                 Mixed,
                 "1",
                 "IL DUCA|~LA PISTOLA|MAGICA|*LA DUCHESSA|IL BADILE|LA SEGA",
                 "DEL BAGNO",
                 {{14, "    Lasci : LA SEGA"}, {16, "    Ok, hai preso : LA CHIAVE DEL BAGNO"}}},
        TakeCase{"SwapMagicKeyNamedBare",
                 "MAGICA",
                 "IL DUCA|DEL BAGNO|~LA PISTOLA|IL BADILE",
                 "2",
                 "IL DUCA|DEL BAGNO|~LA PISTOLA|MAGICA",
                 "IL BADILE",
                 {{11, "     Che cosa prendi [0..2] ?   2"},
                  {13, "    Lasci : MAGICA"},
                  {15, "    Ok, hai preso : IL BADILE"}}},
        // A swap frees the taken slot first, so a full room never overflows.
        TakeCase{"SwapInFullRoom",
                 "LA SEGA",
                 FullRoom,
                 "1",
                 People + "|LA PICCOZZA|IL COLTELLO|IL VELENO|LA BUSTA|LA SEGA",
                 "IL BADILE",
                 {{16, "    Lasci : LA SEGA"}, {18, "    Ok, hai preso : IL BADILE"}}}),
    CaseName{});

// With no entry to offer, the heading still appears but the question does not, so the script holds
// just the key for the closing prompt.
TEST_F(TakeTest, NothingToTakeAmongCharactersBodyAndHiddenItems) {
    // One item for each reason to be passed over: a character, the body, a hidden weapon and a
    // hidden key.
    const std::string room = "IL DUCA|*LA DUCHESSA|~LA PISTOLA|~DEL BAGNO";
    FillRoom(1, room);
    State().players[1].carried = "LA SEGA";
    platform.Type("x");

    ASSERT_TRUE(Returns(TakeObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(Row(6), "  Puoi prendere i seguenti oggetti :");
    EXPECT_EQ(Row(8), "");
    EXPECT_EQ(Row(9), "      Non c`è niente da prendere in questa stanza.");
    EXPECT_EQ(Row(24), "       Premi un tasto per continuare.");
    EXPECT_EQ(RoomSpec(1), room);
    EXPECT_EQ(State().players[1].carried, "LA SEGA");
}

// No key is scripted after Enter, so an action that still showed the closing prompt would find
// nothing to read and fail the assertion below.
TEST_F(TakeTest, AnswerZeroEndsAtOnceWithoutKeyPrompt) {
    FillRoom(1, Mixed);
    State().players[1].carried = "LA SEGA";
    platform.Type("0");
    platform.Enter();

    ASSERT_TRUE(Returns(TakeObject)) << "waited for a key after answer 0";
    EXPECT_EQ(Row(13), "");
    EXPECT_EQ(Row(24), "");
    EXPECT_EQ(RoomSpec(1), Mixed);
    EXPECT_EQ(State().players[1].carried, "LA SEGA");
}

// The pantry as dealt: the eight room keys in key order, then what else lies there.
TEST_F(TakeTest, TwoDigitEntriesAndTwoCharacterAnswers) {
    // Eight keys and four more items make 12 entries, enough for two-digit numbers in the list and
    // in the question.
    std::string pantry;
    for (int k = 1; k <= 8; ++k) pantry += std::string(State().keyNames[k].View()) + "|";
    FillRoom(PantryRoomId, pantry + "LA SEGA|LA MAZZA|LA FORBICE|IL VELENO");
    State().players[1].room = PantryRoomId;
    // The answer is cut to its first two characters, so 123 counts as 12, IL VELENO, while the
    // echo on row 21 still shows all three digits.
    platform.Type("123");
    platform.Enter();
    platform.Type("x");

    ASSERT_TRUE(Returns(TakeObject));
    EXPECT_EQ(Row(8), "        1. LA CHIAVE DELLA PISCINA");
    EXPECT_EQ(Row(15), "        8. LA CHIAVE DEL RIPOSTIGLIO");
    EXPECT_EQ(Row(17), "        10. LA MAZZA");
    EXPECT_EQ(Row(21), "     Che cosa prendi [0..12] ?  123");
    EXPECT_EQ(State().players[1].carried, "IL VELENO");
    EXPECT_EQ(State().itemCount[PantryRoomId], 11);
}

// A long list in the pantry: the eight room keys, then weapons, and entry 1 taken. Once
// the page's last line stands on row 24 the key prompt goes on row 25 below it; a page
// that ends higher keeps its prompt on row 24.
struct LongTakeCase {
    const char* what;
    // Entries up to 8 are room keys, those above are weapons. Together with swap this decides
    // whether the page reaches row 24.
    int entries;
    bool swap;                      // the player carries LA MAZZA, which is left behind
    // Starts with the blank row under the list. A trailing empty string stands for a blank row 25,
    // which means that the prompt is on row 24.
    std::vector<std::string> tail;  // the rows after the list's last entry
};

class LongTakes : public ActionTest, public ::testing::WithParamInterface<LongTakeCase> {};

// Builds the expected page in full, as if the screen had no bottom, and compares its last rows
// with what the action leaves on screen.
TEST_P(LongTakes, KeyPromptCoversNoLineOfThePage) {
    const LongTakeCase& c = GetParam();
    // The page line by line; whatever does not fit has scrolled off the top.
    std::vector<std::string> page = {
        "", "", "                       - Prendi un oggetto nella stanza -",
        "", "", "  Puoi prendere i seguenti oggetti :",
        ""};
    std::string pantry;
    for (int i = 1; i <= c.entries; ++i) {
        // Entries 1 to 8 use keyNames, which counts from 1. Entry 9 becomes
        // nameTable[CharacterCount + 1], the first name after the characters.
        const std::string_view name =
            i <= 8 ? State().keyNames[i].View() : State().nameTable[CharacterCount + i - 8].View();
        pantry += std::string(name) + (i < c.entries ? "|" : "");
        page.push_back("        " + std::to_string(i) + ". " + (i <= 8 ? "LA CHIAVE " : "") +
                       std::string(name));
    }
    page.insert(page.end(), c.tail.begin(), c.tail.end());
    // Guards the table itself: 7 heading rows, the entries and the tail must fill the screen.
    // TenWithSwap just does, with 7 + 10 + 8 = 25.
    ASSERT_GE(page.size(), 25u);
    const std::string expected = BottomOfPage(page);

    FillRoom(PantryRoomId, pantry);
    State().players[1].room = PantryRoomId;
    if (c.swap) State().players[1].carried = "LA MAZZA";
    platform.Type("1");
    platform.Enter();
    platform.Type("x");

    ASSERT_TRUE(Returns(TakeObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(State().players[1].carried, "DELLA PISCINA");
    EXPECT_EQ(ScreenText(Screen()), expected);
    // Row 25 is blank exactly when the prompt stayed on row 24. The text comparison above has
    // already settled which of the two is right for this case.
    const int promptRow = Row(25).empty() ? 24 : 25;
    // Columns 8 and 37 are the first and last characters of the prompt: 7 blanks, then 30
    // characters.
    EXPECT_EQ(ColorAt(Screen(), 8, promptRow), color::White);
    EXPECT_EQ(ColorAt(Screen(), 37, promptRow), color::White);
    EXPECT_EQ(game.console.TextColor(), color::LightGrey);
}

const std::string Prompt = "       Premi un tasto per continuare.";
const std::string LeftMazza = "    Lasci : LA MAZZA";
const std::string TookPiscina = "    Ok, hai preso : LA CHIAVE DELLA PISCINA";

// Fits two-digit m only: two blanks before the answer keep it at column 33, where a one-digit m
// has three.
std::string TakeQuestion(int m) {
    return "     Che cosa prendi [0.." + std::to_string(m) + "] ?  1";
}

// The confirmation falls on row 13 + m with a swap and 11 + m without. Ten with a swap and twelve
// without end on row 23 and leave row 24 to the prompt; eleven and thirteen end on row 24 and push
// it to row 25. Fifteen with a swap makes a page of 7 + 15 + 7 = 29 rows, so the top four are
// gone.
INSTANTIATE_TEST_SUITE_P(
    Pantry, LongTakes,
    ::testing::Values(
        LongTakeCase{"TenWithSwapKeepsRow24",
                     10,
                     true,
                     {"", TakeQuestion(10), "", LeftMazza, "", TookPiscina, Prompt, ""}},
        LongTakeCase{"ElevenWithSwap",
                     11,
                     true,
                     {"", TakeQuestion(11), "", LeftMazza, "", TookPiscina, Prompt}},
        // The confirmation's line end scrolls the page up one row.
        LongTakeCase{"TwelveWithSwap",
                     12,
                     true,
                     {"", TakeQuestion(12), "", LeftMazza, "", TookPiscina, Prompt}},
        LongTakeCase{"FifteenWithSwap",
                     15,
                     true,
                     {"", TakeQuestion(15), "", LeftMazza, "", TookPiscina, Prompt}},
        LongTakeCase{"TwelveEmptyHandsKeepsRow24",
                     12,
                     false,
                     {"", TakeQuestion(12), "", TookPiscina, Prompt, ""}},
        LongTakeCase{
            "ThirteenEmptyHands", 13, false, {"", TakeQuestion(13), "", TookPiscina, Prompt}}),
    CaseName{});

struct LeaveCase {
    const char* what;
    std::string carried;
    std::string room;
    // The one row between the title and the key prompt that may hold text.
    ScreenLine line;
    std::string roomAfter;
    std::string carriedAfter;
};

class LeaveCases : public ActionTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveCases, PutsTheCarriedItemAtTheEndInView) {
    const LeaveCase& c = GetParam();
    FillRoom(1, c.room);
    State().players[1].carried = c.carried;
    platform.Type("x");

    ASSERT_TRUE(Returns(LeaveObject));
    EXPECT_EQ(platform.KeysLeft(), 0u);
    EXPECT_EQ(Row(3), "                       - Lasci un oggetto nella stanza -");
    // Checks the blank rows too, so a second message or one on the wrong row fails.
    for (int row = 4; row < 24; ++row) {
        EXPECT_EQ(Row(row), row == c.line.row ? c.line.text : "") << row;
    }
    EXPECT_EQ(Row(24), "       Premi un tasto per continuare.");
    EXPECT_EQ(RoomSpec(1), c.roomAfter);
    EXPECT_EQ(State().players[1].carried, c.carriedAfter);
}

// The empty-hands message is on row 7, the others on row 8. A full room refuses the item and
// changes neither side, unlike a swap, which frees a slot first. Here the magic key is named LA
// CHIAVE MAGICA, not bare as in a swap.
INSTANTIATE_TEST_SUITE_P(
    Leaves, LeaveCases,
    ::testing::Values(
        LeaveCase{"RoomKey",
                  "DEL BAGNO",
                  "~IL DUCA",
                  {8, "     Lasci : LA CHIAVE DEL BAGNO"},
                  "~IL DUCA|DEL BAGNO",
                  ""},
        LeaveCase{"MagicKeyInKeyForm",
                  "MAGICA",
                  "~IL DUCA",
                  {8, "     Lasci : LA CHIAVE MAGICA"},
                  "~IL DUCA|MAGICA",
                  ""},
        LeaveCase{"Weapon", "LA PISTOLA", "", {8, "     Lasci : LA PISTOLA"}, "LA PISTOLA", ""},
        LeaveCase{"EmptyHands",
                  "",
                  "~IL DUCA",
                  {7, "      Non hai nulla da lasciare con te !"},
                  "~IL DUCA",
                  ""},
        LeaveCase{"FullRoomRefused",
                  "LA SEGA",
                  FullRoom,
                  {8, "     La stanza è piena: non puoi lasciare nulla qui."},
                  FullRoom,
                  "LA SEGA"}),
    CaseName{});

}  // namespace
}  // namespace mistero::testing
