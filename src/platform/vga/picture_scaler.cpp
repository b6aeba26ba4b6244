// The scaler's taps, tabled once for a size, and the blend of four pixels for each pixel of
// the drawable, two colour channels at a time in the halves of a 64-bit word.
#include "platform/vga/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mistero::vga {
namespace {

constexpr int Precision = 7;  // weights in 128ths, as SDL's smooth stretch has them
constexpr std::uint16_t One = 1U << Precision;

// A pixel's channels 0 and 2, and 1 and 3, each in a 32-bit half: room to blend them.
struct Spread {
    std::uint64_t even = 0;
    std::uint64_t odd = 0;
};

Spread SpreadOf(std::uint32_t p) {
    return {(p & 0xFFU) | (std::uint64_t{(p >> 16) & 0xFFU} << 32),
            ((p >> 8) & 0xFFU) | (std::uint64_t{p >> 24} << 32)};
}

// a * (128 - w) + b * w, in each half.
Spread Blend(const Spread& a, const Spread& b, std::uint64_t w) {
    return {a.even * (One - w) + b.even * w, a.odd * (One - w) + b.odd * w};
}

// Blended `times` times, back to a pixel.
template <int Times>
std::uint32_t PixelOf(const Spread& s) {
    constexpr std::uint64_t Bytes = 0xFF000000FFULL;
    const std::uint64_t even = (s.even >> (Times * Precision)) & Bytes;
    const std::uint64_t odd = (s.odd >> (Times * Precision)) & Bytes;
    return static_cast<std::uint32_t>(even | (even >> 16) | (odd << 8) | (odd >> 8));
}

using Taps = std::vector<PictureScaler::Tap>;

// A row of the drawable from one row of the picture (a row's weight of 0 blends the row with
// itself, 128 times over, which the shift takes back exactly): the columns' blend alone, and
// where a column blends nothing, the picture's pixel itself.
void PickRow(const std::uint32_t* picture, const PictureScaler::Tap* columns, std::size_t width,
             std::uint32_t* out) {
    for (std::size_t i = 0; i < width; ++i) {
        const PictureScaler::Tap& c = columns[i];
        out[i] = c.weight == 0 ? picture[c.first]
                               : PixelOf<1>(Blend(SpreadOf(picture[c.first]),
                                                  SpreadOf(picture[c.second]), c.weight));
    }
}

// A row of the drawable between two rows of the picture: down first, for every column of the
// picture it reads (in `from` on), then across; a column that blends nothing across takes
// the blend down alone, as a pixel.
void BlendRow(const std::uint32_t* upper, const std::uint32_t* lower, std::uint16_t weight,
              const PictureScaler::Tap* columns, std::size_t width, int from,
              std::vector<Spread>& down, std::vector<std::uint32_t>& downPixels,
              std::uint32_t* out) {
    for (std::size_t x = 0; x < down.size(); ++x) {
        const std::size_t at = static_cast<std::size_t>(from) + x;
        down[x] = Blend(SpreadOf(upper[at]), SpreadOf(lower[at]), weight);
        downPixels[x] = PixelOf<1>(down[x]);
    }
    const std::size_t first = static_cast<std::size_t>(from);
    for (std::size_t i = 0; i < width; ++i) {
        const PictureScaler::Tap& c = columns[i];
        out[i] = c.weight == 0
                     ? downPixels[c.first - first]
                     : PixelOf<2>(Blend(down[c.first - first], down[c.second - first], c.weight));
    }
}

// The range of taps that read any picture pixel in [from, to).
std::pair<int, int> Reading(const Taps& taps, int from, int to) {
    using Tap = PictureScaler::Tap;
    const auto first = std::partition_point(taps.begin(), taps.end(),
                                            [&](const Tap& t) { return t.second < from; });
    const auto last =
        std::partition_point(first, taps.end(), [&](const Tap& t) { return t.first < to; });
    return {static_cast<int>(first - taps.begin()), static_cast<int>(last - taps.begin())};
}

}  // namespace

