// Where the 720x400 picture goes in a window or canvas of any size: scaled sharply by whole
// multiples, then smoothly to the final size if need be, centred on black.
#pragma once

namespace mistero::vga {

enum class ScaleMode {
    // The picture as a 4:3 monitor showed it (each pixel 1.35 times as tall as wide), as
    // large as fits.
    Aspect43,
    // Square pixels, each a whole block of pixels; a drawable smaller than the picture
    // shows it shrunk to fit.
    Pixel,
};

struct Size {
    int w = 0;
    int h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// How to show the picture: first magnify it by sx and sy with nearest pixels (the largest
// whole multiples not beyond the final size, at least 1), then scale that smoothly into
// dest. In Pixel mode dest is exactly the magnified picture where it fits.
struct ScaleLayout {
    int sx = 1;
    int sy = 1;
    Rect dest;
    friend bool operator==(const ScaleLayout&, const ScaleLayout&) = default;
};

// The picture's size on screen at scale 1: 720x540 at 4:3, 720x400 with square pixels.
Size PictureSize(ScaleMode mode);

// The layout in a drawable of width x height pixels. The destination is never empty: a
// drawable of no size (a minimised window) is taken as one pixel.
ScaleLayout LayoutFor(int width, int height, ScaleMode mode = ScaleMode::Aspect43);

// The frame a window manager draws around a window: its width on each side, in pixels.
struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// A window's place on a desktop: the rectangle inside its frame, and the least size it may
// be resized to.
struct WindowPlace {
    Rect window;
    Size minimum;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The window's first place on the desktop's usable area (its panels left out) within the
// window manager's frame: with square pixels the largest whole multiple of the picture that
// fits with the frame, in 4:3 the largest 4:3 size that fits, centred, the frame wholly on
// the area; the least size the picture at 1x (or
// else 720x400) where that fits, else the whole area. On an area too small for the least
// size, the window takes the whole area.
WindowPlace FirstWindowPlace(Rect usable, Borders borders, ScaleMode mode = ScaleMode::Aspect43);

}  // namespace mistero::vga
