// The text screen drawn as the VGA shows it: 9x16 cells of its font and palette, the cursor
// an underline, into an image of 32-bit pixels in whatever format its display takes: RGBA
// bytes for a browser canvas, the window's own format for a window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/screen_image.h"
#include "platform/vga/vga_font.h"

namespace mistero::vga {

inline constexpr int ImageWidth = ScreenColumns * CellWidth;  // 720
inline constexpr int ImageHeight = ScreenRows * CellHeight;   // 400
inline constexpr std::size_t ImagePixelCount = std::size_t{ImageWidth} * ImageHeight;
inline constexpr std::size_t PixelBytes = 4;  // R, G, B, A
inline constexpr std::size_t ImageBytes = ImagePixelCount * PixelBytes;

// The image: ImageHeight rows from the top, each ImageWidth pixels of the bytes R, G, B and
// A (always 255): a canvas's ImageData, and SDL's ABGR8888 on a little-endian machine.
using ImagePixels = std::span<std::uint8_t, ImageBytes>;

// The same image as 32-bit pixels, each one of the sixteen colours of a Colours table.
using ImageWords = std::span<std::uint32_t, ImagePixelCount>;

// The sixteen PC colours as the pixels of a display's format.
using Colours = std::array<std::uint32_t, 16>;

// The colours as the bytes R, G, B, 255 in memory: the pixels of ImagePixels.
Colours RgbaColours();

// The cursor's scan lines within a cell. The game asks for the CGA's lines 6 to 7, which the
// VGA's BIOS moves to lines 13 to 14 of its 16-line cell; the cursor spans all 9 columns, as
// the VGA draws it across the whole character clock, ninth dot included.
inline constexpr int CursorFirstLine = 13;
inline constexpr int CursorLastLine = 14;

// Cells by their 1-based columns and rows, first to last inclusive; empty when last < first.
struct CellBox {
    int firstColumn = ScreenColumns + 1;
    int firstRow = ScreenRows + 1;
    int lastColumn = 0;
    int lastRow = 0;
    bool Empty() const { return lastColumn < firstColumn; }
    void Include(int column, int row);
    friend bool operator==(const CellBox&, const CellBox&) = default;
};

// Draws the cell at the absolute 1-based column and row: its glyph in the foreground colour
// (the attribute's low nibble) on the background colour (bits 4 to 6). Bit 7, the PC's blink
// bit, is ignored, as on the terminal: the character neither blinks nor takes a bright
// ground. When the cell holds the visible cursor and cursorOn (its blink phase) is true, the
// cursor's lines are drawn in the foreground colour over the glyph.
void DrawCell(const ScreenImage& screen, int column, int row, bool cursorOn, const Colours& colours,
              ImageWords image);

// Draws the whole screen.
void DrawScreen(const ScreenImage& screen, bool cursorOn, const Colours& colours, ImageWords image);
// ... as RGBA bytes.
void DrawScreen(const ScreenImage& screen, bool cursorOn, ImagePixels image);

// Brings an image that shows `before` (with the cursor phase cursorWasOn) up to `now`,
// redrawing only the cells that changed and those the cursor left or reached or blinked in.
// Returns the cells redrawn.
CellBox DrawChanges(const ScreenImage& before, bool cursorWasOn, const ScreenImage& now,
                    bool cursorOn, const Colours& colours, ImageWords image);
// ... as RGBA bytes; false when nothing had to be drawn.
bool DrawChanges(const ScreenImage& before, bool cursorWasOn, const ScreenImage& now, bool cursorOn,
                 ImagePixels image);

}  // namespace mistero::vga
