// The turn screen and the listing of what is in view in the player's room.
#include "turns/turn_screen.h"

#include <string>
#include <vector>

#include "support/case_name.h"
#include "turns_fixture.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

constexpr RoomId Kitchen = 3;

// Three players, player 2 to play; everyone in the kitchen, every room empty.
struct TurnScreenTest : GameFixture {
    TurnScreenTest() {
        SetUpPlayers(3);
        EmptyRooms();
        for (int p = 1; p <= 3; ++p) State().players[p].room = Kitchen;
        State().currentPlayer = 2;
    }
    void Exclude(int p) {
        State().players[p].inGame = 0;
        State().players[p].room = 0;
    }
    // The screen as it stands at the turn screen's key prompt: the menu comes after it.
    ScreenImage AtKeyPrompt() {
        ScreenImage shown;
        bool taken = false;
        platform.onKeyRead = [&] {
            if (!taken) shown = Screen();
            taken = true;
        };
        platform.Type("x");
        RunUntilEnd([&] { TurnScreen(game); });
        platform.onKeyRead = nullptr;
        return shown;
    }
};

// Rows 12 to 24 only left of the plan, which belongs to the villa's map.
TEST(TurnScreen, StatusListingAndPromptThenTheMenu) {
    TurnScreenTest f;
    f.State().players[2].carried = "DEL BAGNO";
    f.Exclude(3);
    f.PutItem(Kitchen, "LA PISTOLA");
    f.PutItem(Kitchen, "DELLA SERRA", false);
    f.PutItem(Kitchen, "MAGICA");
    f.PutItem(Kitchen, "*IL DUCA");
    f.PutItem(Kitchen, "IL CUOCO");
    const ScreenImage s = f.AtKeyPrompt();

    std::vector<std::string> left;
    for (int row = 1; row <= ScreenRows; ++row) {
        left.push_back(row >= 12 && row <= 24 ? ColumnsText(s, row, 1, 42) : RowTrimmed(s, row));
    }
    EXPECT_EQ(left, (std::vector<std::string>{
                        "",
                        std::string(71, ' ') + "F1=Aiuto",
                        "       Giocatore numero 2 ti trovi in LA CUCINA",
                        "",
                        "  Hai con te : LA CHIAVE DEL BAGNO",
                        "",
                        "  Nella stanza vedi quanto segue :",
                        "",
                        "",
                        "               LA PISTOLA",
                        "               LA CHIAVE MAGICA",
                        "      IL CADAVERE DI : IL DUCA",
                        "               IL CUOCO",
                        "",
                        "               Il Giocatore Numero 1",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "",
                        "       Premi un tasto per continuare.",
                        "",
                    }));
    EXPECT_EQ(ColorAt(s, 72, 2), color::White);
    EXPECT_EQ(ColorAt(s, 8, 3), color::LightRed);
    EXPECT_EQ(ColorAt(s, 3, 5), color::LightGreen);
    EXPECT_EQ(ColorAt(s, 3, 7), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 16, 10), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 16, 15), color::LightGrey);
    EXPECT_EQ(ColorAt(s, 8, 24), color::White);
    EXPECT_EQ(BackgroundAt(s, 1, 1), color::Black);

    // Any key goes on to the menu.
    EXPECT_EQ(RowTrimmed(f.Screen(), 3), std::string(25, ' ') + "LE OPZIONI POSSIBILI SONO :");
}

struct CarriedCase {
    std::string what;
    std::string carried;
    std::string line;
};

class CarriedLine : public ::testing::TestWithParam<CarriedCase> {};

TEST_P(CarriedLine, ShowsKeysInKeyFormAndWeaponsBare) {
    TurnScreenTest f;
    f.State().players[2].carried = GetParam().carried;
    EXPECT_EQ(RowTrimmed(f.AtKeyPrompt(), 5), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Hands, CarriedLine,
    ::testing::Values(CarriedCase{"Empty", "", "  Non hai nulla con te."},
                      CarriedCase{"MagicKey", "MAGICA", "  Hai con te : LA CHIAVE MAGICA"},
                      CarriedCase{"RoomKey", "DEL GARAGE", "  Hai con te : LA CHIAVE DEL GARAGE"},
                      CarriedCase{"Weapon", "LA PISTOLA", "  Hai con te : LA PISTOLA"}),
    CaseName{});

struct ListingCase {
    std::string what;
    std::vector<std::pair<std::string, bool>> items;  // text, in view
    std::vector<int> excluded;
    std::vector<std::string> rows;  // rows 8 to 25 after the listing, from row 9 on
};

class RoomListing : public ::testing::TestWithParam<ListingCase> {};

// The listing starts on row 9 as in the turn screen, so its first line is row 10.
TEST_P(RoomListing, ListsItemsInViewThenTheOtherPlayers) {
    const ListingCase& c = GetParam();
    TurnScreenTest f;
    for (const auto& [text, visible] : c.items) f.PutItem(Kitchen, text, visible);
    for (int p : c.excluded) f.Exclude(p);
    f.game.console.MoveCursor(1, 9);
    ListRoomContents(f.game);

    std::vector<std::string> rows;
    for (int row = 8; row <= ScreenRows; ++row) rows.push_back(RowTrimmed(f.Screen(), row));
    std::vector<std::string> expected = c.rows;
    expected.resize(rows.size());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(f.platform.Sleeps(), (std::vector<std::pair<Millis, Millis>>{{0, 100}}));
}

const std::string Blanks15(15, ' ');

INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomListing,
    ::testing::Values(
        ListingCase{"AllHiddenNobodyElse",
                    {{"LA PISTOLA", false}, {"MAGICA", false}, {"*IL DUCA", false}},
                    {1, 3},
                    {"", "", "", "", "       ---------- Niente di interessante."}},
        ListingCase{
            "EmptyRoomOtherPlayersOnly",
            {},
            {},
            {"", "", "", Blanks15 + "Il Giocatore Numero 1", Blanks15 + "Il Giocatore Numero 3"}},
        ListingCase{"ExcludedPlayerNeverListed",
                    {{"IL BADILE", true}},
                    {1},
                    {"", "", Blanks15 + "IL BADILE", "", Blanks15 + "Il Giocatore Numero 3"}},
        ListingCase{
            "KeysAndTheBodyInTheirForms",
            {{"DEL BAGNO", true}, {"LA CORDA", false}, {"*LA CANTANTE", true}},
            {1, 3},
            {"", "", Blanks15 + "LA CHIAVE DEL BAGNO", "      IL CADAVERE DI : LA CANTANTE"}}),
    CaseName{});

