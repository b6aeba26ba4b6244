// The window's kept place: its line of text, and its place on the desktop of today.
#include "platform/window/window_place.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace mistero {
namespace {

constexpr std::string_view Heading = "mistero-window 1 ";
// The longest line the encoder writes, with room to spare; anything longer is no place.
constexpr std::size_t MaxLine = 80;

// The next number of the line and the space or end of line after it; false for anything but
// a plain decimal number within [least, most].
bool TakeNumber(std::string_view& rest, char after, int least, int most, int& value) {
    const std::size_t end = rest.find(after);
    if (end == std::string_view::npos || end == 0 || end > 6) return false;
    const std::string_view digits = rest.substr(0, end);
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || stop != digits.data() + digits.size()) return false;
    if (value < least || value > most) return false;
    rest.remove_prefix(end + 1);
    return true;
}

// Where a side of length `length` starts on [from, from + room), moved as little as it takes.
int Within(int start, int length, int from, int room) {
    return std::clamp(start, from, from + std::max(room - length, 0));
}

}  // namespace

std::string EncodeWindowPlace(const KeptWindowPlace& place) {
    const vga::Rect& w = place.window;
    return std::string(Heading) + std::to_string(w.x) + ' ' + std::to_string(w.y) + ' ' +
           std::to_string(w.w) + ' ' + std::to_string(w.h) + ' ' + (place.fullScreen ? '1' : '0') +
           '\n';
}

std::optional<KeptWindowPlace> DecodeWindowPlace(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxLine) return std::nullopt;
    std::string_view rest(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!rest.starts_with(Heading)) return std::nullopt;
    rest.remove_prefix(Heading.size());
    KeptWindowPlace place;
    vga::Rect& w = place.window;
    int full = 0;
    if (!TakeNumber(rest, ' ', -MaxKeptSide, MaxKeptSide, w.x) ||
        !TakeNumber(rest, ' ', -MaxKeptSide, MaxKeptSide, w.y) ||
        !TakeNumber(rest, ' ', 1, MaxKeptSide, w.w) ||
        !TakeNumber(rest, ' ', 1, MaxKeptSide, w.h) || !TakeNumber(rest, '\n', 0, 1, full) ||
        !rest.empty()) {
        return std::nullopt;
    }
    place.fullScreen = full == 1;
    return place;
}

vga::Rect PlaceOnDesktop(vga::Rect kept, vga::Rect usable, vga::Borders frame, vga::Size minimum) {
    frame = {std::max(frame.top, 0), std::max(frame.left, 0), std::max(frame.bottom, 0),
             std::max(frame.right, 0)};
    // What the usable area leaves inside the frame, at least a pixel.
    const vga::Size room{std::max(usable.w - frame.left - frame.right, 1),
                         std::max(usable.h - frame.top - frame.bottom, 1)};
    const vga::Size size{std::clamp(kept.w, std::min(minimum.w, room.w), room.w),
                         std::clamp(kept.h, std::min(minimum.h, room.h), room.h)};
    return {Within(kept.x, size.w, usable.x + frame.left, room.w),
            Within(kept.y, size.h, usable.y + frame.top, room.h), size.w, size.h};
}

}  // namespace mistero
