// What the terminal and the window share of the platform: the kept copy of an interrupted
// game in the user's state folder, and the local date and time it is kept at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.h"
#include "platform/common/kept_game_store.h"

namespace mistero {

class NativePlatform : public Platform {
  public:
    void StoreKeptGame(std::span<const std::uint8_t> bytes) override { kept_.Post(bytes); }
    std::optional<std::vector<std::uint8_t>> FetchKeptGame() override { return kept_.Fetch(); }
    void SetAsideKeptGame(Aside why) override { kept_.SetAside(why); }
    void RemoveKeptGame() override { kept_.Remove(); }
    std::int64_t LocalDateTime() override;

  protected:
    // Writes a copy stored since the last wait: a platform calls it as it starts to wait
    // for a key, the screen shown, so that the write delays nothing the players see or hear.
    void WriteKeptGame() { kept_.WritePending(); }

  private:
    KeptGameStore kept_;
};

}  // namespace mistero
