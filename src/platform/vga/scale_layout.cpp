// The scaling layout: the largest rectangle of the picture's shape, and the whole magnification
// that leads to it.
#include "platform/vga/scale_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/vga/pixel_renderer.h"

namespace mistero::vga {
namespace {

// The largest size of shape want that fits within bounds, at least 1x1.
Size Fit(Size bounds, Size want) {
    const std::int64_t across = std::int64_t{bounds.w} * want.h;
    const std::int64_t down = std::int64_t{bounds.h} * want.w;
    Size fit = across <= down ? Size{bounds.w, static_cast<int>(across / want.w)}
                              : Size{static_cast<int>(down / want.h), bounds.h};
    return {std::max(fit.w, 1), std::max(fit.h, 1)};
}

}  // namespace

Size PictureSize(ScaleMode mode) {
    // 4:3 at the picture's own width: 400 lines stretched to 540.
    return mode == ScaleMode::Aspect43 ? Size{ImageWidth, ImageWidth * 3 / 4}
                                       : Size{ImageWidth, ImageHeight};
}

ScaleLayout LayoutFor(int width, int height, ScaleMode mode) {
    const Size bounds{std::max(width, 1), std::max(height, 1)};
    ScaleLayout layout;
    Size shown;
    if (mode == ScaleMode::Pixel && (bounds.w >= ImageWidth && bounds.h >= ImageHeight)) {
        const int s = std::min(bounds.w / ImageWidth, bounds.h / ImageHeight);
        shown = {ImageWidth * s, ImageHeight * s};
    } else {
        shown = Fit(bounds, PictureSize(mode));
    }
    layout.sx = std::max(shown.w / ImageWidth, 1);
    layout.sy = std::max(shown.h / ImageHeight, 1);
    layout.dest = {(bounds.w - shown.w) / 2, (bounds.h - shown.h) / 2, shown.w, shown.h};
    return layout;
}

int LargestWindowScale(int desktopWidth, int desktopHeight, ScaleMode mode) {
    const Size picture = PictureSize(mode);
    return std::max(std::min(desktopWidth / picture.w, desktopHeight / picture.h), 1);
}

}  // namespace mistero::vga
