// The menu of the seven options, and option 1, staying in the room.
#include "turns/options_menu.h"

#include <array>

#include "accusation/accusation.h"
#include "actions/hide_search.h"
#include "actions/rob.h"
#include "actions/take_leave.h"
#include "console/key_hint.h"
#include "console/keys.h"
#include "help/help_pages.h"
#include "ui/key_wait.h"
#include "ui/page_frame.h"

namespace mistero {
namespace {

struct MenuOption {
    std::string_view text;
    void (*run)(Game&);
};

// Key "1" is the first entry, on row 6; each option on the next row.
constexpr std::array<MenuOption, 7> Options = {{
    {"1.  Stai fermo.", StayPut},
    {"2.  Prendi un oggetto.", TakeObject},
    {"3.  Lasci un oggetto.", LeaveObject},
    {"4.  Nascondi un oggetto.", HideObject},
    {"5.  Cerca nella stanza.", SearchRoom},
    {"6.  Deruba un avversario.", RobPlayer},
    {"7.  Accusa l`assassino.", AccuseMurderer},
}};

void DrawMenu(Console& c) {
    ClearWithHelpHint(c);
    c.MoveCursor(1, 3);
    c.SetTextColor(color::LightRed);
    c.WriteBlanks(25);
    c.WriteText("LE OPZIONI POSSIBILI SONO :");
    c.NewLine();
    c.SetTextColor(color::LightGrey);
    c.NewLine();
    c.NewLine();
    for (const MenuOption& option : Options) WriteLine(c, 19, option.text);
    c.NewLine();
    c.WriteText("  Scegli l`opzione desiderata digitando il numero corrispondente");
    c.NewLine();
}

}  // namespace

void OptionsMenu(Game& game) {
    Console& c = game.console;
    for (;;) {
        DrawMenu(c);
        c.ExpectKeys({KeyHint::Kind::Choice, "1234567", true});
        std::uint8_t k = c.GetKey();
        while (k != key::ExtendedPrefix && (k < '1' || k > '7')) k = c.GetKey();
        if (k != key::ExtendedPrefix) {
            Options[k - '1'].run(game);
            return;
        }
        // Any extended key draws the page again; F1 shows the help first.
        ReadExtendedKeyOrHelp(game);
    }
}

void StayPut(Game& game) {
    Console& c = game.console;
    OpenOptionPage(game.console, 28, "Resti fermo nella stanza.");
    c.SetTextColor(color::Red);
    WriteLine(c, 28, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀");  // underlines the 25 characters above
    KeyPrompt(game);
}

}  // namespace mistero
