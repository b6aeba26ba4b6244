// The scaling layout: whole magnifications, the 4:3 picture or square pixels, centring, and
// sizes that never collapse, however small the drawable.
#include "platform/vga/scale_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mistero::vga {
namespace {

TEST(ScaleLayoutTest, LayoutsForDrawableSizes) {
    struct Case {
        int width;
        int height;
        ScaleMode mode;
        ScaleLayout layout;
    };
    using enum ScaleMode;
    const Case cases[] = {
        {720, 400, Pixel, {1, 1, {0, 0, 720, 400}}},
        {1000, 400, Pixel, {1, 1, {140, 0, 720, 400}}},
        {1920, 1080, Pixel, {2, 2, {240, 140, 1440, 800}}},
        {3840, 2160, Pixel, {5, 5, {120, 80, 3600, 2000}}},
        {600, 400, Pixel, {1, 1, {0, 33, 600, 333}}},  // too small: shrunk, 9:5 kept
        {720, 540, Aspect43, {1, 1, {0, 0, 720, 540}}},
        {720, 400, Aspect43, {1, 1, {93, 0, 533, 400}}},
        {1920, 1080, Aspect43, {2, 2, {240, 0, 1440, 1080}}},
        {1440, 1200, Aspect43, {2, 2, {0, 60, 1440, 1080}}},
        {3840, 2160, Aspect43, {4, 5, {480, 0, 2880, 2160}}},
        {320, 200, Aspect43, {1, 1, {27, 0, 266, 200}}},
        {0, 0, Aspect43, {1, 1, {0, 0, 1, 1}}},
        {1, 1, Pixel, {1, 1, {0, 0, 1, 1}}},
        {-5, 300, Aspect43, {1, 1, {0, 149, 1, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutFor(c.width, c.height, c.mode), c.layout)
            << c.width << "x" << c.height << (c.mode == Pixel ? " pixel" : " 4:3");
    }
}

// Over many sizes: the picture lies inside the drawable, centred, never empty; the whole
// magnification never exceeds the final size (unless it is 1) and is the largest that fits;
// 4:3 keeps its shape to the pixel.
TEST(ScaleLayoutTest, EverySizeGivesAPictureInsideTheDrawable) {
    for (ScaleMode mode : {ScaleMode::Aspect43, ScaleMode::Pixel}) {
        for (int w = 1; w <= 2000; w += 37) {
            for (int h = 1; h <= 1500; h += 23) {
                const ScaleLayout l = LayoutFor(w, h, mode);
                const Rect& d = l.dest;
                ASSERT_GE(d.w, 1);
                ASSERT_GE(d.h, 1);
                ASSERT_GE(d.x, 0);
                ASSERT_GE(d.y, 0);
                ASSERT_LE(d.x + d.w, w);
                ASSERT_LE(d.y + d.h, h);
                ASSERT_LE(std::abs(2 * d.x + d.w - w), 1) << w << "x" << h;
                ASSERT_LE(std::abs(2 * d.y + d.h - h), 1) << w << "x" << h;
                ASSERT_TRUE(l.sx == 1 || 720 * l.sx <= d.w) << w << "x" << h;
                ASSERT_TRUE(l.sy == 1 || 400 * l.sy <= d.h) << w << "x" << h;
                ASSERT_GT(720 * (l.sx + 1), d.w) << w << "x" << h;
                ASSERT_GT(400 * (l.sy + 1), d.h) << w << "x" << h;
                if (mode == ScaleMode::Aspect43 && d.w > 4 && d.h > 3) {
                    ASSERT_LE(std::abs(d.w * 3 - d.h * 4), 4) << w << "x" << h;
                }
            }
        }
    }
}

// The first place: the largest whole multiple (4:3: the largest size) that fits with the frame, the
// frame on the usable area; the least size readable, or all there is.
TEST(ScaleLayoutTest, FirstWindowPlaceFitsTheFrameOnTheUsableArea) {
    struct Case {
        const char* what;
        Rect usable;
        Borders borders;
        ScaleMode mode;
        WindowPlace place;
    };
    using enum ScaleMode;
    const Borders none{}, openbox{20, 1, 5, 1};
    // clang-format off
    const Case cases[] = {
        {"no frame: 2x exactly", {0, 0, 1920, 1080}, none, Aspect43,
         {{240, 0, 1440, 1080}, {720, 540}}},
        {"4:3 as large as fits with a frame", {0, 0, 1920, 1080}, openbox, Aspect43,
         {{258, 21, 1404, 1053}, {720, 540}}},
        {"square pixels keep 2x", {0, 0, 1920, 1080}, openbox, Pixel,
         {{240, 147, 1440, 800}, {720, 400}}},
        {"a panel above moves it down", {0, 32, 1920, 1048}, openbox, Pixel,
         {{240, 163, 1440, 800}, {720, 400}}},
        {"on a second display", {1920, 0, 3840, 2160}, openbox, Aspect43,
         {{2418, 21, 2844, 2133}, {720, 540}}},
        {"4K without frame", {0, 0, 3840, 2160}, none, Aspect43,
         {{480, 0, 2880, 2160}, {720, 540}}},
        {"no room for 4:3 at 1x: 720x400", {0, 0, 1024, 560}, openbox, Aspect43,
         {{152, 87, 720, 400}, {720, 400}}},
        {"no room even for 720x400: all of it", {0, 0, 640, 480}, openbox, Pixel,
         {{1, 20, 638, 455}, {638, 455}}},
        {"a frame of less than nothing is none", {0, 0, 720, 540}, {-9, -9, -9, -9}, Aspect43,
         {{0, 0, 720, 540}, {720, 540}}},
        {"no area at all", {0, 0, 0, 0}, none, Aspect43, {{0, 0, 1, 1}, {1, 1}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const WindowPlace got = FirstWindowPlace(c.usable, c.borders, c.mode);
        EXPECT_EQ(got, c.place) << c.what << ": " << got.window.x << "," << got.window.y << " "
                                << got.window.w << "x" << got.window.h << " least " << got.minimum.w
                                << "x" << got.minimum.h;
    }
    EXPECT_EQ(PictureSize(Aspect43), (Size{720, 540}));
    EXPECT_EQ(PictureSize(Pixel), (Size{720, 400}));
}

}  // namespace
}  // namespace mistero::vga
