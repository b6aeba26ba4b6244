// The 80x25 text screen as plain data: code page 437 characters, PC attributes, cursor.
#pragma once

#include <array>
#include <cstdint>

namespace mistero {

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

// One character cell: a code page 437 character and a PC attribute
// (foreground in the low nibble, background in bits 4 to 6).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t Foreground(std::uint8_t attr) {
    return attr & 0x0F;
}
inline constexpr std::uint8_t Background(std::uint8_t attr) {
    return (attr >> 4) & 0x07;
}

// Everything the platform needs to show the screen: cells, cursor place and visibility.
struct ScreenImage {
    std::array<Cell, std::size_t{ScreenColumns} * ScreenRows> cells{};
    int cursorColumn = 1;  // absolute, 1-based
    int cursorRow = 1;
    bool cursorVisible = false;

    // Absolute 1-based position on the whole screen.
    Cell& At(int column, int row) { return cells[(row - 1) * ScreenColumns + (column - 1)]; }
    const Cell& At(int column, int row) const {
        return cells[(row - 1) * ScreenColumns + (column - 1)];
    }
};

}  // namespace mistero
