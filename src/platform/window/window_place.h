// The window's place kept from one game to the next: its short text, read back with suspicion,
// and the place it takes on a desktop that may have shrunk since.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/vga/scale_layout.h"

namespace mistero {

// The file's name in the user's state folder, beside the kept copy of an interrupted game.
inline constexpr const char* WindowPlaceName = "window-place";

// The largest width or height kept, and the farthest from the desktop's origin a corner may be:
// beyond any screen, within what SDL and the X protocol take.
inline constexpr int MaxKeptSide = 32767;

struct KeptWindowPlace {
    vga::Rect window;  // inside its frame, as it was last shown out of full screen
    bool fullScreen = false;
    friend bool operator==(const KeptWindowPlace&, const KeptWindowPlace&) = default;
};

// One line: "mistero-window 1 X Y WIDTH HEIGHT FULL" (FULL 0 or 1).
std::string EncodeWindowPlace(const KeptWindowPlace& place);
// The place, only from exactly such a line with every field in range (sizes from 1 to
// MaxKeptSide, corners within MaxKeptSide of the origin); nothing for anything else.
std::optional<KeptWindowPlace> DecodeWindowPlace(std::span<const std::uint8_t> bytes);

// The kept window on this desktop: no larger than the usable area leaves inside the frame, no
// smaller than the least size (when that fits), and moved as little as it takes for the window
// and its frame to lie on the usable area.
vga::Rect PlaceOnDesktop(vga::Rect kept, vga::Rect usable, vga::Borders frame, vga::Size minimum);

}  // namespace mistero
