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

WindowPlace FirstWindowPlace(Rect usable, Borders borders, ScaleMode mode) {
    // A frame of less than nothing is none.
    borders = {std::max(borders.top, 0), std::max(borders.left, 0), std::max(borders.bottom, 0),
               std::max(borders.right, 0)};
    // What is left for the window inside its frame, at least a pixel.
    const Size room{std::max(usable.w - borders.left - borders.right, 1),
                    std::max(usable.h - borders.top - borders.bottom, 1)};
    auto fits = [&](Size s) { return s.w <= room.w && s.h <= room.h; };
    const Size picture = PictureSize(mode);
    WindowPlace place;
    if (fits(picture)) {
        place.minimum = picture;
    } else if (const Size readable{ImageWidth, ImageHeight}; fits(readable)) {
        place.minimum = readable;
    } else {
        place.minimum = room;
    }
    Size size = place.minimum;
    if (mode == ScaleMode::Pixel) {
        // Square pixels stay sharp only at whole multiples.
        const int scale = std::min(room.w / picture.w, room.h / picture.h);
        if (scale >= 1) size = {picture.w * scale, picture.h * scale};
    } else if (fits(picture)) {
        const int k = std::min(room.w / 4, room.h / 3);
        // The 4:3 picture is scaled smoothly anyway: as large as the room allows.
        size = {4 * k, 3 * k};
    }
    // Centred in the room, so that the frame lies on the usable area.
    place.window = {usable.x + borders.left + (room.w - size.w) / 2,
                    usable.y + borders.top + (room.h - size.h) / 2, size.w, size.h};
    return place;
}

}  // namespace mistero::vga
