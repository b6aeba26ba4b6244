// The fuzz targets' bodies.
#include "support/fuzz_inputs.h"

#include <cstdlib>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen_image.h"
#include "console/whole_number.h"
#include "support/game_fixture.h"
#include "support/scripted_platform.h"
#include "turns/main_program.h"
#include "world/game.h"

namespace mistero::testing {

// Turns arbitrary bytes into key presses and runs a whole game or the console's line readers on
// them. Each call builds its own platform, so no input depends on an earlier one. Running out of
// keys is a normal end here, not a failure.
void PlayGameWithBytes(const std::uint8_t* data, std::size_t size) {
    ScriptedPlatform platform;
    for (std::size_t i = 0; i < size; ++i) {
        // A prefix in last place has no byte to pair with, so it is queued as an ordinary key.
        if (data[i] == key::ExtendedPrefix && i + 1 < size) {
            platform.Key(Extended(data[++i]));
        } else {
            platform.Key(Char(data[i]));
        }
    }
    Game game(platform);
    RunUntilEnd([&] { PlayGame(game); });
}

void ReadLinesWithBytes(const std::uint8_t* data, std::size_t size) {
    ParseWholeNumber(std::string_view(reinterpret_cast<const char*>(data), size));

    ScriptedPlatform platform;
    for (std::size_t i = 0; i < size; ++i) platform.Key(Char(data[i]));
    platform.Type("\r7\r");
    Console console(platform);
    // The size picks the starting cell within columns 1 to 80 and rows 1 to 25: 80 bytes start at
    // column 1, row 6.
    console.MoveCursor(static_cast<int>(size % 80) + 1, static_cast<int>(size % 25) + 1);
    try {
        console.ReadText(2);
        console.ReadNumber();
    } catch (const ScriptExhausted&) {
    }
    const auto window = console.Window();
    const ScreenImage& image = console.Image();
    if (image.cursorColumn < window.left || image.cursorColumn > window.right ||
        image.cursorRow < window.top || image.cursorRow > window.bottom) {
        std::abort();
    }
}

}  // namespace mistero::testing
