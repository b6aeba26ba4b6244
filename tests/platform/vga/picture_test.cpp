// The picture a window or a canvas shows: each change reports the rectangle of pixels it
// redrew, no larger than the cells that changed and never leaving a changed pixel outside.
#include "platform/vga/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace mistero::vga {

// Shown on a failure as pixels and the cells they hold.
static void PrintTo(const Picture::Band& b, std::ostream* os) {
    *os << "pixel rows " << b.top << " to " << b.bottom << ", columns " << b.left << " to "
        << b.right << " (cells " << b.left / CellWidth + 1 << "," << b.top / CellHeight + 1
        << " to " << (b.right + CellWidth - 1) / CellWidth << ","
        << (b.bottom + CellHeight - 1) / CellHeight << ")";
}

namespace {

using mistero::testing::PrintTo;

using Band = Picture::Band;

constexpr std::size_t RowBytes = std::size_t{ImageWidth} * PixelBytes;

void Write(ScreenImage& s, int column, int row, std::string_view text, std::uint8_t attr) {
    for (const char c : text) s.At(column++, row) = {static_cast<std::uint8_t>(c), attr};
}

// A page with text on several rows and the cursor showing at column 10 of row 7.
ScreenImage Page() {
    ScreenImage s;
    Write(s, 1, 1, "MISTERO A VILLA ARCENTI", 0x1E);
    Write(s, 3, 7, "Scegli : ", 0x07);
    Write(s, 30, 12, "LA CHIAVE MAGICA", 0x0F);
    Write(s, 1, 25, "Premi un tasto", 0x70);
    s.cursorColumn = 10;
    s.cursorRow = 7;
    s.cursorVisible = true;
    return s;
}

// The rectangle that covers the cells from column, row to lastColumn, lastRow.
constexpr Band Cells(int column, int row, int lastColumn, int lastRow) {
    return {(row - 1) * CellHeight, lastRow * CellHeight, (column - 1) * CellWidth,
            lastColumn * CellWidth};
}

// The image a full drawing of the screen gives.
std::vector<std::uint8_t> FullDrawing(const ScreenImage& screen, bool cursorOn) {
    std::vector<std::uint8_t> bytes(ImageBytes);
    DrawScreen(screen, cursorOn, ImagePixels(bytes.data(), ImageBytes));
    return bytes;
}

bool PixelDiffers(const std::uint8_t* a, const std::uint8_t* b, int x, int y) {
    const std::size_t at = std::size_t(y) * RowBytes + std::size_t(x) * PixelBytes;
    return !std::equal(a + at, a + at + PixelBytes, b + at);
}

// Whether any pixel of the cells in [left, right) x [top, bottom) differs between the images.
bool AnyDiffers(const std::uint8_t* a, const std::uint8_t* b, int left, int top, int right,
                int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (PixelDiffers(a, b, x, y)) return true;
        }
    }
    return false;
}

// Shows the screen and checks that the image is what a full drawing gives and that every
// pixel outside the reported rectangle is as it was: it never leaves out a change.
std::optional<Band> ShowChecked(Picture& picture, const ScreenImage& screen, bool cursorOn) {
    const std::vector<std::uint8_t> was(picture.Pixels(), picture.Pixels() + ImageBytes);
    const std::optional<Band> band = picture.Show(screen, cursorOn);
    const std::vector<std::uint8_t> full = FullDrawing(screen, cursorOn);
    EXPECT_TRUE(std::equal(full.begin(), full.end(), picture.Pixels()));
    const Band redrawn = band.value_or(Band{0, 0, 0, 0});
    for (int y = 0; y < ImageHeight && !::testing::Test::HasFailure(); ++y) {
        for (int x = 0; x < ImageWidth; ++x) {
            const bool inside =
                y >= redrawn.top && y < redrawn.bottom && x >= redrawn.left && x < redrawn.right;
            if (!inside && PixelDiffers(picture.Pixels(), was.data(), x, y)) {
                ADD_FAILURE() << "pixel " << x << "," << y << " changed outside";
                break;
            }
        }
    }
    // ... and that it is no larger than needed: its edges' cells did change.
    if (band) {
        const std::uint8_t* now = picture.Pixels();
        const int l = band->left, t = band->top, r = band->right, b = band->bottom;
        EXPECT_TRUE(AnyDiffers(now, was.data(), l, t, r, t + CellHeight)) << "first row";
        EXPECT_TRUE(AnyDiffers(now, was.data(), l, b - CellHeight, r, b)) << "last row";
        EXPECT_TRUE(AnyDiffers(now, was.data(), l, t, l + CellWidth, b)) << "first column";
        EXPECT_TRUE(AnyDiffers(now, was.data(), r - CellWidth, t, r, b)) << "last column";
    }
    return band;
}

struct ShowCase {
    const char* what;
    void (*before)(ScreenImage&, bool& cursorOn);  // the page as first shown
    void (*after)(ScreenImage&, bool& cursorOn);   // what then changes
    std::optional<Band> band;                      // none: nothing redrawn
};

void AsIs(ScreenImage&, bool&) {}
void Hidden(ScreenImage& s, bool&) {
    s.cursorVisible = false;
}

