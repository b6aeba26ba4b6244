// The browser's entry point: the page's opening line, then one game after another, each
// ending with a line that offers the next.
#include <exception>
#include <string>

#include "console/program_exit.h"
#include "platform/web/web_platform.h"
#include "turns/main_program.h"

namespace {

// The lines of our own around the game.
constexpr const char* StartLine = "Premi un tasto per iniziare";
constexpr const char* AgainLine = "Premi Invio per una nuova partita";
constexpr const char* BreakLine =
    "Partita interrotta con Ctrl+C.\nPremi Invio per una nuova partita";

// Plays one game on the page. Its end leaves the last screen in view, with the line below
// it; a break leaves a page of our own instead.
void PlayOneGame(mistero::WebPlatform& platform) {
    using namespace mistero;
    Game game(platform);
    try {
        PlayGame(game);
    } catch (const ProgramExit& exit) {
        if (exit.keepScreen) {
            // The game's last tune plays out: the sound runs a little behind the timeline.
            platform.ShowLine(AgainLine, false);
        } else {
            platform.Hush();
            platform.ShowLine(BreakLine, true);
        }
    } catch (const std::exception& error) {
        platform.Hush();
        platform.ShowLine(std::string("Errore inatteso: ") + error.what(), true);
    }
}

}  // namespace

int main() {
    mistero::WebPlatform platform;
    // Browsers let a page sound only after a key or a click: the game starts at the first.
    platform.ShowLine(StartLine, true);
    platform.WaitToStart(false);
    for (;;) {
        platform.ShowLine("", false);
        PlayOneGame(platform);
        platform.WaitToStart(true);
    }
}
