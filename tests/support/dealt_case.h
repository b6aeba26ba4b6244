// A dealt case as text, for a golden test and for printing the case of a time of day.
#pragma once

#include <string>

#include "world/game_state.h"

namespace mistero::testing {

// The whole case the state holds, one line each: the solution; every room with its
// filled slots in order, "|" between them and "~" before a hidden one; the doors,
// 0 closed and 1 open, from door 1 to door 11.
std::string DealtCaseText(const GameState& state);

}  // namespace mistero::testing
