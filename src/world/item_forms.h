// How an item text is shown: bare, or in its key form after keyPrefix.
#pragma once

#include <string>
#include <string_view>

#include "world/game_state.h"

namespace mistero {

// keyPrefix followed by the text: "LA CHIAVE DEL BAGNO".
std::string KeyForm(const GameState& state, std::string_view text);
// The key form for a room key or the magic key, else the text itself.
std::string ShownItem(const GameState& state, std::string_view text);
// The form of the "Lasci : " line when a take or a robbery puts the old item down:
// the key form for a room key only, so the magic key reads bare.
std::string LeftBehindItem(const GameState& state, std::string_view text);

}  // namespace mistero
