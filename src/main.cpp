// Picks the platform (the terminal, or the game's own window), wires it to the game and maps
// the end of the game to the exit status.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "console/program_exit.h"
#include "platform/common/printable.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/window/window_platform.h"
#include "turns/main_program.h"

namespace {

// One line on stderr, outside text escaped: by now the terminal is restored.
int Fail(const char* message) {
    std::fprintf(stderr, "mistero: %s\n", mistero::Printable(message).c_str());
    return 1;
}

enum class Display { Terminal, Window };

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Started in a terminal, the game plays there; started from a desktop's menu, with no
// terminal but a display, in its own window. MISTERO_DISPLAY chooses either. With neither,
// the terminal says what it lacks.
Display ChooseDisplay() {
    const char* chosen = std::getenv("MISTERO_DISPLAY");
    const std::string_view choice = chosen != nullptr ? chosen : "";
    if (choice == "window") return Display::Window;
    if (choice == "terminal") return Display::Terminal;
    if (!choice.empty()) {
        throw mistero::StartupError("MISTERO_DISPLAY must be \"window\" or \"terminal\", not \"" +
                                    std::string(choice) + "\"");
    }
    if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) return Display::Terminal;
    if (Set("WAYLAND_DISPLAY") || Set("DISPLAY")) return Display::Window;
    return Display::Terminal;
}

// The game on a platform; a normal end keeps its last screen readable.
template <typename P>
int Play(P& platform) {
    mistero::Game game(platform);
    try {
        mistero::PlayGame(game);
    } catch (const mistero::ProgramExit& exit) {
        if (exit.keepScreen) platform.Farewell(game.console.Image());
        return exit.status;
    }
    return 0;
}

}  // namespace

int main() {
    using namespace mistero;
    // Every handler below runs after the platform's destructor has given the display back.
    try {
        if (ChooseDisplay() == Display::Window) {
            WindowPlatform platform(WindowOptionsFromEnvironment());
            return Play(platform);
        }
        TerminalPlatform platform;
        return Play(platform);
    } catch (const ProgramExit& exit) {
        return exit.status;  // a signal while the display was being taken over, or its end kept
    } catch (const StartupError& error) {
        return Fail(error.what());  // the message can carry outside text (the value of TERM)
    } catch (const TerminalLost& error) {
        return Fail(error.what());
    } catch (const std::exception& error) {
        return Fail((std::string("unexpected error: ") + error.what()).c_str());
    } catch (...) {
        return Fail("unexpected error");
    }
}
