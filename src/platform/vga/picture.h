// The screen as a window or a canvas shows it: the pixel renderer's image, kept up to date
// cell by cell, and which of its rows changed since it was last shown.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/screen_image.h"
#include "platform/vga/pixel_renderer.h"

namespace mistero::vga {

class Picture {
  public:
    // Pixel rows top to bottom (exclusive) of the image that changed.
    struct Band {
        int top = 0;
        int bottom = 0;
        friend bool operator==(const Band&, const Band&) = default;
    };

    Picture() : pixels_(ImageBytes) {}

    // Brings the image up to the screen with the cursor in the given blink phase; the band of
    // rows redrawn, none when nothing changed.
    std::optional<Band> Show(const ScreenImage& screen, bool cursorOn);
    // True once a screen has been drawn; until then the image is black.
    bool Drawn() const { return drawn_; }
    // The screen the image shows.
    const ScreenImage& Shown() const { return shown_; }
    const std::uint8_t* Pixels() const { return pixels_.data(); }

  private:
    ImagePixels Image() { return ImagePixels(pixels_.data(), ImageBytes); }

    std::vector<std::uint8_t> pixels_;
    ScreenImage shown_;
    bool cursorOn_ = false;
    bool drawn_ = false;
};

}  // namespace mistero::vga
