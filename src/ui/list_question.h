// The numbered lists of the option pages: offering the items in view, and reading the answer.
#pragma once

#include <array>
#include <string_view>

#include "world/game.h"

namespace mistero {

// The texts a page offers, numbered from 1 in the order shown.
struct OfferedList {
    std::array<ItemText, SlotsPerRoom> texts{};
    int count = 0;
};

// Walks the current room's items in view in slot order and offers those the test accepts,
// each on its numbered line ("        3. " and its shown form); returns what was offered.
OfferedList OfferItemsInView(Game& game, bool (*accepts)(const GameState&, std::string_view));

// "     Che cosa prendi [0..m] ?" with the given question, then a line end.
void WriteListQuestion(Console& c, std::string_view question, int m);

// Reads the answer to a numbered list at the given column of the row above the cursor,
// until it is a whole number from 0 to m; only the first two characters count.
int ReadListChoice(Game& game, int m, int column);

}  // namespace mistero
