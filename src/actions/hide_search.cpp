// Options 4 and 5: hiding an item in view, and searching the room for hidden ones.
#include "actions/hide_search.h"

#include <string>

#include "actions/room_list.h"
#include "ui/key_wait.h"
#include "ui/list_question.h"
#include "ui/page_frame.h"
#include "world/catalogues.h"
#include "world/item_forms.h"

namespace mistero {
namespace {

// A draw of 0..99 above this finds a hidden item: 44 chances in 100.
constexpr int FoundAbove = 55;

}  // namespace

void HideObject(Game& game) {
    GameState& s = game.state;
    Console& c = game.console;
    OpenOptionPage(game.console, 21, "- Nascondi un oggetto nella stanza -");
    c.NewLine();
    c.NewLine();
    WriteLine(c, 2, "Puoi nascondere i seguenti oggetti :");
    c.NewLine();

    const RoomId r = s.Current().room;
    // Any kind may be hidden; the body keeps its stored "*" here.
    const OfferedList offered =
        OfferItemsInView(game, [](const GameState&, std::string_view) { return true; });
    if (offered.count == 0) {
        c.NewLine();
        WriteLine(c, 6, "Non c`è niente da nascondere in questa stanza.");
        KeyPrompt(game);
        return;
    }

    c.NewLine();
    WriteListQuestion(c, "Che cosa nascondi", offered.count);
    ShowCursor(game, true);
    const int k = ReadListChoice(game, offered.count, 35);
    ShowCursor(game, false);
    if (k == 0) return;

    const ItemText hidden = offered.texts[static_cast<std::size_t>(k - 1)];
    if (const int slot = SlotOf(s, hidden); slot != 0) s.roomItems[r][slot].visible = 0;
    c.NewLine();
    WriteLine(c, 4, "Ok, hai nascosto : " + ShownItem(s, hidden));
    KeyPrompt(game);
}

void SearchRoom(Game& game) {
    GameState& s = game.state;
    Console& c = game.console;
    OpenOptionPage(game.console, 27, "- Cerchi nella stanza -");
    c.NewLine();
    c.NewLine();
    c.NewLine();

    c.SeedRandomFromClock();
    const RoomId r = s.Current().room;
    bool found = false;
    for (int i = 1; i <= s.itemCount[r]; ++i) {
        RoomItem& slot = s.roomItems[r][i];
        if (slot.visible == 1) continue;  // no draw for what is already in view
        if (c.RandomBelow(100) <= FoundAbove) continue;
        slot.visible = 1;
        found = true;
        if (IsBodyText(slot.name)) {
            std::string line(s.corpseLabel.View());
            line += slot.name.View().substr(1);  // the victim's name, without the "*"
            WriteLine(c, 5, line);
        } else {
            WriteLine(c, 5, ShownItem(s, slot.name));
        }
    }
    if (!found) WriteLine(c, 5, "Non hai trovato niente di interessante.");
    KeyPrompt(game);
}

}  // namespace mistero
