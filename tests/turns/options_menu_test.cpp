// The options menu: its page, the keys it takes and drops, and option 1.
#include "turns/options_menu.h"

#include <string>
#include <vector>

#include "support/case_name.h"
#include "turns_fixture.h"

namespace mistero::testing {
namespace {

using mistero::testing::PrintTo;

// Drives the options menu with scripted keys, then checks the screen it leaves, the keys it
// consumes and the last key it stores. Text and colours are looked up by column and row, both
// counted from 1. Where the script runs out before the menu or an option finishes, RunUntilEnd
// gives nullopt and the screen still shows the page that was waiting; a script with enough keys
// lets the call return by itself. A hook on key reads samples the state between keys, so it has to
// be set before the menu runs.
const std::string MenuTitle = std::string(25, ' ') + "LE OPZIONI POSSIBILI SONO :";

// Two players in room 1 with empty hands, every room empty.
struct MenuTest : GameFixture {
    MenuTest() {
        SetUpPlayers(2);
        EmptyRooms();
    }
};

TEST(OptionsMenu, Page) {
    MenuTest f;
    // No key is scripted, so the menu draws its page and stops at its first read; nullopt shows
    // that it did not go on by itself.
    EXPECT_EQ(RunUntilEnd([&] { OptionsMenu(f.game); }), std::nullopt);
    const std::string o(19, ' ');
    EXPECT_EQ(ScreenText(f.Screen()),
              "\n" + std::string(71, ' ') + "F1=Aiuto\n" + MenuTitle + "\n\n\n" + o +
                  "1.  Stai fermo.\n" + o + "2.  Prendi un oggetto.\n" + o +
                  "3.  Lasci un oggetto.\n" + o + "4.  Nascondi un oggetto.\n" + o +
                  "5.  Cerca nella stanza.\n" + o + "6.  Deruba un avversario.\n" + o +
                  "7.  Accusa l`assassino.\n"
                  "\n"
                  "  Scegli l`opzione desiderata digitando il numero corrispondente" +
                  std::string(11, '\n'));
    EXPECT_EQ(ColorAt(f.Screen(), 72, 2), color::White);
    EXPECT_EQ(ColorAt(f.Screen(), 26, 3), color::LightRed);
    EXPECT_EQ(ColorAt(f.Screen(), 20, 6), color::LightGrey);
    EXPECT_EQ(ColorAt(f.Screen(), 3, 14), color::LightGrey);
}

struct MenuKeysCase {
    std::string what;
    std::vector<KeyPress> keys;  // before the "1" that chooses option 1
    bool redrawn;
    int lastKey;  // as the "1" is read
    bool help;
};

class MenuKeys : public ::testing::TestWithParam<MenuKeysCase> {};

// A page drawn again shows as a fresh present to the platform before the next key.
TEST_P(MenuKeys, DigitsChooseExtendedKeysRedrawOthersAreDropped) {
    const MenuKeysCase& c = GetParam();
    MenuTest f;
    // The seed 200 is none of the scripted keys, so finding it again at the choice shows that
    // dropped keys leave lastKey alone. An extended key does overwrite it, with its scan code.
    f.State().lastKey = 200;
    int reads = 0;
    int firstPresents = 0;
    bool helpSeen = false;
    int presentsAtChoice = 0;
    int lastKeyAtChoice = -1;
    // Number of the hook call at which the "1" is read, counting one call per key press, extended
    // ones included. Seven dropped keys give 7 + 1 = 8; F1 gives 1 + 2 = 3, because the Escape
    // that closes the help is read in between.
    const int choiceRead = static_cast<int>(c.keys.size()) + (c.help ? 2 : 1);
    f.platform.onKeyRead = [&] {
        ++reads;
        if (reads == 1) firstPresents = f.platform.PresentCount();
        // The help replaces the menu while it waits for its own key, so a different row 3 before
        // the choice gives it away; in the F1 case that is read 2.
        if (reads < choiceRead && RowTrimmed(f.Screen(), 3) != MenuTitle) helpSeen = true;
        if (reads == choiceRead) {
            presentsAtChoice = f.platform.PresentCount();
            lastKeyAtChoice = f.State().lastKey;
        }
    };
    for (const KeyPress& k : c.keys) f.platform.Key(k);
    if (c.help) f.platform.Key(Char(key::Escape));  // leaves the help at its first page
    // The "1" chooses option 1 and the "x" answers that page's wait, so the menu returns and needs
    // no RunUntilEnd.
    f.platform.Type("1x");
    OptionsMenu(f.game);

    EXPECT_EQ(presentsAtChoice > firstPresents, c.redrawn);
    EXPECT_EQ(lastKeyAtChoice, c.lastKey);
    EXPECT_EQ(helpSeen, c.help);
    EXPECT_EQ(f.platform.KeysLeft(), 0u) << "option 1 takes one key";
    EXPECT_EQ(RowTrimmed(f.Screen(), 3), std::string(28, ' ') + "Resti fermo nella stanza.");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    ::testing::Values(
        MenuKeysCase{"LettersZeroEightNineEnterDropped",
                     {Char('a'), Char('Z'), Char('0'), Char('8'), Char('9'), Char(key::Enter),
                      Char(key::Escape)},
                     false,
                     200,
                     false},
        MenuKeysCase{"ArrowOnlyRedraws", {Extended(key::Up)}, true, key::Up, false},
        MenuKeysCase{"ExtendedKeyWithADigitsCodeOnlyRedraws", {Extended('2')}, true, '2', false},
        MenuKeysCase{"F1ShowsTheHelpThenRedraws", {Extended(key::F1)}, true, key::Escape, true}),
    CaseName{});

struct OptionCase {
    std::string what;
    char digit;
    std::string title;  // row 3 of the option's first page
};

class MenuOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(MenuOptions, EachDigitRunsItsOption) {
    MenuTest f;
    f.platform.Key(Char(static_cast<std::uint8_t>(GetParam().digit)));
    // The digit is the whole script, so the run ends while the option waits on its first page,
    // with the title still on row 3. Empty rooms and hands do not keep an option from showing it.
    EXPECT_EQ(RunUntilEnd([&] { OptionsMenu(f.game); }), std::nullopt);
    EXPECT_EQ(RowTrimmed(f.Screen(), 3), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Digits, MenuOptions,
    ::testing::Values(
        OptionCase{"StayPut", '1', std::string(28, ' ') + "Resti fermo nella stanza."},
        OptionCase{"Take", '2', std::string(23, ' ') + "- Prendi un oggetto nella stanza -"},
        OptionCase{"Leave", '3', std::string(23, ' ') + "- Lasci un oggetto nella stanza -"},
        OptionCase{"Hide", '4', std::string(21, ' ') + "- Nascondi un oggetto nella stanza -"},
        OptionCase{"Search", '5', std::string(27, ' ') + "- Cerchi nella stanza -"},
        OptionCase{"Rob", '6', std::string(27, ' ') + "- Derubi un avversario -"},
        OptionCase{"Accuse", '7', std::string(28, ' ') + "- Accusi l`assassino -"}),
    CaseName{});

TEST(StayPut, PageAndOneKey) {
    MenuTest f;
    f.platform.Type("q");
    StayPut(f.game);
    EXPECT_EQ(ScreenText(f.Screen()), "\n\n" + std::string(28, ' ') +
                                          "Resti fermo nella stanza.\n" + std::string(28, ' ') +
                                          "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀" + std::string(20, '\n') +
                                          "       Premi un tasto per continuare.\n");
    EXPECT_EQ(ColorAt(f.Screen(), 29, 3), color::LightRed);
    EXPECT_EQ(ColorAt(f.Screen(), 29, 4), color::Red);
    // The underline is as long as the 25 characters of the title: from column 29 it ends at 29 +
    // 25 - 1 = 53.
    EXPECT_EQ(ColorAt(f.Screen(), 53, 4), color::Red);
    // The cell holds the code page 437 byte of the upper half block, while ScreenText gives the
    // same character as UTF-8.
    EXPECT_EQ(f.Screen().At(53, 4).ch, 223);
    EXPECT_EQ(ColorAt(f.Screen(), 8, 24), color::White);
    EXPECT_EQ(f.State().lastKey, 'q');
    EXPECT_EQ(f.platform.KeysLeft(), 0u);
}

}  // namespace
}  // namespace mistero::testing
