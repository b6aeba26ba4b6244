// What the terminal and the window share of the platform: the kept copy of an interrupted
// game in the user's state folder, written once the screen it belongs to is shown so that a
// slow disk never delays a screen or a tone, and the local date and time it is kept at.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/platform.h"
#include "platform/native/kept_game_file.h"

namespace mistero {

class NativePlatform : public Platform {
  public:
    // The copy in the user's state folder; none at all without one (no HOME).
    NativePlatform();
    // Writes a copy still waiting, as the platform goes.
    ~NativePlatform() override;
    NativePlatform(const NativePlatform&) = delete;
    NativePlatform& operator=(const NativePlatform&) = delete;

    // Keeps the bytes until the next wait for a key.
    void StoreKeptGame(std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> FetchKeptGame() override;
    void SetAsideKeptGame(Aside why) override;
    void RemoveKeptGame() override;
    std::int64_t LocalDateTime() override;

  protected:
    // Writes a copy stored since the last wait: a platform calls it as it starts to wait
    // for a key, the screen shown, so that the write delays nothing the players see or hear.
    void WriteKeptGame();

  private:
    std::optional<KeptGameFile> file_;
    std::optional<std::vector<std::uint8_t>> pending_;
};

}  // namespace mistero
