// Wires the real platform to the game and maps the end of the game to the exit status.
#include <cstdio>

#include "console/program_exit.h"
#include "platform/common/printable.h"
#include "platform/terminal/terminal_platform.h"
#include "turns/main_program.h"

int main() {
    using namespace mistero;
    try {
        TerminalPlatform platform;
        Game game(platform);
        try {
            PlayGame(game);
        } catch (const ProgramExit& exit) {
            if (exit.keepScreen) platform.Farewell(game.console.Image());
            return exit.status;
        }
    } catch (const StartupError& error) {
        // The message can carry outside text (the value of TERM): never raw on the terminal.
        std::fprintf(stderr, "mistero: %s\n", Printable(error.what()).c_str());
        return 1;
    } catch (const TerminalLost& error) {
        // The platform is gone by now, so the terminal is restored before this is printed.
        std::fprintf(stderr, "mistero: %s\n", Printable(error.what()).c_str());
        return 1;
    }
    return 0;
}
