// A platform for tests: queued keys, a virtual clock, a log of every tone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_hint.h"
#include "console/keys.h"
#include "console/platform.h"
#include "console/screen_image.h"

namespace mistero::testing {

// Thrown when the game asks for a key that the script does not have, or polls the
// keyboard when the script holds no key at all.
struct ScriptExhausted {};

// One tone as the speaker played it; silences are the gaps between them.
struct ToneRecord {
    int hz = 0;
    Millis start = 0;
    Millis length = 0;
    friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

class ScriptedPlatform : public Platform {
  public:
    // Queues a key that is there from the given virtual time on (at once by default).
    void Key(KeyPress press, Millis at = 0);
    // Queues ordinary keys, one per character of code page 437 text.
    void Type(std::string_view text, Millis at = 0);
    void Enter() { Key(Char(key::Enter)); }
    void F1() { Key(Extended(key::F1)); }
    std::size_t KeysLeft() const { return keys_.size(); }
    // Called at every key read or key check, before the key is taken: a place to check
    // the game's state or to feed keys.
    std::function<void()> onKeyRead;

    void SetHundredthsSinceMidnight(std::int64_t t) { timeOfDay_ = t; }
    void SetMonochrome(bool mono) { mono_ = mono; }

    // Every tone sounded and ended, in order.
    const std::vector<ToneRecord>& Tones() const { return tones_; }
    bool Sounding() const { return sounding_; }
    // Every pause the game slept, in order, as (start, length).
    const std::vector<std::pair<Millis, Millis>>& Sleeps() const { return sleeps_; }
    int PresentCount() const { return presents_; }
    // Every hint of the keys a read accepts, as the console told them.
    const std::vector<KeyHint>& Hints() const { return hints_; }
    const ScreenImage& LastPresented() const { return presented_; }

    void Present(const ScreenImage& screen) override;
    bool KeyWaiting() override;
    KeyPress ReadKey() override;
    Millis Now() override { return now_; }
    void SleepUntil(Millis deadline) override;
    std::int64_t HundredthsSinceMidnight() override { return timeOfDay_ + now_ / 10; }
    void ToneOn(int hz, Millis at) override;
    void ToneOff(Millis at) override;
    // A whole tune, logged as its changes come, unless the platform is set to take tones one
    // by one as a platform without scheduling does.
    bool PlayTones(std::span<const TimedTone> changes) override;
    void SetTakesWholeTunes(bool whole) { takesWholeTunes_ = whole; }
    // How many tunes came whole.
    int WholeTunes() const { return wholeTunes_; }
    bool IsMonochrome() override { return mono_; }
    void ExpectKeys(const KeyHint& hint) override { hints_.push_back(hint); }
    // The kept copy in memory: what the game stored, what it set aside and why.
    void StoreKeptGame(std::span<const std::uint8_t> bytes) override {
        kept_.assign(bytes.begin(), bytes.end());
        hasKept_ = true;
        ++stores_;
    }
    std::optional<std::vector<std::uint8_t>> FetchKeptGame() override {
        if (!hasKept_) return std::nullopt;
        return kept_;
    }
    void SetAsideKeptGame(Aside why) override {
        asides_.push_back(why);
        hasKept_ = false;
    }
    void RemoveKeptGame() override { hasKept_ = false; }
    std::int64_t LocalDateTime() override { return localDateTime_; }
    // A copy there at the start, as a file left by an earlier run.
    void SetKeptGame(std::vector<std::uint8_t> bytes) {
        kept_ = std::move(bytes);
        hasKept_ = true;
    }
    bool HasKeptGame() const { return hasKept_; }
    const std::vector<std::uint8_t>& KeptGameBytes() const { return kept_; }
    const std::vector<Aside>& Asides() const { return asides_; }
    int KeptGameStores() const { return stores_; }
    void SetLocalDateTime(std::int64_t t) { localDateTime_ = t; }

  private:
    struct QueuedKey {
        KeyPress press;
        Millis at;
    };
    void CloseStep(Millis at);

    std::deque<QueuedKey> keys_;
    Millis now_ = 0;
    std::int64_t timeOfDay_ = 360000;  // 01:00:00.00
    bool mono_ = false;
    std::vector<ToneRecord> tones_;
    bool sounding_ = false;
    int hz_ = 0;
    Millis stepStart_ = 0;
    bool takesWholeTunes_ = true;
    int wholeTunes_ = 0;
    std::vector<std::pair<Millis, Millis>> sleeps_;
    int presents_ = 0;
    ScreenImage presented_;
    std::vector<KeyHint> hints_;
    std::vector<std::uint8_t> kept_;
    bool hasKept_ = false;
    int stores_ = 0;
    std::vector<Aside> asides_;
    std::int64_t localDateTime_ = 202612251930;
};

}  // namespace mistero::testing
