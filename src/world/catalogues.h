// The fixed catalogues of the villa and the tests that tell item texts apart.
#pragma once

#include <string_view>

#include "world/game_state.h"

namespace mistero {

// Fills the names, rooms with their exits, key names and the two labels.
void InitCatalogues(GameState& state);

// Item-kind tests, each applied to a non-empty item text.
bool IsRoomKeyText(std::string_view text);                           // first character "D"
bool IsMagicKeyText(const GameState& state, std::string_view text);  // equals keyNames[9]
bool IsBodyText(std::string_view text);                              // first character "*"
bool IsWeaponText(const GameState& state, std::string_view text);    // one of nameTable[11..22]

}  // namespace mistero
