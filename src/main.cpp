// Reads the command line, picks the platform (the terminal, or the game's own window), wires it
// to the game and maps the end of the game to the exit status.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "console/program_exit.h"
#include "platform/audio/speaker.h"
#include "platform/native/printable.h"
#include "platform/native/standard_streams.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/window/window_platform.h"
#include "turns/main_program.h"

namespace {

constexpr const char* Usage =
    "Usage: mistero [--mute]\n"
    "       mistero --help | --version\n"
    "\n"
    "Mistero a Villa Arcenti, a murder-mystery board game for one to six players\n"
    "on the PC's text screen of 80x25 characters, in Italian.\n"
    "\n"
    "Options:\n"
    "  --mute       play without sound, with the same timing (as MISTERO_SOUND=off)\n"
    "  -h, --help   show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Display: started from a terminal, the game plays in it (80x25 at least); started\n"
    "with no terminal but a graphical display, as from the desktop's menu, it opens a\n"
    "window of its own. MISTERO_DISPLAY=terminal or MISTERO_DISPLAY=window chooses.\n"
    "In the window MISTERO_SCALE=pixel draws square pixels at whole multiples only;\n"
    "MISTERO_SCALE=4:3 (the default) keeps the proportions of the PC's monitor.\n"
    "MISTERO_SOUND=off plays without sound, as --mute does.\n"
    "\n"
    "Keys: F1 (or Alt+H) help; F2 sound off and on again, in the window;\n"
    "F11 or Alt+Enter full screen, in the window; Ctrl+C ends the game at once.\n";

// Exit status for a command line the game does not understand, as other tools use it.
constexpr int UsageStatus = 2;
// One line on stderr, outside text escaped: by now the terminal is restored.
int Fail(const char* message) {
    std::fprintf(stderr, "mistero: %s\n", mistero::Printable(message).c_str());
    return 1;
}

// What the command line asks for.
struct CommandLine {
    enum class Action { Play, Help, Version };
    Action action = Action::Play;
    bool mute = false;
    // The first argument the game does not know, cut short; none when all were known.
    std::optional<std::string> unknown;
};

CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (argument == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (argument == "--mute") {
            line.mute = true;
            continue;
        }
        line.unknown = mistero::Quoted(argument);
        return line;
    }
    return line;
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
                                    mistero::Quoted(choice) + "\"");
    }
    if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) return Display::Terminal;
    if (Set("WAYLAND_DISPLAY") || Set("DISPLAY")) return Display::Window;
    return Display::Terminal;
}

// Whether the game starts with its sound: not with --mute nor with MISTERO_SOUND=off.
bool SoundAtStart(const CommandLine& line) {
    if (line.mute) return false;
    const char* value = std::getenv("MISTERO_SOUND");
    const std::string_view sound = value != nullptr ? value : "";
    if (sound == "off") return false;
    if (sound.empty() || sound == "on") return true;
    throw mistero::StartupError("MISTERO_SOUND must be \"on\" or \"off\", not \"" +
                                mistero::Quoted(sound) + "\"");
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

// The game from the start to its end, the display given back; the status to exit with.
int Run(const CommandLine& line) {
    using namespace mistero;
    // Every handler below runs after the platform's destructor has given the display back.
    try {
        const bool sound = SoundAtStart(line);
        if (ChooseDisplay() == Display::Window) {
            WindowOptions options = WindowOptionsFromEnvironment();
            options.sound = sound;
            WindowPlatform platform(options);
            return Play(platform);
        }
        TerminalPlatform platform(sound);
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

int Answer(const CommandLine& line) {
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(Usage, stdout);
            return 0;
        case CommandLine::Action::Version:
            std::puts("mistero " MISTERO_VERSION);
            return 0;
        case CommandLine::Action::Play:
            break;
    }
    if (line.unknown) {
        std::fprintf(stderr, "mistero: unknown option \"%s\" (try mistero --help)\n",
                     mistero::Printable(*line.unknown).c_str());
        return UsageStatus;
    }
    return Run(line);
}

// The status to end with, the output flushed. A speaker's thread left inside the audio library
// ends the process at once, without the libraries' destructors, which would pull the library
// away from under it; nothing of ours needs one by then, the display given back.
int Exit(int status) {
    std::fflush(nullptr);
    if (mistero::SpeakerThreadLeftRunning()) _exit(status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a closed standard stream would otherwise be the next descriptor opened.
    if (!mistero::SecureStandardStreams()) return 1;
    return Exit(Answer(ReadCommandLine(argc, argv)));
}