// Fifteen items and a player: the line ends on row 25 scroll the screen up twice.
TEST(RoomListing, AFullRoomScrollsTheScreen) {
    TurnScreenTest f;
    f.Exclude(3);
    for (int n = 1; n <= SlotsPerRoom; ++n) f.PutItem(Kitchen, f.State().nameTable[n]);
    f.game.console.MoveCursor(1, 9);
    ListRoomContents(f.game);

    EXPECT_EQ(RowTrimmed(f.Screen(), 8), Blanks15 + "IL DUCA");
    EXPECT_EQ(RowTrimmed(f.Screen(), 22), Blanks15 + "IL VELENO");
    EXPECT_EQ(RowTrimmed(f.Screen(), 23), "");
    EXPECT_EQ(RowTrimmed(f.Screen(), 24), Blanks15 + "Il Giocatore Numero 1");
    EXPECT_EQ(RowTrimmed(f.Screen(), 25), "");
}

// The whole turn screen with a long listing, six players and player 1 to play: once the
// listing's last line stands on row 24, the key prompt goes on row 25 below it, so that
// every item and every player in the room stay readable.
struct LongListingCase {
    std::string what;
    int items;                      // the first names of the name table, in view
    int others;                     // players 2, 3, ... in the kitchen too
    std::vector<std::string> rows;  // columns 1 to 42 of rows 1 to 25
};

class LongListing : public ::testing::TestWithParam<LongListingCase> {};

TEST_P(LongListing, KeyPromptCoversNoLineOfTheListing) {
    const LongListingCase& c = GetParam();
    TurnScreenTest f;
    f.SetUpPlayers(6);
    for (int p = 1; p <= 6; ++p) f.State().players[p].room = p <= c.others + 1 ? Kitchen : 1;
    for (int n = 1; n <= c.items; ++n) f.PutItem(Kitchen, f.State().nameTable[n]);
    const ScreenImage s = f.AtKeyPrompt();

    std::vector<std::string> left;
    for (int row = 1; row <= ScreenRows; ++row) left.push_back(ColumnsText(s, row, 1, 42));
    EXPECT_EQ(left, c.rows);
    const int promptRow = c.rows[24].empty() ? 24 : 25;
    EXPECT_EQ(ColorAt(s, 8, promptRow), color::White);
    EXPECT_EQ(ColorAt(s, 37, promptRow), color::White);
}

const std::string Prompt = "       Premi un tasto per continuare.";
const std::string Head[] = {"",
                            "",
                            "       Giocatore numero 1 ti trovi in LA C",  // cut at column 42
                            "",
                            "  Non hai nulla con te.",
                            "",
                            "  Nella stanza vedi quanto segue :",
                            "",
                            ""};

std::string ItemLine(int n) {
    static const char* const names[] = {
        "IL DUCA",    "LA DUCHESSA", "AMBASCIATORE", "IL CUOCO",     "MAGGIORDOMO",
        "L`AUTISTA",  "GIARDINIERE", "LA CANTANTE",  "LA BAMBINAIA", "IL MINISTRO",
        "LA PISTOLA", "IL BADILE",   "LA PICCOZZA",  "IL COLTELLO",  "IL VELENO"};
    return Blanks15 + names[n - 1];
}

std::string PlayerLine(int p) {
    return Blanks15 + "Il Giocatore Numero " + std::to_string(p);
}

// The head from its given row on, the first items, then the given rows.
std::vector<std::string> Rows(std::size_t headFrom, int items, std::vector<std::string> after) {
    std::vector<std::string> rows(std::begin(Head) + headFrom, std::end(Head));
    for (int n = 1; n <= items; ++n) rows.push_back(ItemLine(n));
    rows.insert(rows.end(), after.begin(), after.end());
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    FullRooms, LongListing,
    ::testing::Values(
        // Twelve items and a player end on row 23: the prompt keeps row 24.
        LongListingCase{"TwelveItemsOnePlayerKeepRow24", 12, 1,
                        Rows(0, 12, {"", PlayerLine(2), Prompt, ""})},
        // The empty line after fourteen items stands on row 24: the prompt keeps row 24.
        LongListingCase{"FourteenItemsNobodyElseKeepRow24", 14, 0, Rows(0, 14, {Prompt, ""})},
        LongListingCase{"ThirteenItemsOnePlayer", 13, 1, Rows(0, 13, {"", PlayerLine(2), Prompt})},
        // Six line ends on row 25 scroll the screen, plan included, up six rows.
        LongListingCase{"FifteenItemsFivePlayers", 15, 5,
                        Rows(6, 15,
                             {"", PlayerLine(2), PlayerLine(3), PlayerLine(4), PlayerLine(5),
                              PlayerLine(6), Prompt})}),
    CaseName{});

}  // namespace
}  // namespace mistero::testing