Size DrawnSize(Size shown) {
    const std::int64_t pixels = std::int64_t{shown.w} * shown.h;
    if (pixels <= MaxDrawnPixels) return shown;
    const double k = std::sqrt(static_cast<double>(MaxDrawnPixels) / static_cast<double>(pixels));
    Size drawn{static_cast<int>(shown.w * k), static_cast<int>(shown.h * k)};
    while (std::int64_t{drawn.w} * drawn.h > MaxDrawnPixels) --drawn.w;  // rounding's last pixel
    return {std::max(drawn.w, ImageWidth), std::max(drawn.h, ImageHeight)};
}

std::vector<PictureScaler::Tap> PictureScaler::Taps(int picture, int times, int length) {
    // SDL's fixed point, 16 bits of fraction: the first pixel's centre half a step in, less
    // half a pixel; a pixel before the first or past the last but one takes the edge's own.
    const std::int64_t magnified = std::int64_t{picture} * times;
    const std::int64_t step = (magnified << 16) / length;
    const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<Tap> taps(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const std::int64_t at = start + step * i;
        std::int64_t first = 0;
        std::int64_t second = 0;
        std::uint16_t weight = 0;
        if (at >= 0) {
            first = at >> 16;
            if (first > magnified - 2) {
                first = second = magnified - 1;
            } else {
                second = first + 1;
                weight = static_cast<std::uint16_t>((at >> (16 - Precision)) & (One - 1));
            }
        }
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = static_cast<std::uint16_t>(first / times);
        tap.second = static_cast<std::uint16_t>(second / times);
        tap.weight = tap.first == tap.second ? 0 : weight;  // one pixel blended with itself
    }
    return taps;
}

PictureScaler::PictureScaler(const ScaleLayout& layout, Size drawable)
    : layout_(layout),
      drawable_(drawable),
      columns_(Taps(ImageWidth, layout.sx, layout.dest.w)),
      rows_(Taps(ImageHeight, layout.sy, layout.dest.h)) {}

Rect PictureScaler::Draw(const std::uint32_t* picture, Picture::Band changed, std::uint32_t* pixels,
                         std::ptrdiff_t pitch) const {
    const auto [left, right] = Reading(columns_, changed.left, changed.right);
    const auto [top, bottom] = Reading(rows_, changed.top, changed.bottom);
    if (left >= right || top >= bottom) return {};
    const int from = columns_[static_cast<std::size_t>(left)].first;
    const int to = columns_[static_cast<std::size_t>(right - 1)].second + 1;
    std::vector<Spread> down(static_cast<std::size_t>(to - from));
    std::vector<std::uint32_t> downPixels(down.size());
    const std::size_t width = static_cast<std::size_t>(right - left);
    const Tap* columns = columns_.data() + left;
    std::uint32_t* out = pixels + (layout_.dest.y + top) * pitch + layout_.dest.x + left;
    for (int y = top; y < bottom; ++y, out += pitch) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        if (y > top && rows_[static_cast<std::size_t>(y - 1)] == row) {
            std::memcpy(out, out - pitch, width * sizeof(std::uint32_t));  // the same blend
            continue;
        }
        const std::uint32_t* upper = picture + std::ptrdiff_t{row.first} * ImageWidth;
        if (row.weight == 0) {
            PickRow(upper, columns, width, out);
        } else {
            BlendRow(upper, picture + std::ptrdiff_t{row.second} * ImageWidth, row.weight, columns,
                     width, from, down, downPixels, out);
        }
    }
    return {layout_.dest.x + left, layout_.dest.y + top, right - left, bottom - top};
}

void PictureScaler::DrawBorders(std::uint32_t black, std::uint32_t* pixels,
                                std::ptrdiff_t pitch) const {
    const Rect& d = layout_.dest;
    auto fill = [&](int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row) {
            std::fill_n(pixels + row * pitch + x, w, black);
        }
    };
    fill(0, 0, drawable_.w, d.y);
    fill(0, d.y, d.x, d.h);
    fill(d.x + d.w, d.y, drawable_.w - d.x - d.w, d.h);
    fill(0, d.y + d.h, drawable_.w, drawable_.h - d.y - d.h);
}

}  // namespace mistero::vga
