// The real platform: the terminal through ncursesw and terminfo, the system clock,
// and the speaker.
#pragma once

#include <memory>

#include "console/platform.h"
#include "console/platform_errors.h"
#include "platform/native/native_platform.h"

namespace mistero {

class TerminalPlatform : public NativePlatform {
  public:
    // Takes over the terminal; throws StartupError, the terminal left as it was, when it
    // cannot. Without sound no audio device is ever opened: the game plays silently, with
    // the same timing.
    explicit TerminalPlatform(bool sound = true);
    // Gives the terminal back exactly as it was found.
    ~TerminalPlatform() override;
    TerminalPlatform(const TerminalPlatform&) = delete;
    TerminalPlatform& operator=(const TerminalPlatform&) = delete;

    // Leaves the full-screen mode and prints the last screen into the normal one,
    // so that it stays readable after the program has ended.
    void Farewell(const ScreenImage& screen);

    void Present(const ScreenImage& screen) override;
    bool KeyWaiting() override;
    KeyPress ReadKey() override;
    Millis Now() override;
    void SleepUntil(Millis deadline) override;
    std::int64_t HundredthsSinceMidnight() override;
    void ToneOn(int hz, Millis at) override;
    void ToneOff(Millis at) override;
    bool IsMonochrome() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mistero
