// Helpers for game tests: a game on the scripted platform, screen reading, running to the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform.h"
#include "console/screen_image.h"
#include "console/tune.h"
#include "support/scripted_platform.h"
#include "world/game.h"
#include "world/game_state.h"

namespace mistero::testing {

// A row of the screen (1-based) as UTF-8 text, trailing blanks kept.
std::string RowText(const ScreenImage& screen, int row);
// The same with trailing blanks removed.
std::string RowTrimmed(const ScreenImage& screen, int row);
// Columns first..last of a row as UTF-8 text, trailing blanks removed.
std::string CellsText(const ScreenImage& screen, int row, int first, int last);
// All 25 rows, trimmed, joined by newlines: a golden text of the screen.
std::string ScreenText(const ScreenImage& screen);
// The foreground colour of a cell.
int ColorAt(const ScreenImage& screen, int column, int row);
int BackgroundAt(const ScreenImage& screen, int column, int row);

// Turns a tone log into steps with the silences between tones, from a start time on.
std::vector<ToneStep> StepsFrom(const std::vector<ToneRecord>& tones, Millis start);

// A game on a scripted platform, with catalogues filled.
struct GameFixture {
    GameFixture();
    ScriptedPlatform platform;
    Game game;
    GameState& State() { return game.state; }
    const ScreenImage& Screen() const { return game.console.Image(); }
    // Players 1..count in room 1, in the game, with codes "AA", "BB", ...
    void SetUpPlayers(int count);
    // Empties every room.
    void EmptyRooms();
    // Puts an item at the end of a room.
    void PutItem(RoomId room, std::string_view text, bool visible = true);
};

// Runs an action until it ends the program or asks for a key the script lacks.
// Returns the exit status when the program ended, nothing when the script ran out.
template <typename F>
std::optional<int> RunUntilEnd(F&& action);

}  // namespace mistero::testing

#include "support/game_fixture_run.h"
