// The key wait with help, the key prompt and the cursor's shape.
#include "ui/key_wait.h"

#include <string_view>

#include "console/key_hint.h"
#include "console/keys.h"
#include "help/help_pages.h"

namespace mistero {
namespace {

constexpr std::string_view PromptText = "Premi un tasto per continuare.";
constexpr int PromptColumn = 8;
constexpr int PromptRow = 24;

// True when the prompt on its row would cover some text the page wrote there.
bool CoversText(const Console& c) {
    const int last = PromptColumn + static_cast<int>(PromptText.size()) - 1;
    for (int col = PromptColumn; col <= last; ++col) {
        if (c.Image().At(col, PromptRow).ch != ' ') return true;
    }
    return false;
}

}  // namespace

void ReadExtendedKeyOrHelp(Game& game) {
    game.state.lastKey = game.console.GetKey();
    if (game.state.lastKey == key::F1) ShowHelp(game);
}

void WaitKeyOrHelp(Game& game) {
    game.console.ExpectKeys({KeyHint::Kind::AnyKey, "", true});
    game.state.lastKey = game.console.GetKey();
    if (game.state.lastKey == key::ExtendedPrefix) ReadExtendedKeyOrHelp(game);
}

void KeyPrompt(Game& game) {
    Console& c = game.console;
    // A long page's last line can stand on row 24, with the cursor on row 25 below it:
    // then the prompt goes on row 25, which holds nothing yet. Written there without a
    // line end it never scrolls, so the line above it stays readable.
    c.MoveCursor(PromptColumn, CoversText(c) ? ScreenRows : PromptRow);
    c.SetTextColor(color::White);
    c.WriteText(PromptText);
    c.SetTextColor(color::LightGrey);
    WaitKeyOrHelp(game);
}

void ShowCursor(Game& game, bool on) {
    Console& c = game.console;
    if (!on) {
        c.SetCursorShape(250, 0);  // bit 5 of the start line set: no cursor
    } else if (c.IsMonochromeDisplay()) {
        c.SetCursorShape(12, 13);
    } else {
        c.SetCursorShape(6, 7);
    }
}

}  // namespace mistero
