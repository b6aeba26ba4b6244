// The notice shown in place of the game while the terminal is too small for it.
#pragma once

#include <string>
#include <vector>

namespace mistero {

// True when a terminal of this size can show the whole game.
bool FitsTheGame(int columns, int rows);
// The notice's lines, plain ASCII, for a terminal of this size.
std::vector<std::string> SizeNotice(int columns, int rows);

}  // namespace mistero
