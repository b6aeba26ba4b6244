// The failures that end the program before or outside the game: every platform throws these.
#pragma once

#include <stdexcept>

namespace mistero {

// The display cannot host the game (no terminal, an unknown terminal type, a system call
// that the game needs to wait, to end or to restore the display failed at start-up).
struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The display went away during the game (its input ended), or the platform can no longer
// wait on it (its timer or its wait failed, or the terminal refused the game's modes after
// a stop).
struct TerminalLost : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace mistero
