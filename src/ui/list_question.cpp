// The numbered lists of the option pages: offering the items in view, and reading the answer.
#include "ui/list_question.h"

#include "console/whole_number.h"
#include "world/item_forms.h"

namespace mistero {

OfferedList OfferItemsInView(Game& game, bool (*accepts)(const GameState&, std::string_view)) {
    const GameState& s = game.state;
    Console& c = game.console;
    const RoomId r = s.Current().room;
    OfferedList list;
    for (int i = 1; i <= s.itemCount[r]; ++i) {
        const RoomItem& slot = s.roomItems[r][i];
        if (slot.name.Empty() || slot.visible != 1 || !accepts(s, slot.name)) continue;
        list.texts[static_cast<std::size_t>(list.count)] = slot.name;
        ++list.count;
        c.WriteBlanks(8);
        c.WriteNumber(list.count);
        c.WriteText(". ");
        c.WriteText(ShownItem(s, slot.name));
        c.NewLine();
    }
    return list;
}

void WriteListQuestion(Console& c, std::string_view question, int m) {
    c.WriteBlanks(5);
    c.WriteText(question);
    c.WriteText(" [0..");
    c.WriteNumber(m);
    c.WriteText("] ?");
    c.NewLine();
}

int ReadListChoice(Game& game, int m, int column) {
    Console& c = game.console;
    const int row = c.CursorRow() - 1;
    for (;;) {
        // A rejected answer stays on screen; the next one is typed over it.
        c.MoveCursor(column, row);
        const auto value = ParseWholeNumber(c.ReadText(2));
        if (value && *value >= 0 && *value <= m) return static_cast<int>(*value);
    }
}

}  // namespace mistero
