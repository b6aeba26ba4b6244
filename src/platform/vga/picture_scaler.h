// The picture scaled to its place in one pass: as if magnified by whole multiples with
// nearest pixels and then scaled smoothly the rest of the way (with SDL's software
// arithmetic, to the bit), but straight from the 720x400 image into the drawable, and only
// where the image changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vga/picture.h"
#include "platform/vga/scale_layout.h"

namespace mistero::vga {

// The most pixels a picture is drawn with into a buffer of ours (a texture's), 32 MiB of
// them: beyond it, the display's own scaling takes the picture the rest of the way.
inline constexpr std::int64_t MaxDrawnPixels = std::int64_t{4096} * 2048;

// The largest window that a display drawing in software gets, whose own surface (4 bytes a
// pixel, 42 MiB) the picture is drawn into: a larger one is made this size again.
inline constexpr Size MaxSurfaceSize{3840, 2880};

// The size to draw a picture of size `shown` in, within MaxDrawnPixels: the same, or the
// largest of its shape that keeps within, at least the picture's own size.
Size DrawnSize(Size shown);

class PictureScaler {
  public:
    // For the picture at layout.dest in a drawable of the given size, magnified first by
    // layout.sx and layout.sy.
    PictureScaler(const ScaleLayout& layout, Size drawable);

    // Draws the part of the picture (Picture::Words) that shows its rectangle `changed` into
    // the drawable's pixels (`pitch` of them to a row); returns the rectangle drawn, empty
    // when it shows nothing of it.
    Rect Draw(const std::uint32_t* picture, Picture::Band changed, std::uint32_t* pixels,
              std::ptrdiff_t pitch) const;
    // Fills the drawable around the picture with `black`.
    void DrawBorders(std::uint32_t black, std::uint32_t* pixels, std::ptrdiff_t pitch) const;

    Size Drawable() const { return drawable_; }
    const ScaleLayout& Layout() const { return layout_; }

    // One pixel of the drawable along an axis: the picture's pixels it blends, and the
    // weight of the second in 128ths.
    struct Tap {
        std::uint16_t first = 0;
        std::uint16_t second = 0;
        std::uint16_t weight = 0;
        friend bool operator==(const Tap&, const Tap&) = default;
    };
    // The taps for `length` pixels of the drawable from `picture` pixels magnified by `times`.
    static std::vector<Tap> Taps(int picture, int times, int length);

  private:
    ScaleLayout layout_;
    Size drawable_;
    std::vector<Tap> columns_;  // one for each pixel across dest
    std::vector<Tap> rows_;     // one for each pixel down dest
};

}  // namespace mistero::vga
