// The one-pass scaler against the window's drawing as it was before it: the picture as RGBA
// in a texture, magnified by whole multiples with nearest pixels into a second texture, then
// scaled smoothly into place on black, all by SDL's software renderer into a surface of the
// pixel format an X server's window has (what Xvfb gives too). The two must agree to the bit
// at every size and in both modes; and a change drawn alone must leave the drawable as a
// whole drawing of the new picture would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/vga/picture.h"
#include "platform/vga/picture_scaler.h"
#include "platform/vga/scale_layout.h"
#include "platform/vga/vga_palette.h"
#include "platform/window/sdl_handles.h"
#include "support/case_name.h"

namespace mistero::vga {
namespace {

using mistero::testing::PrintTo;

constexpr Uint32 WindowFormat = SDL_PIXELFORMAT_RGB888;  // X's 24-bit TrueColor
constexpr std::uint32_t ColourBits = 0xFFFFFF;           // the byte beyond is padding

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfaceHandle = std::unique_ptr<SDL_Surface, FreeSurface>;

// A screen with every character in many colours, the cursor shown: edges of every kind.
ScreenImage Busy() {
    ScreenImage s;
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const int i = (row - 1) * ScreenColumns + column;
            s.At(column, row) = {static_cast<std::uint8_t>(i * 7),
                                 static_cast<std::uint8_t>((i * 13) ^ (row << 4))};
        }
    }
    s.cursorColumn = 33;
    s.cursorRow = 12;
    s.cursorVisible = true;
    return s;
}

Colours ColoursIn(Uint32 format) {
    SDL_PixelFormat* f = SDL_AllocFormat(format);
    Colours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] =
            SDL_MapRGB(f, static_cast<Uint8>(Palette[i] >> 16), static_cast<Uint8>(Palette[i] >> 8),
                       static_cast<Uint8>(Palette[i]));
    }
    SDL_FreeFormat(f);
    return colours;
}

// The drawable's pixels, row after row, padding cleared.
std::vector<std::uint32_t> PixelsOf(const SDL_Surface* surface) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + std::ptrdiff_t{y} * surface->pitch);
        for (int x = 0; x < surface->w; ++x) pixels.push_back(row[x] & ColourBits);
    }
    return pixels;
}

// The drawing of before: the same steps, in SDL's software renderer.
std::vector<std::uint32_t> Before(const std::uint8_t* rgba, Size drawable, ScaleMode mode) {
    const SurfaceHandle surface(
        SDL_CreateRGBSurfaceWithFormat(0, drawable.w, drawable.h, 32, WindowFormat));
    const RendererHandle renderer(SDL_CreateSoftwareRenderer(surface.get()));
    const TextureHandle picture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STREAMING, ImageWidth,
                                                  ImageHeight));
    SDL_UpdateTexture(picture.get(), nullptr, rgba, ImageWidth * 4);
    const ScaleLayout layout = LayoutFor(drawable.w, drawable.h, mode);
    const SDL_Rect dest{layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h};
    const Size magnified{ImageWidth * layout.sx, ImageHeight * layout.sy};
    SDL_Texture* shown = picture.get();
    TextureHandle magnifiedTexture;
    if (magnified == Size{dest.w, dest.h}) {
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeNearest);
    } else if (layout.sx == 1 && layout.sy == 1) {
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeLinear);
    } else {
        magnifiedTexture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_TARGET, magnified.w,
                                                 magnified.h));
        SDL_SetTextureScaleMode(magnifiedTexture.get(), SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer.get(), magnifiedTexture.get());
        SDL_SetTextureScaleMode(picture.get(), SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer.get(), picture.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer.get(), nullptr);
        shown = magnifiedTexture.get();
    }
    SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer.get());
    SDL_RenderCopy(renderer.get(), shown, nullptr, &dest);
    SDL_RenderPresent(renderer.get());
    return PixelsOf(surface.get());
}

// The scaler's whole drawing, borders and all.
std::vector<std::uint32_t> Now(const Picture& picture, Size drawable, ScaleMode mode) {
    const PictureScaler scaler(LayoutFor(drawable.w, drawable.h, mode), drawable);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(drawable.w) *
                                      static_cast<std::size_t>(drawable.h));
    scaler.DrawBorders(0, pixels.data(), drawable.w);
    scaler.Draw(picture.Words(), {0, ImageHeight, 0, ImageWidth}, pixels.data(), drawable.w);
    for (std::uint32_t& p : pixels) p &= ColourBits;
    return pixels;
}

struct SizeCase {
    const char* what;
    Size drawable;
    ScaleMode mode;
};

