// The game's window: the pixel renderer's image in a texture, scaled sharply into the window.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/vga/picture.h"
#include "platform/vga/pixel_renderer.h"
#include "platform/vga/scale_layout.h"
#include "platform/window/sdl_handles.h"

namespace mistero {

inline constexpr const char* WindowTitle = "Mistero a Villa Arcenti";

// Owns the window, its renderer and two textures: the 720x400 image as the renderer drew it,
// and that image magnified by whole multiples with nearest pixels, which is then scaled
// smoothly to its place (vga::LayoutFor), centred on black. The layout follows the renderer's
// output in pixels, which on a HiDPI desktop is larger than the window's size.
class WindowView {
  public:
    // Opens the window, at the largest whole multiple of the picture that fits the desktop's
    // usable area with the window manager's frame, and no smaller than readable
    // (vga::FirstWindowPlace); it shows nothing until the first Show. SDL's video must be
    // up. Throws StartupError.
    explicit WindowView(vga::ScaleMode mode);

    // Places the window again for its frame once the window manager has told it, if it had
    // not by the time the window was shown; once. Cheap: for every window event.
    void FitFrame();

    // Shows the renderer's image (vga::ImageBytes of RGBA) after the band of its rows changed.
    void Show(const std::uint8_t* pixels, vga::Picture::Band band);
    // Draws the window again from the image on the graphics side (exposed, resized).
    void Redraw();
    // The renderer lost its textures (its device was reset): makes them again, then shows
    // the image. Throws TerminalLost when it cannot.
    void Reset(const std::uint8_t* pixels);
    // Full screen on the whole desktop, or back to the window it was.
    void ToggleFullScreen();

  private:
    bool MakeTextures();
    void DestroyTextures();

    vga::ScaleMode mode_;
    vga::Rect usable_;  // the desktop's usable area when the window opened
    // In this order, so that they go in the reverse one.
    WindowHandle window_;
    RendererHandle renderer_;
    TextureHandle picture_;    // the image, 720x400, streamed from the renderer's
    TextureHandle magnified_;  // the image by sx and sy, a render target
    vga::Size magnifiedSize_{};
    bool framed_ = false;  // placed for the window manager's frame
    bool fullScreen_ = false;
};

}  // namespace mistero
