// The screen as the page's canvas shows it: the pixel renderer's image, and which of its
// rows changed since the canvas last took it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/screen_image.h"
#include "platform/vga/pixel_renderer.h"

namespace mistero {

class PagePicture {
  public:
    // Pixel rows top to bottom (exclusive) of the image that changed.
    struct Band {
        int top = 0;
        int bottom = 0;
        friend bool operator==(const Band&, const Band&) = default;
    };

    PagePicture() : pixels_(vga::ImageBytes) {}

    // Brings the image up to the screen with the cursor in the given blink phase; the band of
    // rows redrawn, none when nothing changed.
    std::optional<Band> Show(const ScreenImage& screen, bool cursorOn);
    // The screen the image shows.
    const ScreenImage& Shown() const { return shown_; }
    const std::uint8_t* Pixels() const { return pixels_.data(); }

  private:
    vga::ImagePixels Image() { return vga::ImagePixels(pixels_.data(), vga::ImageBytes); }

    std::vector<std::uint8_t> pixels_;
    ScreenImage shown_;
    bool cursorOn_ = false;
    bool drawn_ = false;
};

}  // namespace mistero
