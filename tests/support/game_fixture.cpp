// Screen reading and set-up helpers for game tests.
#include "support/game_fixture.h"

#include <cstdint>

#include "console/cp437.h"
#include "world/catalogues.h"

namespace mistero::testing {

namespace {

// Reads the screen back as UTF-8 text and colours, turns a tone log into timed steps, and sets up
// players and rooms directly in the game state. The text readers share one helper that converts
// each cell from code page 437, so a string can have more bytes than columns. Building the fixture
// fills the catalogues; the set-up methods then overwrite only their own part of the state.
std::string Columns(const ScreenImage& screen, int row, int first, int last) {
    std::string out;
    for (int col = first; col <= last; ++col) {
        AppendUtf8(out, Cp437ToUnicode(screen.At(col, row).ch));
    }
    return out;
}

}  // namespace

std::string RowText(const ScreenImage& screen, int row) {
    return Columns(screen, row, 1, ScreenColumns);
}

std::string RowTrimmed(const ScreenImage& screen, int row) {
    return CellsText(screen, row, 1, ScreenColumns);
}

std::string CellsText(const ScreenImage& screen, int row, int first, int last) {
    std::string out = Columns(screen, row, first, last);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string ScreenText(const ScreenImage& screen) {
    std::string out;
    // The last row gets no newline, so an empty screen gives 24 of them.
    for (int row = 1; row <= ScreenRows; ++row) {
        out += RowTrimmed(screen, row);
        if (row < ScreenRows) out += '\n';
    }
    return out;
}

int ColorAt(const ScreenImage& screen, int column, int row) {
    return Foreground(screen.At(column, row).attr);
}

int BackgroundAt(const ScreenImage& screen, int column, int row) {
    return Background(screen.At(column, row).attr);
}

std::vector<ToneStep> StepsFrom(const std::vector<ToneRecord>& tones, Millis start) {
    std::vector<ToneStep> steps;
    Millis t = start;
    for (const ToneRecord& tone : tones) {
        // A tone begun before the start is left out whole, even if it still sounds then.
        if (tone.start < start) continue;
        // A gap becomes a step of 0 Hz. From start 0, tones of 230 ms at 500 and 730 give a
        // silence of 500, then two steps with nothing between them.
        if (tone.start > t) steps.push_back({0, static_cast<int>(tone.start - t)});
        steps.push_back({tone.hz, static_cast<int>(tone.length)});
        t = tone.start + tone.length;
    }
    return steps;
}

GameFixture::GameFixture() : game(platform) {
    InitCatalogues(game.state);
}

// Players above the count keep what they had, so a second call with a smaller count does not take
// them out of the game.
void GameFixture::SetUpPlayers(int count) {
    GameState& s = game.state;
    s.playerCount = static_cast<std::uint8_t>(count);
    for (int p = 1; p <= count; ++p) {
        s.players[p].inGame = 1;
        s.players[p].room = StartRoomId;
        s.players[p].carried.Clear();
        std::string code(2, static_cast<char>('A' + p - 1));
        s.players[p].code = code;
    }
    s.currentPlayer = 1;
}

void GameFixture::EmptyRooms() {
    for (int r = 1; r <= RoomCount; ++r) {
        game.state.itemCount[r] = 0;
        // Clears the slots past the old count too, so no old name or flag is left in them.
        for (auto& slot : game.state.roomItems[r]) slot = RoomItem{};
    }
}

void GameFixture::PutItem(RoomId room, std::string_view text, bool visible) {
    std::uint8_t slot = ++game.state.itemCount[room];
    game.state.roomItems[room][slot].name = text;
    game.state.roomItems[room][slot].visible = visible ? 1 : 0;
}

}  // namespace mistero::testing