const SizeCase SizeCases[] = {
    {"4:3 at 1x", {720, 540}, ScaleMode::Aspect43},
    {"4:3 at 2x", {1440, 1080}, ScaleMode::Aspect43},
    {"4:3 at 2880x2160", {2880, 2160}, ScaleMode::Aspect43},
    {"4:3 at 1024x768", {1024, 768}, ScaleMode::Aspect43},
    {"4:3 letterboxed", {800, 700}, ScaleMode::Aspect43},
    {"4:3 pillarboxed", {1920, 1080}, ScaleMode::Aspect43},
    {"4:3 at odd sizes", {1367, 769}, ScaleMode::Aspect43},
    {"4:3 shrunk", {640, 480}, ScaleMode::Aspect43},
    {"4:3 a HiDPI window's pixels", {2560, 1600}, ScaleMode::Aspect43},
    {"4:3 at 3840x2160", {3840, 2160}, ScaleMode::Aspect43},
    {"pixel at 1x", {720, 400}, ScaleMode::Pixel},
    {"pixel at 2x", {1440, 800}, ScaleMode::Pixel},
    {"pixel at 2x centred", {1500, 900}, ScaleMode::Pixel},
    {"pixel at 3x in a HiDPI window", {2400, 1400}, ScaleMode::Pixel},
    {"pixel shrunk", {600, 400}, ScaleMode::Pixel},
};

class ScalerMatchesBefore : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScalerMatchesBefore, ToTheBit) {
    const SizeCase& c = GetParam();
    const ScreenImage screen = Busy();
    Picture rgba;
    rgba.Show(screen, true);
    Picture picture(ColoursIn(WindowFormat));
    picture.Show(screen, true);

    const std::vector<std::uint32_t> before = Before(rgba.Pixels(), c.drawable, c.mode);
    const std::vector<std::uint32_t> now = Now(picture, c.drawable, c.mode);
    ASSERT_EQ(before.size(), now.size());
    std::size_t differ = 0;
    int worst = 0;
    std::size_t first = before.size();
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == now[i]) continue;
        if (differ++ == 0) first = i;
        for (int shift = 0; shift < 24; shift += 8) {
            worst = std::max(worst, std::abs(static_cast<int>((before[i] >> shift) & 0xFF) -
                                             static_cast<int>((now[i] >> shift) & 0xFF)));
        }
    }
    EXPECT_EQ(differ, 0U) << "largest difference in a channel " << worst << ", first at x "
                          << first % static_cast<std::size_t>(c.drawable.w) << " y "
                          << first / static_cast<std::size_t>(c.drawable.w);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScalerMatchesBefore, ::testing::ValuesIn(SizeCases),
                         mistero::testing::CaseName{});

// A change drawn alone, into a drawable that showed the picture before it, gives what a
// whole drawing of the new picture gives, within a rectangle no larger than the changed
// cells take on screen, with the pixels each side that blend with them.
TEST(PictureScalerTest, AChangeDrawsOnlyItsCellsAndDrawsThemRight) {
    struct Case {
        const char* what;
        void (*change)(ScreenImage&, bool& cursorOn);
        int cells;  // across and down, at most
    };
    const Case cases[] = {
        {"the cursor's blink", [](ScreenImage&, bool& on) { on = false; }, 1},
        {"one cell",
         [](ScreenImage& s, bool&) {
             s.At(80, 25) = {'#', 0x4E};
         },
         1},
        {"the first cell",
         [](ScreenImage& s, bool&) {
             s.At(1, 1) = {'#', 0x4E};
         },
         1},
        {"a word",
         [](ScreenImage& s, bool&) {
             s.At(5, 3) = s.At(6, 3) = {'x', 0x1F};
         },
         2},
    };
    const SizeCase sizes[] = {{"2880x2160", {2880, 2160}, ScaleMode::Aspect43},
                              {"odd", {1367, 769}, ScaleMode::Aspect43},
                              {"pixel", {1440, 800}, ScaleMode::Pixel},
                              {"shrunk", {600, 400}, ScaleMode::Pixel}};
    for (const SizeCase& size : sizes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(size.what) + ": " + c.what);
            ScreenImage screen = Busy();
            bool on = true;
            Picture picture(ColoursIn(WindowFormat));
            picture.Show(screen, on);
            const ScaleLayout layout = LayoutFor(size.drawable.w, size.drawable.h, size.mode);
            const PictureScaler scaler(layout, size.drawable);
            std::vector<std::uint32_t> pixels = Now(picture, size.drawable, size.mode);

            c.change(screen, on);
            const auto band = picture.Show(screen, on);
            ASSERT_TRUE(band.has_value());
            const Rect drawn = scaler.Draw(picture.Words(), *band, pixels.data(), size.drawable.w);
            for (std::uint32_t& p : pixels) p &= ColourBits;
            EXPECT_TRUE(pixels == Now(picture, size.drawable, size.mode));
            const double across = double(layout.dest.w) / ImageWidth * CellWidth * c.cells + 3;
            const double down = double(layout.dest.h) / ImageHeight * CellHeight + 3;
            EXPECT_GT(drawn.w, 0);
            EXPECT_LE(drawn.w, across);
            EXPECT_LE(drawn.h, down);
        }
    }
}

}  // namespace
}  // namespace mistero::vga
