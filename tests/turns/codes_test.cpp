// Registering secret codes and checking them at the start of a turn.
#include "turns/codes.h"

#include <string>
#include <vector>

#include "support/case_name.h"
#include "turns/banner.h"
#include "turns_fixture.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

struct KeysCase {
    std::string what;
    std::vector<KeyPress> keys;
    std::string code;  // the code stored
};

std::vector<KeyPress> Typed(std::string_view text) {
    std::vector<KeyPress> keys;
    for (char ch : text) keys.push_back(Char(static_cast<std::uint8_t>(ch)));
    return keys;
}

std::vector<KeyPress> operator+(std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class RegistrationKeys : public ::testing::TestWithParam<KeysCase>, public GameFixture {};

// One player; a key left over after the code shows that the procedure stops at once.
TEST_P(RegistrationKeys, StoresTheFirstTwoAcceptedValuesUpperCased) {
    const KeysCase& c = GetParam();
    State().playerCount = 1;
    for (const KeyPress& k : c.keys) platform.Key(k);
    platform.Type("Z");
    RegisterCodes(game);
    EXPECT_EQ(State().players[1].code.View(), c.code);
    EXPECT_EQ(platform.KeysLeft(), 1u);
    EXPECT_TRUE(platform.Tones().empty()) << "a refused key makes no sound";
}

// The scan codes of F1 (59 ";"), Up (72 "H") and Delete (83 "S") would pass as
// characters if an extended key were not refused whole.
INSTANTIATE_TEST_SUITE_P(
    Keys, RegistrationKeys,
    ::testing::Values(
        KeysCase{"LettersUpperCased", Typed("ab"), "AB"},
        KeysCase{"BoundsOfTheRange", Typed("!~"), "!~"},
        KeysCase{"DigitsAndSigns", Typed("7#"), "7#"},
        KeysCase{"BlankAndControlKeysRefused", Typed(" \r\b\t\x1b\x7f") + Typed("q1"), "Q1"},
        KeysCase{"CodePageCharactersRefused",
                 std::vector<KeyPress>{Char(130), Char(138), Char(255)} + Typed("xy"), "XY"},
        KeysCase{"ExtendedKeysRefusedWhole",
                 std::vector<KeyPress>{Extended(key::F1), Extended(key::Up), Extended(key::Delete),
                                       Extended(key::F10)} +
                     Typed("k9"),
                 "K9"}),
    CaseName{});

TEST(Registration, EveryPlayerInTurnOnHisOwnPage) {
    GameFixture f;
    f.State().playerCount = 2;
    f.State().players[5].code = "QQ";
    f.platform.Type("ab");
    f.platform.Type("AB");  // the same code twice is allowed
    RegisterCodes(f.game);

    EXPECT_EQ(f.State().players[1].code.View(), "AB");
    EXPECT_EQ(f.State().players[2].code.View(), "AB");
    EXPECT_TRUE(f.State().players[5].code.Empty());
    EXPECT_EQ(f.State().currentPlayer, 2);

    // The last player's page stays on the screen.
    EXPECT_EQ(ScreenText(f.Screen()),
              "\n\n"
              "                           INSERIMENTO CODICI SEGRETI\n"
              "\n"
              "    Ora i giocatori devono inserire il loro codice di accesso grazie al\n"
              "  quale solo loro possono giocare nel proprio turno di investigazione.\n"
              "    Il codice è formato da 2 caratteri alfanumerici a piacere (sono esclusi\n"
              "  i tasti Shift, Tab, Cancella, Ctrl, Alt, F1..F10) che devono essere inse-\n"
              "  riti senza far vedere agli avversari i tasti premuti.\n"
              "\n"
              "    Prego giocatore numero 2 inserisci il tuo CODICE SEGRETO !" +
                  std::string(14, '\n'));
    EXPECT_EQ(ColorAt(f.Screen(), 28, 3), color::LightRed);
    EXPECT_EQ(ColorAt(f.Screen(), 5, 5), color::LightGrey);
    EXPECT_EQ(ColorAt(f.Screen(), 3, 9), color::LightGrey);
    EXPECT_EQ(ColorAt(f.Screen(), 5, 11), color::LightGreen);
    EXPECT_EQ(f.game.console.TextColor(), color::LightGreen);
}

// Keys typed at a moment of the virtual clock.
struct TypedAt {
    Millis at = 0;
    std::vector<KeyPress> keys;
};

struct CheckCase {
    std::string what;
    std::vector<TypedAt> typed;
    int wrongTries = 0;  // how many times the code was refused
};

// Long after a refusal, its message and its tones (960 ms in all) are over.
constexpr Millis Later = 10000;

class CheckKeys : public ::testing::TestWithParam<CheckCase>, public GameFixture {};

// Player 2 to play, with code "AB"; player 1 holds "CD".
TEST_P(CheckKeys, PassesOnlyOnTheCurrentPlayersCode) {
    const CheckCase& c = GetParam();
    SetUpPlayers(2);
    State().players[1].code = "CD";
    State().players[2].code = "AB";
    State().currentPlayer = 2;
    for (const TypedAt& t : c.typed) {
        for (const KeyPress& k : t.keys) platform.Key(k, t.at);
    }
    CheckPlayerCode(game);

    EXPECT_EQ(platform.KeysLeft(), 0u);
    int refused = 0;
    for (const ToneRecord& t : platform.Tones()) refused += t.hz == 500 ? 1 : 0;
    EXPECT_EQ(refused, c.wrongTries);
    EXPECT_EQ(RowTrimmed(Screen(), 4), " Giocatore numero 2 inserisci il tuo codice segreto.");
}

// A refusal drops the keys waiting at that moment: a held key (keys in any number waiting
// with the code) or the scan code of an extended key would otherwise put every later try a
// key out of step. The keys typed while the refusal shows and sounds count for the next try.
INSTANTIATE_TEST_SUITE_P(
    Keys, CheckKeys,
    ::testing::Values(
        CheckCase{"UpperCase", {{0, Typed("AB")}}, 0},
        CheckCase{"LowerCase", {{0, Typed("ab")}}, 0},
        CheckCase{"WrongOrder", {{0, Typed("BA")}, {Later, Typed("aB")}}, 1},
        CheckCase{"AnotherPlayersCode", {{0, Typed("CD")}, {Later, Typed("AB")}}, 1},
        CheckCase{
            "TwoRefusals", {{0, Typed("XY")}, {Later, Typed("ZZ")}, {2 * Later, Typed("AB")}}, 2},
        CheckCase{"F1CountsAsTwoValues",
                  {{0, std::vector<KeyPress>{Extended(key::F1)}}, {Later, Typed("AB")}},
                  1},
        CheckCase{"ArrowsScanCodeDroppedWithTheRefusal",
                  {{0, Typed("A") + std::vector<KeyPress>{Extended(key::Up)} + Typed("B")},
                   {Later, Typed("AB")}},
                  1},
        CheckCase{"HeldKeyDroppedAtTheRefusal", {{0, Typed("xxxxxxx")}, {Later, Typed("AB")}}, 1},
        CheckCase{"TypedDuringTheRefusalKept",
                  {{0, Typed("XY")}, {600, Typed("A")}, {Later, Typed("B")}},
                  1}),
    CaseName{});

TEST(CodeCheck, WrongCodeMessageThenPauseThenTwoTones) {
    PeekingGame g;
    std::string rowAtPause;
    int colourAtPause = -1;
    g.platform.onSleep = [&](Millis) {
        if (colourAtPause >= 0) return;
        rowAtPause = RowText(g.Screen(), 6);
        colourAtPause = ColorAt(g.Screen(), 25, 6);
    };
    g.platform.Type("XY");
    g.platform.Type("AB", 5000);
    CheckPlayerCode(g.game);

    EXPECT_EQ(rowAtPause, std::string(24, ' ') + "CODICE ERRATO RIPETERE" + std::string(34, ' '));
    EXPECT_EQ(colourAtPause, color::White);
    EXPECT_EQ(g.platform.Tones(), (std::vector<ToneRecord>{{500, 500, 230}, {300, 730, 230}}));
    EXPECT_EQ(g.platform.Sleeps(),
              (std::vector<std::pair<Millis, Millis>>{{0, 500}, {500, 230}, {730, 230}}));
    EXPECT_FALSE(g.platform.Sounding());
    // The second try starts on a fresh page.
    EXPECT_EQ(RowTrimmed(g.Screen(), 6), "");
}

// The prompt sets no colour: it shows in whatever the screen before left set.
TEST(CodeCheck, PromptTakesTheColourLeftBefore) {
    GameFixture f;
    f.State().playerCount = 1;
    std::vector<int> colours;
    f.platform.Type("AB");
    RegisterCodes(f.game);

    f.platform.onKeyRead = [&] { colours.push_back(ColorAt(f.Screen(), 2, 4)); };
    f.platform.Type("XX");
    f.platform.Type("AB", Later);
    CheckPlayerCode(f.game);
    // The two keys of each try; the refusal looks once for keys to drop.
    EXPECT_EQ(colours, (std::vector<int>{10, 10, 10, 7, 7}))
        << "after registration, then a wrong code";

    colours.clear();
    EndOfTurnBanner(f.game);
    f.platform.Type("AB");
    CheckPlayerCode(f.game);
    EXPECT_EQ(colours, (std::vector<int>{15, 15})) << "after the banner";
}

}  // namespace
}  // namespace mistero::testing
