// The window's kept place: its line read back only when every field is whole and in range,
// and the place it takes on a desktop that may be smaller or elsewhere since.
#include "platform/window/window_place.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace mistero {
namespace vga {
// A failing case shows the rectangle, not its bytes.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << r.w << "x" << r.h << " at " << r.x << "," << r.y;
}
}  // namespace vga

namespace {

using mistero::testing::PrintTo;
using namespace std::string_literals;

// The view carries its own length, so a NUL in the middle of the text is copied like any other
// character and reaches the decoder.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct DecodeCase {
    const char* what;
    // This is a std::string and not a C string because one row holds a NUL: its "s" literal keeps
    // the full length, where a plain pointer would end the text at "120".
    std::string text;
    // Empty when the decoder must refuse the text.
    std::optional<KeptWindowPlace> place;
};

// The numbers in a line are the version, x, y, width, height and the full screen flag. Apart from
// the empty text, each refused row is the first row changed in one place, so a failure points at
// one rule. The limits are tried from both sides: a width of 32767 passes and 32768 does not, a
// corner at -32767 passes and -32768 does not.
const DecodeCase DecodeCases[] = {
    {"windowed", "mistero-window 1 120 80 960 720 0\n",
     KeptWindowPlace{{120, 80, 960, 720}, false}},
    {"full screen", "mistero-window 1 0 0 720 540 1\n", KeptWindowPlace{{0, 0, 720, 540}, true}},
    {"left of the origin", "mistero-window 1 -1920 -40 800 600 0\n",
     KeptWindowPlace{{-1920, -40, 800, 600}, false}},
    {"largest sizes", "mistero-window 1 32767 -32767 32767 32767 0\n",
     KeptWindowPlace{{32767, -32767, 32767, 32767}, false}},
    {"empty", "", std::nullopt},
    {"truncated", "mistero-window 1 120 80 960", std::nullopt},
    {"no end of line", "mistero-window 1 120 80 960 720 0", std::nullopt},
    {"another version", "mistero-window 2 120 80 960 720 0\n", std::nullopt},
    {"another heading", "window 1 120 80 960 720 0\n", std::nullopt},
    {"zero width", "mistero-window 1 120 80 0 720 0\n", std::nullopt},
    {"negative height", "mistero-window 1 120 80 960 -720 0\n", std::nullopt},
    {"too wide", "mistero-window 1 120 80 32768 720 0\n", std::nullopt},
    {"corner too far", "mistero-window 1 -32768 80 960 720 0\n", std::nullopt},
    {"huge number", "mistero-window 1 99999999999999999999 80 960 720 0\n", std::nullopt},
    {"full screen neither 0 nor 1", "mistero-window 1 120 80 960 720 2\n", std::nullopt},
    {"plus sign", "mistero-window 1 +120 80 960 720 0\n", std::nullopt},
    {"two spaces", "mistero-window 1 120  80 960 720 0\n", std::nullopt},
    {"letters in a number", "mistero-window 1 12a 80 960 720 0\n", std::nullopt},
    {"a field too many", "mistero-window 1 120 80 960 720 0 7\n", std::nullopt},
    {"more after the line", "mistero-window 1 120 80 960 720 0\nx", std::nullopt},
    {"a NUL inside", "mistero-window 1 120\0 80 960 720 0\n"s, std::nullopt},
    {"long", "mistero-window 1 120 80 960 720 0\n" + std::string(200, ' '), std::nullopt},
};

class WindowPlaceDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WindowPlaceDecode, TakesOnlyAWholeLineInRange) {
    const DecodeCase& c = GetParam();
    // Comparing the optionals whole covers both outcomes: a refusal must be empty, and an accepted
    // line must match in every field.
    EXPECT_EQ(DecodeWindowPlace(Bytes(c.text)), c.place);
}

// CaseName turns blanks and signs into "_", and GoogleTest wants unique names within a suite, so
// two rows must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(Lines, WindowPlaceDecode, ::testing::ValuesIn(DecodeCases),
                         testing::CaseName{});

// What the encoder writes, the decoder takes back as it was, at the ends of the ranges too.
TEST(WindowPlace, ReadsBackWhatItWrites) {
    // The first place puts the corner at both extremes and pairs the least width, 1, with the
    // greatest height; the second is an ordinary windowed one.
    for (const KeptWindowPlace& place :
         {KeptWindowPlace{{-MaxKeptSide, MaxKeptSide, 1, MaxKeptSide}, true},
          KeptWindowPlace{{7, 0, 721, 541}, false}}) {
        EXPECT_EQ(DecodeWindowPlace(Bytes(EncodeWindowPlace(place))), place);
    }
}

struct PlaceCase {
    const char* what;
    // Kept and placed rectangles leave out the frame, while the usable area has to hold the frame
    // too.
    vga::Rect kept;
    vga::Rect usable;
    vga::Borders frame;
    vga::Rect placed;
};

// A 1920x1080 desktop with a 30-pixel panel on top; openbox's frame; the least size 720x540.
constexpr vga::Rect Desktop{0, 30, 1920, 1050};
// The 25 is the top border: a window pushed down from above lands at y = 30 + 25 = 55.
constexpr vga::Borders Frame{25, 1, 1, 1};
constexpr vga::Size Least{720, 540};

// A window past the right edge moves back until its frame fits: x = 1920 - 1 - 960 = 959, and
// likewise y = 30 + 1050 - 1 - 720 = 359. A size too large shrinks to the area less the borders,
// 1920 - 2 = 1918 by 1050 - 26 = 1024. The least size yields to a smaller desktop, so 640x480
// gives 638x454, and negative borders count as none.
const PlaceCase PlaceCases[] = {
    {"where it was", {200, 100, 960, 720}, Desktop, Frame, {200, 100, 960, 720}},
    {"off the right and bottom", {1500, 900, 960, 720}, Desktop, Frame, {959, 359, 960, 720}},
    {"off the left and top", {-300, -50, 960, 720}, Desktop, Frame, {1, 55, 960, 720}},
    {"under the panel", {200, 10, 960, 720}, Desktop, Frame, {200, 55, 960, 720}},
    {"larger than the desktop", {0, 0, 4000, 3000}, Desktop, Frame, {1, 55, 1918, 1024}},
    {"smaller than the least", {200, 100, 100, 50}, Desktop, Frame, {200, 100, 720, 540}},
    {"smaller desktop", {1500, 900, 960, 720}, {0, 0, 1024, 768}, Frame, {63, 47, 960, 720}},
    {"desktop smaller than the least",
     {10, 10, 960, 720},
     {0, 0, 640, 480},
     Frame,
     {1, 25, 638, 454}},
    {"on a second display",
     {2100, 200, 800, 600},
     {1920, 0, 1280, 1024},
     Frame,
     {2100, 200, 800, 600}},
    {"no frame", {1500, 900, 960, 720}, Desktop, {}, {960, 360, 960, 720}},
    {"a frame of less than nothing",
     {-10, 0, 960, 720},
     Desktop,
     {-5, -5, -5, -5},
     {0, 30, 960, 720}},
};

class WindowPlaceOnDesktop : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaceOnDesktop, LiesWhollyOnTheUsableArea) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceOnDesktop(c.kept, c.usable, c.frame, Least), c.placed);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowPlaceOnDesktop, ::testing::ValuesIn(PlaceCases),
                         testing::CaseName{});

}  // namespace
}  // namespace mistero
