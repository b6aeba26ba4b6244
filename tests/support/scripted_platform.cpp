// The scripted platform's clock, key queue and tone log.
#include "support/scripted_platform.h"

namespace mistero::testing {

// Keys are served in the order queued, not by time, so a key queued with a late time holds back
// those behind it.
void ScriptedPlatform::Key(KeyPress press, Millis at) {
    keys_.push_back({press, at});
}

void ScriptedPlatform::Type(std::string_view text, Millis at) {
    for (char c : text) Key(Char(static_cast<std::uint8_t>(c)), at);
}

void ScriptedPlatform::Present(const ScreenImage& screen) {
    presented_ = screen;
    ++presents_;
}

bool ScriptedPlatform::KeyWaiting() {
    if (onKeyRead) onKeyRead();
    // Polling an empty script would spin for ever on the virtual clock.
    if (keys_.empty()) throw ScriptExhausted{};
    // Only polls the clock; unlike ReadKey, it doesn't move it.
    return keys_.front().at <= now_;
}

KeyPress ScriptedPlatform::ReadKey() {
    if (onKeyRead) onKeyRead();
    if (keys_.empty()) throw ScriptExhausted{};
    QueuedKey k = keys_.front();
    keys_.pop_front();
    // Waiting for a key is a jump of the clock to its time; a key already due leaves the clock
    // alone.
    if (k.at > now_) now_ = k.at;
    return k.press;
}

void ScriptedPlatform::SleepUntil(Millis deadline) {
    // A deadline already reached is not logged as a sleep.
    if (deadline > now_) {
        sleeps_.emplace_back(now_, deadline - now_);
        now_ = deadline;
    }
}

void ScriptedPlatform::CloseStep(Millis at) {
    // A tone enters the log only when it ends.
    if (sounding_) tones_.push_back({hz_, stepStart_, at - stepStart_});
    sounding_ = false;
}

void ScriptedPlatform::ToneOn(int hz, Millis at) {
    // A new tone ends the one sounding: 500 Hz at 500, then 300 Hz at 730, logs 500 Hz with length
    // 230.
    CloseStep(at);
    hz_ = hz;
    stepStart_ = at;
    sounding_ = true;
}

void ScriptedPlatform::ToneOff(Millis at) {
    CloseStep(at);
}

bool ScriptedPlatform::PlayTones(std::span<const TimedTone> changes) {
    if (!takesWholeTunes_) return false;
    ++wholeTunes_;
    for (const TimedTone& change : changes) {
        if (change.hz > 0) {
            ToneOn(change.hz, change.at);
        } else {
            ToneOff(change.at);
        }
    }
    return true;
}

}  // namespace mistero::testing
