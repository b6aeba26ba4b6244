// The text screen drawn as the VGA shows it: 9x16 cells of its font and palette, the cursor
// an underline, into an RGBA image that a window or a browser canvas takes as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/screen_image.h"
#include "platform/vga/vga_font.h"

namespace mistero::vga {

inline constexpr int ImageWidth = ScreenColumns * CellWidth;  // 720
inline constexpr int ImageHeight = ScreenRows * CellHeight;   // 400
inline constexpr std::size_t PixelBytes = 4;                  // R, G, B, A
inline constexpr std::size_t ImageBytes = std::size_t{ImageWidth} * ImageHeight * PixelBytes;

// The image: ImageHeight rows from the top, each ImageWidth pixels of the bytes R, G, B and
// A (always 255): a canvas's ImageData, and SDL's ABGR8888 on a little-endian machine.
using ImagePixels = std::span<std::uint8_t, ImageBytes>;

// The cursor's scan lines within a cell. The game asks for the CGA's lines 6 to 7, which the
// VGA's BIOS moves to lines 13 to 14 of its 16-line cell; the cursor spans all 9 columns, as
// the VGA draws it across the whole character clock, ninth dot included.
inline constexpr int CursorFirstLine = 13;
inline constexpr int CursorLastLine = 14;

// Draws the cell at the absolute 1-based column and row: its glyph in the foreground colour
// (the attribute's low nibble) on the background colour (bits 4 to 6). Bit 7, the PC's blink
// bit, is ignored, as on the terminal: the character neither blinks nor takes a bright
// ground. When the cell holds the visible cursor and cursorOn (its blink phase) is true, the
// cursor's lines are drawn in the foreground colour over the glyph.
void DrawCell(const ScreenImage& screen, int column, int row, bool cursorOn, ImagePixels image);

// Draws the whole screen.
void DrawScreen(const ScreenImage& screen, bool cursorOn, ImagePixels image);

// Brings an image that shows `before` (with the cursor phase cursorWasOn) up to `now`,
// redrawing only the cells that changed and those the cursor left or reached or blinked in.
// Returns false when nothing had to be drawn.
bool DrawChanges(const ScreenImage& before, bool cursorWasOn, const ScreenImage& now, bool cursorOn,
                 ImagePixels image);

}  // namespace mistero::vga
