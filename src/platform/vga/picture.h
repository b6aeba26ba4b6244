// The screen as a window or a canvas shows it: the pixel renderer's image, kept up to date
// cell by cell in its display's pixel format, and which of its pixels changed since it was
// last shown.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/screen_image.h"
#include "platform/vga/pixel_renderer.h"

namespace mistero::vga {

class Picture {
  public:
    // The rectangle of the image that changed: pixel rows top to bottom and columns left to
    // right, each end exclusive.
    struct Band {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = ImageWidth;
        friend bool operator==(const Band&, const Band&) = default;
    };

    // A picture in the given colours; RGBA bytes unless told.
    explicit Picture(const Colours& colours = RgbaColours())
        : colours_(colours), words_(ImagePixelCount) {}

    // Brings the image up to the screen with the cursor in the given blink phase; the
    // rectangle of the cells redrawn, none when nothing changed.
    std::optional<Band> Show(const ScreenImage& screen, bool cursorOn);
    // True once a screen has been drawn; until then the image is all zeros.
    bool Drawn() const { return drawn_; }
    // The screen the image shows.
    const ScreenImage& Shown() const { return shown_; }
    // The image, ImageWidth pixels to a row, ImageHeight rows.
    const std::uint32_t* Words() const { return words_.data(); }
    // The same as bytes (ImageBytes of them): RGBA with the default colours.
    const std::uint8_t* Pixels() const {
        return reinterpret_cast<const std::uint8_t*>(words_.data());
    }

  private:
    ImageWords Image() { return ImageWords(words_.data(), ImagePixelCount); }

    Colours colours_;
    std::vector<std::uint32_t> words_;
    ScreenImage shown_;
    bool cursorOn_ = false;
    bool drawn_ = false;
};

}  // namespace mistero::vga
