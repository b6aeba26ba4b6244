// The window's drawing: the picture scaled into the window's surface, or into a texture that
// the renderer copies, only where it changed.
#include "platform/window/window_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/platform_errors.h"
#include "platform/vga/vga_palette.h"
#include "platform/window/display_probe.h"

namespace mistero {
namespace {

[[noreturn]] void Fail(const char* what) {
    throw StartupError(std::string(what) + " (" + SDL_GetError() + ")");
}

constexpr vga::Picture::Band WholePicture{0, vga::ImageHeight, 0, vga::ImageWidth};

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

// The usable area of the display that holds the middle of the rectangle, or of the first one
// when none does (a display unplugged since).
vga::Rect UsableAreaAround(vga::Rect rect, vga::ScaleMode mode) {
    const SDL_Point middle{rect.x + rect.w / 2, rect.y + rect.h / 2};
    const int displays = SDL_GetNumVideoDisplays();
    for (int d = 0; d < displays; ++d) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(d, &bounds) != 0 || !SDL_PointInRect(&middle, &bounds)) continue;
        SDL_Rect area{};
        if (SDL_GetDisplayUsableBounds(d, &area) != 0) area = bounds;
        return {area.x, area.y, area.w, area.h};
    }
    return UsableArea(mode);
}

// The renderer of the user's choice (SDL_RENDER_DRIVER), or else the best SDL finds; none on
// a display where OpenGL would draw in software: the window's own surface does the same work
// with no copy in between.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr && XServerDrawsInSoftware(window)) {
        // The window's pixels straight to the display, not through OpenGL after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return nullptr;
    }
    return SDL_CreateRenderer(window, -1, 0);
}

// The palette, and black, in a pixel format.
struct FormatColours {
    vga::Colours colours{};
    std::uint32_t black = 0;
};

