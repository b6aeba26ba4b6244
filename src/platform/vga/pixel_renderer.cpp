// Cells to pixels: the glyph's mask row by row in two colours, the cursor over it.
#include "platform/vga/pixel_renderer.h"

#include <algorithm>
#include <array>

#include "platform/vga/vga_palette.h"

namespace mistero::vga {
namespace {

using Rgba = std::array<std::uint8_t, PixelBytes>;

constexpr Rgba ToRgba(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 0xFF};
}

constexpr std::uint16_t FullRow = (1U << CellWidth) - 1;

// True when the screen shows its cursor in this cell in this phase.
bool CursorIn(const ScreenImage& screen, int column, int row, bool cursorOn) {
    return cursorOn && screen.cursorVisible && screen.cursorColumn == column &&
           screen.cursorRow == row;
}

}  // namespace

void DrawCell(const ScreenImage& screen, int column, int row, bool cursorOn, ImagePixels image) {
    const Cell cell = screen.At(column, row);
    const Rgba fg = ToRgba(Palette[Foreground(cell.attr)]);
    const Rgba bg = ToRgba(Palette[Background(cell.attr)]);
    const GlyphRows& glyph = Glyphs[cell.ch];
    const bool cursor = CursorIn(screen, column, row, cursorOn);

    const int left = (column - 1) * CellWidth;
    const int top = (row - 1) * CellHeight;
    for (int y = 0; y < CellHeight; ++y) {
        const bool underline = cursor && y >= CursorFirstLine && y <= CursorLastLine;
        const std::uint16_t mask = underline ? FullRow : glyph[y];
        std::uint8_t* out =
            image.data() + static_cast<std::size_t>((top + y) * ImageWidth + left) * PixelBytes;
        for (int x = 0; x < CellWidth; ++x, out += PixelBytes) {
            const Rgba& colour = ((mask >> (CellWidth - 1 - x)) & 1) != 0 ? fg : bg;
            std::copy(colour.begin(), colour.end(), out);
        }
    }
}

void DrawScreen(const ScreenImage& screen, bool cursorOn, ImagePixels image) {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            DrawCell(screen, column, row, cursorOn, image);
        }
    }
}

bool DrawChanges(const ScreenImage& before, bool cursorWasOn, const ScreenImage& now, bool cursorOn,
                 ImagePixels image) {
    bool drawn = false;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            if (before.At(column, row) != now.At(column, row) ||
                CursorIn(before, column, row, cursorWasOn) !=
                    CursorIn(now, column, row, cursorOn)) {
                DrawCell(now, column, row, cursorOn, image);
                drawn = true;
            }
        }
    }
    return drawn;
}

}  // namespace mistero::vga
