// The platform of the game's own window: the VGA text screen drawn in an SDL2 window, the
// keys of SDL's events as the PC reported them, the system clock, and the speaker.
#pragma once

#include <memory>

#include "console/keys.h"
#include "console/platform.h"
#include "console/platform_errors.h"
#include "platform/native/native_platform.h"
#include "platform/vga/scale_layout.h"

namespace mistero {

struct WindowOptions {
    vga::ScaleMode scale = vga::ScaleMode::Aspect43;
    // Refuse every SDL video driver but those that show a window to a person (not dummy,
    // offscreen nor evdev): a player would wait for a window that never appears. Tests turn
    // it off to run on the dummy driver.
    bool visibleOnly = true;
    // False to start silent; the mute key (MuteKey) turns the sound on and off either way.
    bool sound = true;
};

// The window's own key that turns the sound off and on; no question of the game asks for it.
inline constexpr KeyPress MuteKey = Extended(key::Function(2));

// The options from the environment: MISTERO_SCALE is "pixel" for square pixels at whole
// multiples only, or "4:3" (the default, also when unset or empty) for the picture as a 4:3
// monitor showed it. Throws StartupError for any other value.
WindowOptions WindowOptionsFromEnvironment();

class WindowPlatform : public NativePlatform {
  public:
    // Opens the window; throws StartupError, with nothing left open, when it cannot (no
    // display, a display server that does not answer within DisplayAnswerBound, or only an
    // invisible driver when options.visibleOnly).
    explicit WindowPlatform(const WindowOptions& options = {});
    // Closes the window and gives the signals back as they were.
    ~WindowPlatform() override;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    // Keeps the last screen in the window until the player presses a key (a new one: the
    // keys typed before are dropped) or closes the window. Throws ProgramExit for a signal
    // to stop, as the waits do.
    void Farewell(const ScreenImage& screen);

    // As the Platform says. The mute key never reaches the game: it silences the tone that
    // sounds at once, and the tones after it until it is pressed again; every wait keeps its
    // length. A break is Ctrl+C or Ctrl+Break, or the window being closed; a
    // signal to stop is SIGINT (status 130), SIGTERM, SIGHUP or SIGQUIT (128 + the signal).
    // The waits sleep in SDL's event queue until their deadline or the cursor's next blink,
    // and with the cursor hidden and no deadline they wake for nothing but an event.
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
