// The browser platform: the screen on a canvas through the pixel renderer, the page's keys,
// the browser's clocks and the speaker on Web Audio. Built with emscripten; the game's waits
// suspend the program through asyncify while the page goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/key_hint.h"
#include "console/platform.h"

namespace mistero {

class WebPlatform : public Platform {
  public:
    // Takes over the page: its canvas, its keyboard. One at a time.
    WebPlatform();
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // A line of our own: below the picture, or alone on a black page (the picture hidden);
    // an empty text takes it away.
    void ShowLine(std::string_view text, bool alone);
    // Waits for a key that starts something (any key, or Enter only), dropping every other
    // key and the break; the keys typed before the call are dropped too.
    void WaitToStart(bool enterOnly);
    // Stops any sound at once: the end of a game.
    void Hush();

    // Present throws ProgramExit for a break typed since the last call; KeyWaiting, ReadKey
    // and SleepUntil as soon as one comes. Nothing else ends the program: the page cannot go
    // away under the game.
    void Present(const ScreenImage& screen) override;
    bool KeyWaiting() override;
    KeyPress ReadKey() override;
    Millis Now() override;
    void SleepUntil(Millis deadline) override;
    std::int64_t HundredthsSinceMidnight() override;
    void ToneOn(int hz, Millis at) override;
    void ToneOff(Millis at) override;
    // The whole tune to the page's audio in one message, so that its sound never waits on the
    // page's thread.
    bool PlayTones(std::span<const TimedTone> changes) override;
    bool IsMonochrome() override;
    // The kept copy in the page's storage, the same bytes as the native platforms' file.
    void StoreKeptGame(std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> FetchKeptGame() override;
    void SetAsideKeptGame(Aside why) override;
    void RemoveKeptGame() override;
    std::int64_t LocalDateTime() override;
    // Shows the keys the reads accept on the page's own keys.
    void ExpectKeys(const KeyHint& hint) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mistero
