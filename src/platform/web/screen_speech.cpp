// The screen's text for a screen reader, and what is new on it.
#include "platform/web/screen_speech.h"

#include <algorithm>
#include <string_view>

#include "console/cp437.h"

namespace mistero {
namespace {

// Box lines, blocks and shades (U+2500 to U+259F) and the black square that marks a list's
// entries draw, but say nothing.
bool Drawing(char32_t c) {
    return (c >= 0x2500 && c <= 0x259F) || c == 0x25A0;
}

// Box lines that join or stand upright: a row with three or more of them is part of a
// drawing, such as the villa's plan, whose fragments of words mean nothing read in a line.
bool Joint(char32_t c) {
    return c >= 0x2500 && c <= 0x257F && c != 0x2500 && c != 0x2501 && c != 0x2550 &&
           !(c >= 0x2504 && c <= 0x250B) && !(c >= 0x254C && c <= 0x254F);
}

// True when now is then moved on by a few characters to the left, as a marquee scrolls.
bool ScrolledOn(std::string_view then, std::string_view now) {
    constexpr std::size_t MostStep = 4;
    for (std::size_t step = 1; step <= MostStep && step < then.size(); ++step) {
        const std::string_view kept = then.substr(step);
        const std::size_t common = std::min(kept.size(), now.size());
        if (common >= 8 && kept.substr(0, common) == now.substr(0, common)) return true;
    }
    return false;
}

}  // namespace

std::string SpokenRow(const ScreenImage& screen, int row) {
    int joints = 0, firstDrawing = 0;
    for (int column = ScreenColumns; column >= 1; --column) {
        const char32_t c = Cp437ToUnicode(screen.At(column, row).ch);
        if (Joint(c)) ++joints;
        if (Drawing(c)) firstDrawing = column;
    }
    // Of a row that crosses a drawing, only the words before it.
    const int last = joints >= 3 ? firstDrawing - 1 : ScreenColumns;
    std::string out;
    bool blank = false;
    for (int column = 1; column <= last; ++column) {
        const char32_t c = Cp437ToUnicode(screen.At(column, row).ch);
        if (c == U' ' || c == 0 || Drawing(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        AppendUtf8(out, c);
    }
    return out;
}

std::string SpokenScreen(const ScreenImage& screen) {
    std::string out;
    for (int row = 1; row <= ScreenRows; ++row) {
        const std::string line = SpokenRow(screen, row);
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

std::string ScreenSpeech::News(const ScreenImage& screen) {
    const std::array<std::string, ScreenRows> before = said_;
    std::string out;
    for (int row = 1; row <= ScreenRows; ++row) {
        std::string now = SpokenRow(screen, row);
        const std::string& then = before[static_cast<std::size_t>(row - 1)];
        std::string_view news = now;
        if (now.empty() || now == then ||
            std::find(before.begin(), before.end(), now) != before.end() || ScrolledOn(then, now)) {
            news = {};
        } else if (!then.empty() && now.starts_with(then)) {
            news.remove_prefix(then.size());  // a typed line's echo: the characters added
            while (!news.empty() && news.front() == ' ') news.remove_prefix(1);
        }
        if (!news.empty()) {
            if (!out.empty()) out += '\n';
            out += news;
        }
        said_[static_cast<std::size_t>(row - 1)] = std::move(now);
    }
    return out;
}

}  // namespace mistero