// clang-format off
const ShowCase ShowCases[] = {
    {"one cell", AsIs, [](ScreenImage& s, bool&) { s.At(80, 13) = {'X', 0x4F}; }, Cells(80, 13, 80, 13)},
    {"a row", AsIs, [](ScreenImage& s, bool&) { Write(s, 1, 3, "Sei in cucina.", 0x0A); },
     Cells(1, 3, 14, 3)},
    {"two rows far apart", AsIs,
     [](ScreenImage& s, bool&) {
         s.At(1, 2).ch = '*';
         s.At(80, 24).ch = '*';
     },
     Cells(1, 2, 80, 24)},
    {"colours only", AsIs, [](ScreenImage& s, bool&) { s.At(31, 12).attr = 0x4E; }, Cells(31, 12, 31, 12)},
    {"under the cursor", AsIs, [](ScreenImage& s, bool&) { s.At(10, 7).ch = '3'; }, Cells(10, 7, 10, 7)},
    {"cursor along its row", AsIs, [](ScreenImage& s, bool&) { s.cursorColumn = 11; },
     Cells(10, 7, 11, 7)},
    {"cursor down", AsIs,
     [](ScreenImage& s, bool&) {
         s.cursorRow = 20;
     },
     Cells(10, 7, 10, 20)},
    {"cursor up and across", AsIs,
     [](ScreenImage& s, bool&) {
         s.cursorColumn = 80;
         s.cursorRow = 1;
     },
     Cells(10, 1, 80, 7)},
    {"cursor to row 25", AsIs, [](ScreenImage& s, bool&) { s.cursorRow = 25; }, Cells(10, 7, 10, 25)},
    {"text and cursor together", AsIs,
     [](ScreenImage& s, bool&) {
         Write(s, 3, 2, "Dove vuoi andare ?", 0x07);
         s.cursorRow = 9;
     },
     Cells(3, 2, 20, 9)},
    {"blink phase off", AsIs, [](ScreenImage&, bool& on) { on = false; }, Cells(10, 7, 10, 7)},
    {"blink phase on",
     [](ScreenImage&, bool& on) { on = false; },
     [](ScreenImage&, bool& on) { on = true; },
     Cells(10, 7, 10, 7)},
    {"cursor hidden", AsIs, Hidden, Cells(10, 7, 10, 7)},
    {"cursor shown", Hidden, [](ScreenImage& s, bool&) { s.cursorVisible = true; }, Cells(10, 7, 10, 7)},
    {"cursor shown elsewhere", Hidden,
     [](ScreenImage& s, bool&) {
         s.cursorVisible = true;
         s.cursorRow = 16;
     },
     Cells(10, 16, 10, 16)},
    {"cursor moved in its off phase",
     [](ScreenImage&, bool& on) { on = false; },
     [](ScreenImage& s, bool&) { s.cursorRow = 18; },
     std::nullopt},
    {"hidden cursor moved", Hidden,
     [](ScreenImage& s, bool&) {
         s.cursorColumn = 1;
         s.cursorRow = 24;
     },
     std::nullopt},
    {"hidden cursor's blink", Hidden, [](ScreenImage&, bool& on) { on = false; }, std::nullopt},
    {"whole page", AsIs,
     [](ScreenImage& s, bool&) {
         for (Cell& c : s.cells) c = {0xB0, 0x13};
     },
     Cells(1, 1, 80, 25)},
    {"nothing changed", AsIs, AsIs, std::nullopt},
};
// clang-format on

class PictureShows : public ::testing::TestWithParam<ShowCase> {};

TEST_P(PictureShows, OnlyTheBandThatChanged) {
    const ShowCase& c = GetParam();
    ScreenImage screen = Page();
    bool cursorOn = true;
    c.before(screen, cursorOn);
    Picture picture;
    ASSERT_EQ(picture.Show(screen, cursorOn), (Band{0, ImageHeight}));

    c.after(screen, cursorOn);
    EXPECT_EQ(ShowChecked(picture, screen, cursorOn), c.band);
    EXPECT_EQ(picture.Shown().cells, screen.cells);
}

INSTANTIATE_TEST_SUITE_P(Changes, PictureShows, ::testing::ValuesIn(ShowCases),
                         testing::CaseName{});

// Until the first screen the image is black; the first one is drawn whole, whatever it holds,
// and showing it again draws nothing.
TEST(PictureTest, FirstShowDrawsTheWholeImage) {
    Picture picture;
    EXPECT_FALSE(picture.Drawn());
    EXPECT_TRUE(std::all_of(picture.Pixels(), picture.Pixels() + ImageBytes,
                            [](std::uint8_t b) { return b == 0; }));

    const ScreenImage blank;  // light grey on black: the same pixels as black, bar the alpha
    EXPECT_EQ(picture.Show(blank, true), (Band{0, ImageHeight}));
    EXPECT_TRUE(picture.Drawn());
    const std::vector<std::uint8_t> full = FullDrawing(blank, true);
    EXPECT_TRUE(std::equal(full.begin(), full.end(), picture.Pixels()));
    EXPECT_EQ(picture.Show(blank, true), std::nullopt);
}

// A run of changes, the text, the cursor and its phase each time: every band is checked
// against the picture the change before left.
TEST(PictureTest, FollowsARunOfChanges) {
    Picture picture;
    ScreenImage screen = Page();
    picture.Show(screen, true);
    for (int row = 1; row <= ScreenRows; ++row) {
        screen.At(row, row) = {'#', static_cast<std::uint8_t>(row)};
        screen.cursorRow = row;
        screen.cursorColumn = row + 1;
        const bool on = row % 2 == 0;
        ASSERT_TRUE(ShowChecked(picture, screen, on).has_value()) << "row " << row;
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace mistero::vga
