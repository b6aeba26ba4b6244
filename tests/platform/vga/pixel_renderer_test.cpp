// The pixel renderer: each cell's glyph in its colours at the right place, the blink bit
// ignored, the underline cursor only where and when it shows, and partial redraws that end
// in the same image as a full one.
#include "platform/vga/pixel_renderer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga/vga_palette.h"

namespace mistero::vga {
namespace {

// An image to draw into, read back pixel by pixel as 0xRRGGBB.
struct Image {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(ImageBytes, 0x42);
    ImagePixels Pixels() { return ImagePixels(bytes.data(), ImageBytes); }

    // Where pixel (x, y) starts.
    static std::size_t Offset(int x, int y) {
        return static_cast<std::size_t>(y * ImageWidth + x) * PixelBytes;
    }
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = &bytes[Offset(x, y)];
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    // The cell's pixels, row by row: 'f' where the colour is fg, 'b' where bg, '?' elsewhere.
    std::string CellPattern(int column, int row, std::uint32_t fg, std::uint32_t bg) const {
        std::string out;
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                const std::uint32_t c =
                    At((column - 1) * CellWidth + x, (row - 1) * CellHeight + y);
                out += c == fg ? 'f' : c == bg ? 'b' : '?';
            }
            out += '\n';
        }
        return out;
    }
};

// The pattern a glyph should leave, with the cursor's lines optionally over it.
std::string GlyphPattern(std::uint8_t ch, bool cursor) {
    std::string out;
    for (int y = 0; y < CellHeight; ++y) {
        const bool underline = cursor && y >= CursorFirstLine && y <= CursorLastLine;
        for (int x = 0; x < CellWidth; ++x) {
            out += underline || PixelSet(Glyphs[ch], x, y) ? 'f' : 'b';
        }
        out += '\n';
    }
    return out;
}

TEST(PixelRendererTest, CellShowsItsGlyphInItsColoursAsRgba) {
    ScreenImage screen;
    screen.At(3, 2) = {'A', 0x16};  // brown on blue
    Image image;
    DrawScreen(screen, true, image.Pixels());

    EXPECT_EQ(image.CellPattern(3, 2, Palette[6], Palette[1]), GlyphPattern('A', false));
    // Byte order R, G, B, A: brown's bytes at a pixel of the bar of the A (row 7, column 1).
    const std::size_t bar = Image::Offset(2 * CellWidth + 1, CellHeight + 7);
    EXPECT_EQ(image.bytes[bar], 0xAA);
    EXPECT_EQ(image.bytes[bar + 1], 0x55);
    EXPECT_EQ(image.bytes[bar + 2], 0x00);
    // The neighbours stay the default blanks, light grey on black, and every pixel is opaque.
    EXPECT_EQ(image.CellPattern(2, 2, Palette[7], Palette[0]), GlyphPattern(' ', false));
    EXPECT_EQ(image.CellPattern(4, 2, Palette[7], Palette[0]), GlyphPattern(' ', false));
    for (std::size_t i = 3; i < ImageBytes; i += PixelBytes) ASSERT_EQ(image.bytes[i], 0xFF) << i;
}

// Bit 7 neither blinks the character nor brightens its ground: the cell looks as without it.
TEST(PixelRendererTest, BlinkBitIsIgnored) {
    for (const int attr : {0x1E, 0x70, 0x0F, 0x47}) {
        ScreenImage plain, blinking;
        plain.At(80, 25) = {0xDA, static_cast<std::uint8_t>(attr)};
        blinking.At(80, 25) = {0xDA, static_cast<std::uint8_t>(attr | 0x80)};
        Image a, b;
        DrawScreen(plain, true, a.Pixels());
        DrawScreen(blinking, true, b.Pixels());
        EXPECT_EQ(a.bytes, b.bytes) << attr;
        EXPECT_EQ(b.CellPattern(80, 25, Palette[attr & 0x0F], Palette[attr >> 4 & 7]),
                  GlyphPattern(0xDA, false))
            << attr;
    }
}

TEST(PixelRendererTest, CursorShowsOnlyInItsCellWhenVisibleAndOn) {
    struct Case {
        bool visible;
        bool on;
        bool drawn;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false},
                          Case{false, true, false}, Case{false, false, false}}) {
        ScreenImage screen;
        screen.At(5, 7) = {'A', 0x1E};
        screen.At(6, 7) = {'A', 0x1E};
        screen.cursorColumn = 5;
        screen.cursorRow = 7;
        screen.cursorVisible = c.visible;
        Image image;
        DrawScreen(screen, c.on, image.Pixels());
        EXPECT_EQ(image.CellPattern(5, 7, Palette[14], Palette[1]), GlyphPattern('A', c.drawn))
            << c.visible << c.on;
        EXPECT_EQ(image.CellPattern(6, 7, Palette[14], Palette[1]), GlyphPattern('A', false))
            << c.visible << c.on;
    }
}

// A partial redraw from any screen to another gives the image a full drawing gives, and says
// whether it drew anything.
TEST(PixelRendererTest, DrawChangesMatchesAFullDrawing) {
    ScreenImage before;
    before.At(1, 1) = {'X', 0x4F};
    before.At(40, 12) = {0xC4, 0x02};
    before.cursorColumn = 10;
    before.cursorRow = 3;
    before.cursorVisible = true;

    struct Case {
        const char* what;
        void (*change)(ScreenImage&);
        bool cursorOn;
        bool drawn;
    };
    const Case cases[] = {
        {"nothing", [](ScreenImage&) {}, true, false},
        {"blink", [](ScreenImage&) {}, false, true},
        {"a character", [](ScreenImage& s) { s.At(40, 12).ch = 0xCD; }, true, true},
        {"a colour", [](ScreenImage& s) { s.At(1, 1).attr = 0x1F; }, true, true},
        {"the cursor moves", [](ScreenImage& s) { s.cursorColumn = 80; }, true, true},
        {"the cursor hides", [](ScreenImage& s) { s.cursorVisible = false; }, true, true},
        {"under the cursor",
         [](ScreenImage& s) {
             s.At(10, 3) = {'_', 0x70};
         },
         true, true},
    };
    for (const Case& c : cases) {
        ScreenImage now = before;
        c.change(now);
        Image partial, full;
        DrawScreen(before, true, partial.Pixels());
        EXPECT_EQ(DrawChanges(before, true, now, c.cursorOn, partial.Pixels()), c.drawn) << c.what;
        DrawScreen(now, c.cursorOn, full.Pixels());
        EXPECT_EQ(partial.bytes, full.bytes) << c.what;
    }

    // Neither drawn before nor now: a hidden cursor that moves or blinks draws nothing.
    ScreenImage hidden = before;
    hidden.cursorVisible = false;
    ScreenImage moved = hidden;
    moved.cursorRow = 20;
    Image image;
    EXPECT_FALSE(DrawChanges(hidden, true, moved, false, image.Pixels()));
}

}  // namespace
}  // namespace mistero::vga
