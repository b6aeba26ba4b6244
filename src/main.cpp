// Wires the real platform to the game and maps the end of the game to the exit status.
#include <cstdio>
#include <exception>
#include <string>

#include "console/program_exit.h"
#include "platform/common/printable.h"
#include "platform/terminal/terminal_platform.h"
#include "turns/main_program.h"

namespace {

// One line on stderr, outside text escaped: by now the terminal is restored.
int Fail(const char* message) {
    std::fprintf(stderr, "mistero: %s\n", mistero::Printable(message).c_str());
    return 1;
}

}  // namespace

int main() {
    using namespace mistero;
    // Every handler below runs after the platform's destructor has given the terminal back.
    try {
        TerminalPlatform platform;
        Game game(platform);
        try {
            PlayGame(game);
        } catch (const ProgramExit& exit) {
            if (exit.keepScreen) platform.Farewell(game.console.Image());
            return exit.status;
        }
    } catch (const ProgramExit& exit) {
        return exit.status;  // a signal while the terminal was being taken over
    } catch (const StartupError& error) {
        return Fail(error.what());  // the message can carry outside text (the value of TERM)
    } catch (const TerminalLost& error) {
        return Fail(error.what());
    } catch (const std::exception& error) {
        return Fail((std::string("unexpected error: ") + error.what()).c_str());
    } catch (...) {
        return Fail("unexpected error");
    }
    return 0;
}
