// The game's window: the pixel renderer's image in a texture, scaled sharply into the window.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/vga/picture.h"
#include "platform/vga/pixel_renderer.h"
#include "platform/vga/scale_layout.h"

namespace mistero {

inline constexpr const char* WindowTitle = "Mistero a Villa Arcenti";

// Owns the window, its renderer and two textures: the 720x400 image as the renderer drew it,
// and that image magnified by whole multiples with nearest pixels, which is then scaled
// smoothly to its place (vga::LayoutFor), centred on black. The layout follows the renderer's
// output in pixels, which on a HiDPI desktop is larger than the window's size.
class WindowView {
  public:
    // Opens the window, at the largest whole multiple of the picture that fits the desktop's
    // usable area; it shows nothing until the first Show. SDL's video must be up. Throws
    // StartupError.
    explicit WindowView(vga::ScaleMode mode);
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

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
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;    // the image, 720x400, streamed from the renderer's
    SDL_Texture* magnified_ = nullptr;  // the image by sx and sy, a render target
    vga::Size magnifiedSize_{};
    bool fullScreen_ = false;
};

}  // namespace mistero
