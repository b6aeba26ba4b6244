// The narrow interface between the console services and whatever shows the screen,
// reads the keyboard, keeps time and sounds the speaker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "console/key_hint.h"
#include "console/keys.h"
#include "console/millis.h"
#include "console/screen_image.h"

namespace mistero {

// A change of the speaker's tone on the steady clock: hz from the moment at on (0 = off).
struct TimedTone {
    int hz;
    Millis at;
};

// A kept copy of an interrupted game is never larger than this; anything larger is not one.
inline constexpr std::size_t MaxKeptGameBytes = 4096;

// Ending the program: the calls that take signals or input can throw instead of returning.
// ProgramExit (console/program_exit.h) on a keyboard break (Ctrl+C, status BreakStatus) or a
// signal to stop (SIGTERM, SIGHUP, SIGQUIT: status 128 + the signal), never keeping the
// screen; TerminalLost (console/platform_errors.h) when the display went away (its
// input ended) or can no longer be waited on (its timer or its wait failed, or it refused
// the game's modes after a stop). Either unwinds to main, which gives the terminal back
// before anything is printed. A suspend (Ctrl+Z) and a resize are handled inside the same
// calls, which then go on as if nothing had happened, the screen redrawn.
class Platform {
  public:
    virtual ~Platform() = default;

    // Shows the screen; an implementation sends only what changed since the last call.
    // Takes the signals that came first: throws ProgramExit for a break or a stop signal,
    // TerminalLost when the display refuses the game's modes after a stop. A display that
    // can no longer be written to is no error here; its input ends too.
    virtual void Present(const ScreenImage& screen) = 0;
    // True when a key can be read at once; never blocks. Throws as Present does, and also
    // ProgramExit for a break typed as a key, TerminalLost when the input has ended or
    // cannot be polled.
    virtual bool KeyWaiting() = 0;
    // Waits for the next key, however long it takes; the keys typed while the display is
    // too small for the game are dropped. Throws as KeyWaiting does, and also TerminalLost
    // when the wait itself fails (it never spins on a failed wait).
    virtual KeyPress ReadKey() = 0;
    // The steady clock. Never throws.
    virtual Millis Now() = 0;
    // Blocks until the steady clock reaches the deadline (returns at once if it has); the
    // keys typed meanwhile wait for KeyWaiting and ReadKey. Throws as ReadKey does, so it
    // may end the program before the deadline.
    virtual void SleepUntil(Millis deadline) = 0;
    // The local date and time as the decimal digits YYYYMMDDhhmm (202612251930), 0 when the
    // platform cannot tell. Never throws.
    virtual std::int64_t LocalDateTime() { return 0; }
    // The time of day in hundredths of a second since midnight. Never throws.
    virtual std::int64_t HundredthsSinceMidnight() = 0;
    // The speaker sounds hz from the given moment of the steady clock on. Never throws;
    // without a sound device it stays silent.
    virtual void ToneOn(int hz, Millis at) = 0;
    // The speaker falls silent at the given moment. Never throws.
    virtual void ToneOff(Millis at) = 0;
    // A whole tune, told at its start: each change in order, from its moment on, the last an
    // off. True when the platform took them all and schedules them itself; false (the
    // default) when it wants them one by one, through ToneOn and ToneOff, as the game reaches
    // them. A change told after a tune taken, or another tune, voids whatever of the first is
    // still to come. Never throws.
    virtual bool PlayTones(std::span<const TimedTone> changes) {
        (void)changes;
        return false;
    }
    // What the next key reads accept, told before them; a display that shows no keys of its
    // own ignores it. Never throws.
    virtual void ExpectKeys(const KeyHint& hint) { (void)hint; }
    // The kept copy of an interrupted game: its bytes are the game's (world/kept_game.h), the
    // platform only keeps them where it can (a file in the user's state folder, the page's
    // storage). A platform with no such place keeps nothing. None of these throws or blocks
    // for long, and a failure to keep is silent: the game goes on.
    // Keeps these bytes in place of the last copy, at the latest before the next wait ends.
    virtual void StoreKeptGame(std::span<const std::uint8_t> bytes) { (void)bytes; }
    // The copy kept, if any (at most MaxKeptGameBytes).
    virtual std::optional<std::vector<std::uint8_t>> FetchKeptGame() { return std::nullopt; }
    // Sets the copy aside: a bad one (it failed its checks) or the previous game (the players
    // started a new one instead); it is never deleted unread.
    enum class Aside { Bad, Previous };
    virtual void SetAsideKeptGame(Aside why) { (void)why; }
    // Removes the copy: its game ended by its verdict.
    virtual void RemoveKeptGame() {}
    // True when the display is a monochrome one (the cursor is shaped differently there).
    // Never throws.
    virtual bool IsMonochrome() = 0;
};

}  // namespace mistero
