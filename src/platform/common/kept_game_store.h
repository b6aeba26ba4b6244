// The native platforms' keeping of an interrupted game's copy: a file in the user's state
// folder, written once the screen it belongs to is shown, so that a slow disk never delays a
// screen or a tone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.h"
#include "platform/common/kept_game_file.h"

namespace mistero {

class KeptGameStore {
  public:
    // The copy in the user's state folder; none at all without one (no HOME).
    KeptGameStore();
    // Writes a copy still waiting, as the platform goes.
    ~KeptGameStore();
    KeptGameStore(const KeptGameStore&) = delete;
    KeptGameStore& operator=(const KeptGameStore&) = delete;

    // Keeps the bytes to write at the next WritePending.
    void Post(std::span<const std::uint8_t> bytes);
    // Writes the copy waiting, if any: the platform calls it as a wait for a key begins.
    void WritePending();
    std::optional<std::vector<std::uint8_t>> Fetch();
    void SetAside(Platform::Aside why);
    void Remove();

  private:
    std::optional<KeptGameFile> file_;
    std::optional<std::vector<std::uint8_t>> pending_;
};

}  // namespace mistero
