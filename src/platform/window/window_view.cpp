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

// The desktop's usable area (its panels left out), or else its whole; a picture's size at
// the corner when SDL can tell neither.
vga::Rect UsableArea(vga::ScaleMode mode) {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) {
        const vga::Size picture = vga::PictureSize(mode);
        area = {0, 0, picture.w, picture.h};
    }
    return {area.x, area.y, area.w, area.h};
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

WindowView::WindowView(vga::ScaleMode mode) : mode_(mode), usable_(UsableArea(mode)) {
    // Placed as if it had no frame, then again once the window manager has told its frame,
    // which it does only for a window it shows. Named as it shows, so that nothing finds a
    // window that is not there yet.
    const vga::WindowPlace place = vga::FirstWindowPlace(usable_, {}, mode);
    window_.reset(
        SDL_CreateWindow("", place.window.x, place.window.y, place.window.w, place.window.h,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) Fail("cannot open the game's window");
    // The renderer may make the window anew (for OpenGL): before anything is set on it.
    renderer_.reset(CreateRenderer(window_.get()));
    if (!renderer_) Fail("cannot draw in the game's window");
    if (!MakeTextures()) Fail("cannot make the game's picture");
    SDL_SetWindowMinimumSize(window_.get(), place.minimum.w, place.minimum.h);
    SDL_SetWindowTitle(window_.get(), WindowTitle);
    // Showing waits for the window manager to map the window, with its frame's size on the
    // way; the events bring it in. Nothing is drawn until the game's first screen: a black
    // frame first would only delay it.
    SDL_ShowWindow(window_.get());
    SDL_PumpEvents();
    FitFrame();
}

void WindowView::FitFrame() {
    if (framed_ || fullScreen_) return;  // full screen has no frame
    vga::Borders frame;
    if (SDL_GetWindowBordersSize(window_.get(), &frame.top, &frame.left, &frame.bottom,
                                 &frame.right) != 0 ||
        (frame.top <= 0 && frame.left <= 0 && frame.bottom <= 0 && frame.right <= 0)) {
        return;  // not known yet, or none
    }
    framed_ = true;
    const vga::WindowPlace place = vga::FirstWindowPlace(usable_, frame, mode_);
    SDL_SetWindowMinimumSize(window_.get(), place.minimum.w, place.minimum.h);
    SDL_SetWindowSize(window_.get(), place.window.w, place.window.h);
    SDL_SetWindowPosition(window_.get(), place.window.x, place.window.y);
}

bool WindowView::MakeTextures() {
    // RGBA32 names the bytes R, G, B, A in memory on any machine, as the renderer writes them.
    picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STREAMING, vga::ImageWidth,
                                     vga::ImageHeight));
    return picture_ != nullptr;
}

void WindowView::DestroyTextures() {
    magnified_.reset();
    magnifiedSize_ = {};
    picture_.reset();
}

void WindowView::Show(const std::uint8_t* pixels, vga::Picture::Band band) {
    constexpr int Pitch = vga::ImageWidth * int{vga::PixelBytes};
    const SDL_Rect rows{0, band.top, vga::ImageWidth, band.bottom - band.top};
    SDL_UpdateTexture(picture_.get(), &rows, pixels + std::size_t{Pitch} * band.top, Pitch);
    Redraw();
}

void WindowView::Redraw() {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return;
    const vga::ScaleLayout layout = vga::LayoutFor(width, height, mode_);
    const SDL_Rect dest{layout.dest.x, layout.dest.y, layout.dest.w, layout.dest.h};
    const vga::Size magnified{vga::ImageWidth * layout.sx, vga::ImageHeight * layout.sy};

    SDL_Texture* shown = picture_.get();
    if (magnified == vga::Size{dest.w, dest.h}) {
        SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);  // whole multiples: one step
    } else if (layout.sx == 1 && layout.sy == 1) {
        SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeLinear);  // within twice the size
    } else {
        // Nearest pixels to the whole multiples, then smoothly the rest of the way: sharp
        // edges, and every pixel row of the picture as tall as the next within one.
        if (magnifiedSize_ != magnified) {
            magnified_.reset();  // the old one goes before the new one comes
            magnified_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_TARGET, magnified.w, magnified.h));
            magnifiedSize_ = magnified_ ? magnified : vga::Size{};
            if (magnified_) SDL_SetTextureScaleMode(magnified_.get(), SDL_ScaleModeLinear);
        }
        if (magnified_ && SDL_SetRenderTarget(renderer_.get(), magnified_.get()) == 0) {
            SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest);
            SDL_RenderCopy(renderer_.get(), picture_.get(), nullptr, nullptr);
            SDL_SetRenderTarget(renderer_.get(), nullptr);
            shown = magnified_.get();
        } else {
            // Too large: smoothly alone.
            SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeLinear);
        }
    }
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), shown, nullptr, &dest);
    SDL_RenderPresent(renderer_.get());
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
    if (SDL_SetWindowFullscreen(window_.get(), flags) != 0) return;
    fullScreen_ = !fullScreen_;
    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);  // nothing to point at
    Redraw();
}

}  // namespace mistero
