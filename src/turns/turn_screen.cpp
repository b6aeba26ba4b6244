// The turn screen: the player's number and room, what he carries, what is in view.
#include "turns/turn_screen.h"

#include <string>

#include "movement/villa_plan.h"
#include "turns/options_menu.h"
#include "ui/key_wait.h"
#include "ui/page_frame.h"
#include "world/catalogues.h"
#include "world/item_forms.h"

namespace mistero {

// Draws the page a player sees after moving, then hands him on to the options. TurnScreen writes
// the heading and what he carries, and leaves the cursor where the room's list starts;
// ListRoomContents goes on from there, first with the visible items, then with the other players
// in the same room. Both read the room from the current player, so currentPlayer must be set
// before either runs. The list itself changes nothing in the game's state.
void ListRoomContents(Game& game) {
    Console& c = game.console;
    const GameState& s = game.state;
    const RoomId r = s.Current().room;
    bool shown = false;

    c.NewLine();
    // Slots count from 1 up to and including itemCount; one with an empty name is passed over.
    for (int slot = 1; slot <= s.itemCount[r]; ++slot) {
        const RoomItem& item = s.roomItems[r][slot];
        if (item.name.Empty() || item.visible == 0) continue;  // hidden items leave no hint
        const std::string_view text = item.name;
        if (IsRoomKeyText(text) || IsMagicKeyText(s, text)) {
            WriteLine(c, 15, KeyForm(s, text));
        } else if (IsBodyText(text)) {
            // The label takes the place of the name's first character. Empty names were skipped
            // above, so substr(1) cannot go out of range.
            WriteLine(c, 6, std::string(s.corpseLabel.View()) + std::string(text.substr(1)));
        } else {
            WriteLine(c, 15, text);
        }
        shown = true;
    }
    c.NewLine();

    // An excluded player stands in room 0, so he is never listed.
    for (int p = 1; p <= s.playerCount; ++p) {
        if (p == s.currentPlayer || s.players[p].room != r) continue;
        WriteLine(c, 15, "Il Giocatore Numero " + std::to_string(p));
        shown = true;
    }

    // Items and players both set the flag, so a room with only hidden items reads just like an
    // empty one.
    if (!shown) {
        c.NewLine();
        WriteLine(c, 7, "---------- Niente di interessante.");
    }
    c.DelayMs(100);
}

void TurnScreen(Game& game) {
    Console& c = game.console;
    const GameState& s = game.state;
    const Player& player = s.Current();

    ClearWithHelpHint(c);
    DrawVillaMap(game);

    // From the top corner two line ends lead to row 3, just below the help hint on row 2, wherever
    // drawing the map left the cursor.
    c.MoveCursor(1, 1);
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::LightRed);
    c.WriteBlanks(7);
    c.WriteText("Giocatore numero ");
    c.WriteNumber(s.currentPlayer);
    c.WriteText(" ti trovi in ");
    c.WriteText(s.rooms[player.room].name);
    c.NewLine();
    c.NewLine();

    c.SetTextColor(color::LightGreen);
    if (player.carried.Empty()) {
        c.WriteText("  Non hai nulla con te.");
    } else {
        // A player carries only keys and weapons, never the body.
        c.WriteText("  Hai con te : ");
        c.WriteText(ShownItem(s, player.carried));
    }
    c.NewLine();
    c.NewLine();

    c.SetTextColor(color::LightGrey);
    c.WriteText("  Nella stanza vedi quanto segue : ");
    c.NewLine();
    c.NewLine();
    ListRoomContents(game);

    // The menu clears the screen as it opens, so the wait must come first or the list would vanish
    // unread.
    KeyPrompt(game);
    OptionsMenu(game);
}

}  // namespace mistero
