// Cells to pixels: the glyph's mask row by row in two colours, the cursor over it.
#include "platform/vga/pixel_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vga/vga_palette.h"

namespace mistero::vga {
namespace {

// Draws text cells into a pixel image, with DrawCell doing the painting for both ways in.
// DrawScreen paints every cell, while DrawChanges compares two screens and two cursor phases and
// repaints only the cells that differ, so the image must already show the earlier state. The byte
// overloads run the same code on a word copy in RGBA colours. Nothing is remembered between calls:
// the caller keeps the previous screen and phase.
constexpr std::uint16_t FullRow = (1U << CellWidth) - 1;

// True when the screen shows its cursor in this cell in this phase.
bool CursorIn(const ScreenImage& screen, int column, int row, bool cursorOn) {
    // A hidden cursor is in no cell, so moving it while hidden causes no redraw.
    return cursorOn && screen.cursorVisible && screen.cursorColumn == column &&
           screen.cursorRow == row;
}

// The bytes of an RGBA image as pixels, for as long as they are drawn: copied in and out,
// as a byte buffer may not be taken for one of words.
template <typename Draw>
auto OnRgbaBytes(ImagePixels bytes, Draw draw) {
    std::vector<std::uint32_t> words(ImagePixelCount);
    // The old pixels are needed even though they are about to be drawn on: DrawChanges leaves
    // unchanged cells alone, and the whole image is copied back.
    std::memcpy(words.data(), bytes.data(), ImageBytes);
    const auto result = draw(ImageWords(words.data(), ImagePixelCount));
    std::memcpy(bytes.data(), words.data(), ImageBytes);
    return result;
}

}  // namespace

Colours RgbaColours() {
    Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint32_t rgb = Palette[i];
        const std::uint8_t bytes[PixelBytes] = {static_cast<std::uint8_t>(rgb >> 16),
                                                static_cast<std::uint8_t>(rgb >> 8),
                                                static_cast<std::uint8_t>(rgb), 0xFF};
        // Copying bytes fixes their order in memory on any machine: 0xAA5500 is stored as AA 55 00
        // FF, which a little-endian machine reads as the word 0xFF0055AA.
        std::memcpy(&colours[i], bytes, PixelBytes);
    }
    return colours;
}

// The empty box starts with its ends crossed, so the first cell sets all four. Adding (5, 2) and
// then (3, 7) gives columns 3 to 5 and rows 2 to 7, which also spans cells never included.
void CellBox::Include(int column, int row) {
    firstColumn = std::min(firstColumn, column);
    lastColumn = std::max(lastColumn, column);
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
}

void DrawCell(const ScreenImage& screen, int column, int row, bool cursorOn, const Colours& colours,
              ImageWords image) {
    const Cell cell = screen.At(column, row);
    const std::uint32_t fg = colours[Foreground(cell.attr)];
    const std::uint32_t bg = colours[Background(cell.attr)];
    const GlyphRows& glyph = Glyphs[cell.ch];
    const bool cursor = CursorIn(screen, column, row, cursorOn);

    // Columns and rows must start at 1. Cell (2, 2) has left 9 and top 16, so its first pixel is
    // 16 * 720 + 9 = 11529.
    const int left = (column - 1) * CellWidth;
    const int top = (row - 1) * CellHeight;
    for (int y = 0; y < CellHeight; ++y) {
        const bool underline = cursor && y >= CursorFirstLine && y <= CursorLastLine;
        // The cursor's line replaces the glyph's row with nine set bits, 0x1FF, hiding whatever
        // the glyph had there.
        const std::uint16_t mask = underline ? FullRow : glyph[y];
        std::uint32_t* out = image.data() + static_cast<std::size_t>((top + y) * ImageWidth + left);
        for (int x = 0; x < CellWidth; ++x) {
            // The highest of the nine bits is the leftmost pixel: x = 0 tests bit 8, x = 8 tests
            // bit 0.
            out[x] = ((mask >> (CellWidth - 1 - x)) & 1) != 0 ? fg : bg;
        }
    }
}

void DrawScreen(const ScreenImage& screen, bool cursorOn, const Colours& colours,
                ImageWords image) {
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            DrawCell(screen, column, row, cursorOn, colours, image);
        }
    }
}

void DrawScreen(const ScreenImage& screen, bool cursorOn, ImagePixels image) {
    OnRgbaBytes(image, [&](ImageWords words) {
        DrawScreen(screen, cursorOn, RgbaColours(), words);
        // OnRgbaBytes keeps the result in a variable, so the lambda must return something; the
        // value is not used.
        return true;
    });
}

CellBox DrawChanges(const ScreenImage& before, bool cursorWasOn, const ScreenImage& now,
                    bool cursorOn, const Colours& colours, ImageWords image) {
    CellBox drawn;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            // A visible cursor moving from column 5 to 6 redraws both cells, as its presence flips
            // in each; a blink flips it in one.
            if (before.At(column, row) != now.At(column, row) ||
                CursorIn(before, column, row, cursorWasOn) !=
                    CursorIn(now, column, row, cursorOn)) {
                DrawCell(now, column, row, cursorOn, colours, image);
                drawn.Include(column, row);
            }
        }
    }
    return drawn;
}

bool DrawChanges(const ScreenImage& before, bool cursorWasOn, const ScreenImage& now, bool cursorOn,
                 ImagePixels image) {
    return OnRgbaBytes(image, [&](ImageWords words) {
        return !DrawChanges(before, cursorWasOn, now, cursorOn, RgbaColours(), words).Empty();
    });
}

}  // namespace mistero::vga
