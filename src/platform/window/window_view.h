// The game's window: the picture scaled in one pass into the window's own pixels, and only
// where it changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/vga/picture.h"
#include "platform/vga/picture_scaler.h"
#include "platform/vga/scale_layout.h"
#include "platform/window/sdl_handles.h"
#include "platform/window/window_place.h"

namespace mistero {

inline constexpr const char* WindowTitle = "Mistero a Villa Arcenti";

// Owns the window and what draws into it. The picture is kept in the pixel format of what it
// is drawn into and scaled by vga::PictureScaler (the layout's whole multiples, then smoothly
// the rest of the way, centred on black), only the rectangle that changed, and only that
// rectangle is sent. Two ways, picked once:
// - on a display that draws in software, or when no renderer can be had: straight into the
//   window's own surface, sent with SDL_UpdateWindowSurfaceRects;
// - else into a texture of the picture's size on screen (within vga::MaxDrawnPixels, the
//   renderer's scaling doing the rest beyond), updated by the changed rectangle and drawn
//   with one copy.
// The layout follows the drawable's pixels, which on a HiDPI desktop are more than the
// window's size.
class WindowView {
  public:
    // Opens the window, at the largest whole multiple of the picture that fits the desktop's
    // usable area with the window manager's frame, and no smaller than readable
    // (vga::FirstWindowPlace); it shows nothing until the first Show. SDL's video must be
    // up. Throws StartupError. A kept place (the window's last) is taken instead, within the
    // usable area of the display it was on (or the first display's, when it is on none now),
    // full screen if it was.
    explicit WindowView(vga::ScaleMode mode, std::optional<KeptWindowPlace> kept = std::nullopt);

    // The place to keep: the window inside its frame, the one it had before full screen when
    // it is full screen.
    KeptWindowPlace Place() const;

    // Places the window again for its frame once the window manager has told it, if it had
    // not by the time the window was shown; once. Cheap: for every window event.
    void FitFrame();

    // The colours a vga::Picture shown here must be drawn in.
    const vga::Colours& Colours() const { return colours_; }

    // Shows the picture (in Colours()) after its rectangle `band` changed. The picture must
    // outlive the view, or be shown no more and Redraw not called.
    void Show(const vga::Picture& picture, vga::Picture::Band band);
    // Draws the window again from the picture last shown (exposed, resized).
    void Redraw();
    // The renderer lost its textures (its device was reset): makes them again, then shows
    // the picture. Throws TerminalLost when it cannot.
    void Reset();
    // Full screen on the whole desktop, or back to the window it was.
    void ToggleFullScreen();

  private:
    // The picture last shown, all of it or where band shows; false when it cannot be drawn.
    bool Draw(std::optional<vga::Picture::Band> band);
    // The picture in the window's surface, or false when it has none right now.
    bool DrawSurface(std::optional<vga::Picture::Band> band);
    // The picture in the texture, then the texture in the window.
    bool DrawTexture(std::optional<vga::Picture::Band> band);
    bool MakeTexture(vga::Size drawn);

    vga::ScaleMode mode_;
    vga::Rect usable_;               // the desktop's usable area when the window opened
    std::optional<vga::Rect> kept_;  // the kept place to take once the frame is known
    vga::Rect windowed_;             // the window's place before full screen
    // In this order, so that they go in the reverse one.
    WindowHandle window_;
    RendererHandle renderer_;  // none: the window's surface
    TextureHandle texture_;
    vga::Colours colours_{};
    std::uint32_t black_ = 0;  // in the same format
    std::optional<vga::PictureScaler> scaler_;
    vga::Rect dest_;                         // where the texture goes in the window
    std::vector<std::uint32_t> drawing_;     // the texture's pixels, as they are sent
    const vga::Picture* picture_ = nullptr;  // the picture last shown
    bool framed_ = false;                    // placed for the window manager's frame
    bool fullScreen_ = false;
};

}  // namespace mistero
