// The window's textures and the two scaling steps of every frame.
#include "platform/window/window_view.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/platform_errors.h"
#include "platform/window/display_probe.h"

namespace mistero {
namespace {

[[noreturn]] void Fail(const char* what) {
    throw StartupError(std::string(what) + " (" + SDL_GetError() + ")");
}

// The window's first size: the picture at the largest whole scale that fits the desktop.
vga::Size FirstSize(vga::ScaleMode mode) {
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = {0, 0, 0, 0};
    const int scale = vga::LargestWindowScale(desktop.w, desktop.h, mode);
    const vga::Size picture = vga::PictureSize(mode);
    return {picture.w * scale, picture.h * scale};
}

// The renderer SDL finds best; on a display where OpenGL would draw in software, SDL's own
// software renderer, which does the same work with a third of the processor and a quarter of
// the memory (measured under Xvfb while the title's marquee runs at 1440x1080), unless the
// user has chosen one (SDL_RENDER_DRIVER).
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && XServerDrawsInSoftware(window)) {
        // The window's pixels straight to the display, not through OpenGL after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

WindowView::WindowView(vga::ScaleMode mode) : mode_(mode) {
    const vga::Size size = FirstSize(mode);
    window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) Fail("cannot open the game's window");
    // The destructor never runs for a constructor that throws: undo here what was done.
    try {
        renderer_ = CreateRenderer(window_);
        if (renderer_ == nullptr) Fail("cannot draw in the game's window");
        if (!MakeTextures()) Fail("cannot make the game's picture");
    } catch (...) {
        DestroyTextures();
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        throw;
    }
    // Nothing is shown until the game's first screen: a black frame first would only delay it.
}

WindowView::~WindowView() {
    DestroyTextures();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

bool WindowView::MakeTextures() {
    // RGBA32 names the bytes R, G, B, A in memory on any machine, as the renderer writes them.
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 vga::ImageWidth, vga::ImageHeight);
    return picture_ != nullptr;
}

void WindowView::DestroyTextures() {
    if (magnified_ != nullptr) SDL_DestroyTexture(magnified_);
    magnified_ = nullptr;
    magnifiedSize_ = {};
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
}

void WindowView::Show(const std::uint8_t* pixels, vga::Picture::Band band) {
    constexpr int Pitch = vga::ImageWidth * int{vga::PixelBytes};
    const SDL_Rect rows{0, band.top, vga::ImageWidth, band.bottom - band.top};
    SDL_UpdateTexture(picture_, &rows, pixels + std::size_t{Pitch} * band.top, Pitch);
    Redraw();
}

void WindowView::Redraw() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    const vga::ScaleLayout layout = vga::LayoutFor(width, height, mode_);
    const SDL_Rect dest{layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h};
    const vga::Size magnified{vga::ImageWidth * layout.sx, vga::ImageHeight * layout.sy};

    SDL_Texture* shown = picture_;
    if (magnified == vga::Size{dest.w, dest.h}) {
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);  // whole multiples: one step
    } else if (layout.sx == 1 && layout.sy == 1) {
        SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);  // within twice the size
    } else {
        // Nearest pixels to the whole multiples, then smoothly the rest of the way: sharp
        // edges, and every pixel row of the picture as tall as the next within one.
        if (magnifiedSize_ != magnified) {
            if (magnified_ != nullptr) SDL_DestroyTexture(magnified_);
            magnified_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, magnified.w, magnified.h);
            magnifiedSize_ = magnified_ != nullptr ? magnified : vga::Size{};
            if (magnified_ != nullptr) SDL_SetTextureScaleMode(magnified_, SDL_ScaleModeLinear);
        }
        if (magnified_ != nullptr && SDL_SetRenderTarget(renderer_, magnified_) == 0) {
            SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
            SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            shown = magnified_;
        } else {
            SDL_SetTextureScaleMode(picture_, SDL_ScaleModeLinear);  // too large: smooth alone
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, shown, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

void WindowView::Reset(const std::uint8_t* pixels) {
    DestroyTextures();
    if (!MakeTextures()) {
        throw TerminalLost(std::string("cannot make the game's picture again (") + SDL_GetError() +
                           ")");
    }
    Show(pixels, {0, vga::ImageHeight});
}

void WindowView::ToggleFullScreen() {
    const Uint32 flags = fullScreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, flags) != 0) return;
    fullScreen_ = !fullScreen_;
    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);  // nothing to point at
    Redraw();
}

}  // namespace mistero
