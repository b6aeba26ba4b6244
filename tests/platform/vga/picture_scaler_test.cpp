// The size a picture is drawn in: as shown up to a bound, and beyond it the largest of the
// same shape within it, so that no window, however large, makes a buffer of ours larger.
#include "platform/vga/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/case_name.h"

namespace mistero::vga {
namespace {

using mistero::testing::PrintTo;

constexpr std::int64_t MiB = std::int64_t{1} << 20;

struct DrawnCase {
    const char* what;
    ScaleMode mode;
    Size window;
    bool asShown;  // drawn at the size it is shown
};

const DrawnCase DrawnCases[] = {
    {"the smallest picture", ScaleMode::Pixel, {720, 400}, true},
    {"4:3 at 2880x2160", ScaleMode::Aspect43, {2880, 2160}, true},
    {"pixel at 3840x2160", ScaleMode::Pixel, {3840, 2160}, true},
    {"4:3 at 16000x16000", ScaleMode::Aspect43, {16000, 16000}, false},
    {"4:3 at the largest window", ScaleMode::Aspect43, {32767, 32767}, false},
    {"pixel at the largest window", ScaleMode::Pixel, {32767, 32767}, false},
    {"a line across", ScaleMode::Aspect43, {32767, 1}, true},
};

class DrawnSizes : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnSizes, StayWithinTheBoundInTheirShape) {
    const DrawnCase& c = GetParam();
    const ScaleLayout layout = LayoutFor(c.window.w, c.window.h, c.mode);
    const Size shown{layout.dest.w, layout.dest.h};
    const Size drawn = DrawnSize(shown);
    if (c.asShown) {
        EXPECT_EQ(drawn, shown);
        return;
    }
    // The texture and the pixels sent to it, with the picture itself: under 64 MiB.
    EXPECT_LE(std::int64_t{drawn.w} * drawn.h, MaxDrawnPixels);
    EXPECT_LT(MaxDrawnPixels * 4 + static_cast<std::int64_t>(ImageBytes), 64 * MiB);
    // As large as the bound allows, in the shown shape to a pixel.
    EXPECT_GT(std::int64_t{drawn.w + 1} * (drawn.h + 1), MaxDrawnPixels);
    EXPECT_NEAR(double(drawn.w) / drawn.h, double(shown.w) / shown.h, 1.0 / drawn.h + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Windows, DrawnSizes, ::testing::ValuesIn(DrawnCases),
                         mistero::testing::CaseName{});

}  // namespace
}  // namespace mistero::vga