FormatColours ColoursIn(Uint32 format) {
    SDL_PixelFormat* pixels = SDL_AllocFormat(format);
    if (pixels == nullptr) Fail("cannot draw in the window's pixel format");
    FormatColours in;
    for (std::size_t i = 0; i < in.colours.size(); ++i) {
        const std::uint32_t rgb = vga::Palette[i];
        in.colours[i] = SDL_MapRGB(pixels, static_cast<Uint8>(rgb >> 16),
                                   static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    in.black = SDL_MapRGB(pixels, 0, 0, 0);
    SDL_FreeFormat(pixels);
    return in;
}

// The layout of the picture alone in a drawable of its drawn size.
vga::ScaleLayout DrawnLayout(vga::Size drawn) {
    return {std::max(drawn.w / vga::ImageWidth, 1),
            std::max(drawn.h / vga::ImageHeight, 1),
            {0, 0, drawn.w, drawn.h}};
}

SDL_Rect ToSdl(const vga::Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

WindowView::WindowView(vga::ScaleMode mode, std::optional<KeptWindowPlace> kept)
    : mode_(mode),
      usable_(kept ? UsableAreaAround(kept->window, mode) : UsableArea(mode)),
      kept_(kept ? std::optional(kept->window) : std::nullopt) {
    // Placed as if it had no frame, then again once the window manager has told its frame,
    // which it does only for a window it shows. Named as it shows, so that nothing finds a
    // window that is not there yet.
    vga::WindowPlace place = vga::FirstWindowPlace(usable_, {}, mode);
    if (kept_) place.window = PlaceOnDesktop(*kept_, usable_, {}, place.minimum);
    windowed_ = place.window;
    window_.reset(
        SDL_CreateWindow("", place.window.x, place.window.y, place.window.w, place.window.h,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) Fail("cannot open the game's window");
    // The renderer may make the window anew (for OpenGL): before anything is set on it.
    renderer_.reset(CreateRenderer(window_.get()));
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // what every renderer takes as it is
    if (!renderer_) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
        if (surface == nullptr) Fail("cannot draw in the game's window");
        if (surface->format->BytesPerPixel == 4) {
            format = surface->format->format;
        } else {
            // Not pixels of 32 bits: SDL's software renderer converts them.
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
            if (!renderer_) Fail("cannot draw in the game's window");
        }
    }
    if (!renderer_)
        SDL_SetWindowMaximumSize(window_.get(), vga::MaxSurfaceSize.w, vga::MaxSurfaceSize.h);
    const FormatColours in = ColoursIn(format);
    colours_ = in.colours;
    black_ = in.black;
    SDL_SetWindowMinimumSize(window_.get(), place.minimum.w, place.minimum.h);
    SDL_SetWindowTitle(window_.get(), WindowTitle);
    // Showing waits for the window manager to map the window, with its frame's size on the
    // way; the events bring it in. Nothing is drawn until the game's first screen: a black
    // frame first would only delay it.
    SDL_ShowWindow(window_.get());
    SDL_PumpEvents();
    FitFrame();
    if (kept && kept->fullScreen) ToggleFullScreen();
}

KeptWindowPlace WindowView::Place() const {
    if (fullScreen_) return {windowed_, true};
    vga::Rect now;
    SDL_GetWindowPosition(window_.get(), &now.x, &now.y);
    SDL_GetWindowSize(window_.get(), &now.w, &now.h);
    return {now, false};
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
    vga::WindowPlace place = vga::FirstWindowPlace(usable_, frame, mode_);
    if (kept_) place.window = PlaceOnDesktop(*kept_, usable_, frame, place.minimum);
    SDL_SetWindowMinimumSize(window_.get(), place.minimum.w, place.minimum.h);
    SDL_SetWindowSize(window_.get(), place.window.w, place.window.h);
    SDL_SetWindowPosition(window_.get(), place.window.x, place.window.y);
}

bool WindowView::DrawSurface(std::optional<vga::Picture::Band> band) {
    // Beyond its largest size (a window manager that ignores it, a tool that resizes the
    // window itself), the window is made smaller again before SDL makes a surface that
    // large; its change of size brings the drawing. Full screen takes the screen as it is.
    int width = 0, height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    if (!fullScreen_ && (width > vga::MaxSurfaceSize.w || height > vga::MaxSurfaceSize.h)) {
        SDL_SetWindowSize(window_.get(), std::min(width, vga::MaxSurfaceSize.w),
                          std::min(height, vga::MaxSurfaceSize.h));
        return true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
    // A window's surface is plain memory, never to be locked.
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    const vga::Size size{surface->w, surface->h};
    if (!scaler_ || scaler_->Drawable() != size) {
        // A new size (SDL makes the surface anew): the weights once for it, and all of it.
        scaler_.emplace(vga::LayoutFor(size.w, size.h, mode_), size);
        band.reset();
    }
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::ptrdiff_t pitch = surface->pitch / 4;
    vga::Rect drawn{0, 0, size.w, size.h};
    if (band) {
        drawn = scaler_->Draw(picture_->Words(), *band, pixels, pitch);
    } else {
        scaler_->DrawBorders(black_, pixels, pitch);
        scaler_->Draw(picture_->Words(), WholePicture, pixels, pitch);
    }
    if (drawn.w <= 0 || drawn.h <= 0) return true;
    const SDL_Rect sent = ToSdl(drawn);
    return SDL_UpdateWindowSurfaceRects(window_.get(), &sent, 1) == 0;
}

bool WindowView::MakeTexture(vga::Size drawn) {
    texture_.reset();  // the old one goes before the new one comes
    drawing_.clear();
    drawing_.shrink_to_fit();
    scaler_.reset();
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, drawn.w, drawn.h));
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    drawing_.resize(static_cast<std::size_t>(drawn.w) * static_cast<std::size_t>(drawn.h));
    scaler_.emplace(DrawnLayout(drawn), drawn);
    return true;
}

bool WindowView::DrawTexture(std::optional<vga::Picture::Band> band) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return false;
    const vga::ScaleLayout layout = vga::LayoutFor(width, height, mode_);
    const vga::Size drawn = vga::DrawnSize({layout.dest.w, layout.dest.h});
    if (!texture_ || scaler_->Drawable() != drawn) {
        if (!MakeTexture(drawn)) return false;
        band.reset();
    }
    const vga::Rect drawnRect =
        scaler_->Draw(picture_->Words(), band.value_or(WholePicture), drawing_.data(), drawn.w);
    if (drawnRect.w > 0 && drawnRect.h > 0) {
        const SDL_Rect rect = ToSdl(drawnRect);
        const std::size_t at =
            static_cast<std::size_t>(rect.y) * static_cast<std::size_t>(drawn.w) +
            static_cast<std::size_t>(rect.x);
        SDL_UpdateTexture(texture_.get(), &rect, drawing_.data() + at,
                          drawn.w * static_cast<int>(sizeof(std::uint32_t)));
    } else if (band && dest_ == layout.dest) {
        return true;  // nothing of it shows
    }
    dest_ = layout.dest;
    // Beyond the drawn size, the renderer's own smooth scaling takes it the rest of the way.
    SDL_SetTextureScaleMode(texture_.get(), drawn == vga::Size{dest_.w, dest_.h}
                                                ? SDL_ScaleModeNearest
                                                : SDL_ScaleModeLinear);
    const SDL_Rect dest = ToSdl(dest_);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dest);
    SDL_RenderPresent(renderer_.get());
    return true;
}

bool WindowView::Draw(std::optional<vga::Picture::Band> band) {
    if (picture_ == nullptr) return true;  // the first screen draws it all
    return renderer_ ? DrawTexture(band) : DrawSurface(band);
}

void WindowView::Show(const vga::Picture& picture, vga::Picture::Band band) {
    picture_ = &picture;
    Draw(band);
}

void WindowView::Redraw() {
    Draw(std::nullopt);
}

void WindowView::Reset() {
    texture_.reset();
    scaler_.reset();
    if (!Draw(std::nullopt)) {
        throw TerminalLost(std::string("cannot make the game's picture again (") + SDL_GetError() +
                           ")");
    }
}

void WindowView::ToggleFullScreen() {
    if (!fullScreen_) windowed_ = Place().window;
    const Uint32 flags = fullScreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_.get(), flags) != 0) return;
    fullScreen_ = !fullScreen_;
    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);  // nothing to point at
    Redraw();
}

}  // namespace mistero
