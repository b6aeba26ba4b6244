// The key wait with help, the key prompt and the cursor's shape.
#include "ui/key_wait.h"

#include "console/keys.h"
#include "help/help_pages.h"

namespace mistero {

void ReadExtendedKeyOrHelp(Game& game) {
    game.state.lastKey = game.console.GetKey();
    if (game.state.lastKey == key::F1) ShowHelp(game);
}

void WaitKeyOrHelp(Game& game) {
    game.state.lastKey = game.console.GetKey();
    if (game.state.lastKey == key::ExtendedPrefix) ReadExtendedKeyOrHelp(game);
}

void KeyPrompt(Game& game) {
    Console& c = game.console;
    c.MoveCursor(8, 24);
    c.SetTextColor(color::White);
    c.WriteText("Premi un tasto per continuare.");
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
