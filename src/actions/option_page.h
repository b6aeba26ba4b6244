// The page frame shared by the option pages, and reading a numbered answer.
#pragma once

#include <string_view>

#include "world/game.h"

namespace mistero {

// Clears the screen, writes the title on row 3 in light red and leaves light grey set.
void OpenOptionPage(Game& game, int blanks, std::string_view title);

// Reads the answer to a numbered list at the given column of the row above the cursor,
// until it is a whole number from 0 to m; only the first two characters count.
int ReadListChoice(Game& game, int m, int column);

}  // namespace mistero
