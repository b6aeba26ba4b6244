// Options 2 and 3: taking a key or a weapon in view, and putting down what is carried.
#include "actions/take_leave.h"

#include <string>

#include "actions/room_list.h"
#include "ui/key_wait.h"
#include "ui/list_question.h"
#include "ui/page_frame.h"
#include "world/catalogues.h"
#include "world/item_forms.h"

namespace mistero {
namespace {

bool Takeable(const GameState& s, std::string_view text) {
    return IsRoomKeyText(text) || IsMagicKeyText(s, text) || IsWeaponText(s, text);
}

}  // namespace

void TakeObject(Game& game) {
    GameState& s = game.state;
    Console& c = game.console;
    OpenOptionPage(game.console, 23, "- Prendi un oggetto nella stanza -");
    c.NewLine();
    c.NewLine();
    WriteLine(c, 2, "Puoi prendere i seguenti oggetti :");
    c.NewLine();

    const RoomId r = s.Current().room;
    const OfferedList offered = OfferItemsInView(game, Takeable);
    if (offered.count == 0) {
        c.NewLine();
        WriteLine(c, 6, "Non c`è niente da prendere in questa stanza.");
        KeyPrompt(game);
        return;
    }

    ShowCursor(game, true);
    c.NewLine();
    WriteListQuestion(c, "Che cosa prendi", offered.count);
    const int k = ReadListChoice(game, offered.count, 33);
    ShowCursor(game, false);
    if (k == 0) return;

    const ItemText taken = offered.texts[static_cast<std::size_t>(k - 1)];
    const ItemText old = s.Current().carried;
    if (!old.Empty()) {
        c.NewLine();
        WriteLine(c, 4, "Lasci : " + LeftBehindItem(s, old));
    }
    s.Current().carried = taken;
    c.NewLine();
    if (IsMagicKeyText(s, taken)) {
        WriteLine(c, 4, "Ok hai preso : " + KeyForm(s, taken));
    } else {
        WriteLine(c, 4, "Ok, hai preso : " + ShownItem(s, taken));
    }

    // The taken item leaves first, so a swap never needs a new slot. The room changes
    // before the key prompt, so that no object is ever in two places while it waits.
    if (const int slot = SlotOf(s, taken); slot != 0) {
        s.roomItems[r][slot] = RoomItem{};
        CompactRoom(game);
    }
    if (!old.Empty()) AddItemToRoom(game, old);
    KeyPrompt(game);
}

void LeaveObject(Game& game) {
    GameState& s = game.state;
    Console& c = game.console;
    OpenOptionPage(game.console, 23, "- Lasci un oggetto nella stanza -");
    c.NewLine();
    c.NewLine();
    c.NewLine();
    const ItemText carried = s.Current().carried;
    if (carried.Empty()) {
        WriteLine(c, 6, "Non hai nulla da lasciare con te !");
        KeyPrompt(game);
        return;
    }
    c.NewLine();
    if (CurrentRoomFull(game)) {
        WriteLine(c, 5, RoomFullText);
        KeyPrompt(game);
        return;
    }
    WriteLine(c, 5, "Lasci : " + ShownItem(s, carried));
    AddItemToRoom(game, carried);
    s.Current().carried.Clear();
    KeyPrompt(game);
}

}  // namespace mistero
