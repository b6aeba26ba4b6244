// Writes the picture that the window must show after a one-player game has been given the
// keys on the command line, as the pixel renderer draws it: a binary PPM on the standard
// output. The keys are named as xdotool names them, so that a script gives both the same
// list: a character stands for itself; Return, Escape, BackSpace, Tab and F1 to F12 for
// those keys; with none, those that lead to help page 1 ("1 a b A B F1"). With "--cursor"
// first, the cursor is drawn in its shown phase. The day stands still at 10:00:00.00, as
// for a game run with the frozen_day library and TZ=UTC, so that both deal the same case.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vga/pixel_renderer.h"
#include "support/game_fixture.h"
#include "support/scripted_platform.h"
#include "turns/main_program.h"

namespace {

// The scripted platform with the clock of day stopped, as frozen_day stops the game's.
struct FrozenDayPlatform : mistero::testing::ScriptedPlatform {
    std::int64_t HundredthsSinceMidnight() override { return std::int64_t{10} * 360000; }
};

bool Queue(FrozenDayPlatform& platform, std::string_view name) {
    using namespace mistero;
    if (name.size() == 1) {
        platform.Key(Char(static_cast<std::uint8_t>(name[0])));
    } else if (name == "Return") {
        platform.Key(Char(key::Enter));
    } else if (name == "Escape") {
        platform.Key(Char(key::Escape));
    } else if (name == "BackSpace") {
        platform.Key(Char(key::Backspace));
    } else if (name == "Tab") {
        platform.Key(Char(key::Tab));
    } else if (name.size() <= 3 && name[0] == 'F' && std::atoi(&name[1]) >= 1 &&
               std::atoi(&name[1]) <= 12) {
        platform.Key(Extended(key::Function(std::atoi(&name[1]))));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mistero;
    std::vector<std::string> names(argv + 1, argv + argc);
    const bool cursor = !names.empty() && names.front() == "--cursor";
    if (cursor) names.erase(names.begin());
    if (names.empty()) names = {"1", "a", "b", "A", "B", "F1"};  // one player, code "ab" twice
    FrozenDayPlatform platform;
    for (const std::string& name : names) {
        if (!Queue(platform, name)) {
            std::fprintf(stderr, "screen_picture: no key is called \"%s\"\n", name.c_str());
            return 2;
        }
    }
    Game game(platform);
    testing::RunUntilEnd([&] { PlayGame(game); });  // its end or the script's
    std::vector<std::uint8_t> rgba(vga::ImageBytes);
    vga::DrawScreen(platform.LastPresented(), cursor, vga::ImagePixels(rgba.data(), rgba.size()));
    std::printf("P6\n%d %d\n255\n", vga::ImageWidth, vga::ImageHeight);
    for (std::size_t i = 0; i < rgba.size(); i += vga::PixelBytes) {
        std::fwrite(&rgba[i], 1, 3, stdout);
    }
    return 0;
}
