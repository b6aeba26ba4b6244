// Ending the program is a value that unwinds to main.
#pragma once

namespace mistero {

// Thrown to end the program; main catches it and returns the status.
struct ProgramExit {
    int status = 0;
    // True when the game ended normally and its last screen should stay readable.
    bool keepScreen = false;
};

// Exit status after a keyboard break (Ctrl+C), as shells report a SIGINT death.
inline constexpr int BreakStatus = 130;

}  // namespace mistero
