// The bytes of a kept copy of an interrupted game: written at each turn's start, read back as
// hostile input. The players' secret codes are never among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.h"  // MaxKeptGameBytes
#include "world/game_state.h"

namespace mistero {

// What a copy holds: the game as it stood at the start of a turn, before its code check.
struct KeptGame {
    GameState state;           // the catalogues filled; every player's code empty
    std::uint32_t turn = 1;    // the turns begun so far, this one included
    std::uint64_t random = 0;  // the random generator's state (Console::RandomState)
    std::int64_t keptAt = 0;   // when it was kept: local time as YYYYMMDDhhmm, 0 unknown
};

// The copy's bytes: a versioned format of our own with a checksum, the items and rooms as
// indices into the catalogues, never a code. Neither the codes, nor lastKey, nor the catalogue
// texts are written; item texts are matched against the catalogues as InitCatalogues fills
// them. A value out of its range or a text of no catalogue is written so that the copy is
// refused when it is read.
std::vector<std::uint8_t> EncodeKeptGame(const KeptGame& kept);

// The game the bytes hold, when every byte checks: the size (at most MaxKeptGameBytes), the
// version, the length, the checksum, and every value in its range and consistent with the
// rest. Nothing otherwise. The catalogues are filled by InitCatalogues, the codes are empty,
// lastKey is 0 and the players beyond playerCount are as a new GameState has them.
std::optional<KeptGame> DecodeKeptGame(std::span<const std::uint8_t> bytes);

}  // namespace mistero
