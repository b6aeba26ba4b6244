// The page frame of the option pages and the reading of a numbered answer.
#include "actions/option_page.h"

#include "console/whole_number.h"

namespace mistero {

void OpenOptionPage(Game& game, int blanks, std::string_view title) {
    Console& c = game.console;
    c.ClearScreen();
    c.NewLine();
    c.NewLine();
    c.SetTextColor(color::LightRed);
    c.WriteBlanks(blanks);
    c.WriteText(title);
    c.NewLine();
    c.SetTextColor(color::LightGrey);
}

void OfferEntry(Console& c, OfferedList& list, std::string_view text, std::string_view shown) {
    list.texts[static_cast<std::size_t>(list.count)] = text;
    ++list.count;
    c.WriteBlanks(8);
    c.WriteNumber(list.count);
    c.WriteText(". ");
    c.WriteText(shown);
    c.NewLine();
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
