// The screen's text for a screen reader, and what is new on it.
#include "platform/web/screen_speech.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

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

char32_t CharAt(const ScreenImage& screen, int column, int row) {
    return Cp437ToUnicode(screen.At(column, row).ch);
}

// A part of the screen, columns and rows inclusive.
struct Area {
    int left, top, right, bottom;
    bool Holds(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};

// Frames drawn with double lines (╔ to ╝) that hold box joints inside, three or more on a
// row: a drawing such as the villa's plan, whose room names and doors mean nothing read row
// by row. A frame that holds only text (a message, a key's box) is no drawing.
std::vector<Area> DrawingsOf(const ScreenImage& screen) {
    std::vector<Area> out;
    for (int top = 1; top < ScreenRows; ++top) {
        for (int left = 1; left < ScreenColumns; ++left) {
            if (CharAt(screen, left, top) != U'╔') continue;
            int right = left + 1;
            while (right < ScreenColumns && CharAt(screen, right, top) != U'╗' &&
                   Drawing(CharAt(screen, right, top))) {
                ++right;
            }
            int bottom = top + 1;
            while (bottom < ScreenRows && CharAt(screen, left, bottom) != U'╚' &&
                   Drawing(CharAt(screen, left, bottom))) {
                ++bottom;
            }
            if (CharAt(screen, right, top) != U'╗' || CharAt(screen, left, bottom) != U'╚' ||
                CharAt(screen, right, bottom) != U'╝') {
                continue;
            }
            for (int row = top + 1; row < bottom; ++row) {
                int joints = 0;
                for (int column = left + 1; column < right; ++column) {
                    joints += Joint(CharAt(screen, column, row)) ? 1 : 0;
                }
                if (joints >= 3) {
                    out.push_back({left, top, right, bottom});
                    break;
                }
            }
        }
    }
    return out;
}

// The title's rows whose words the screen spells out in spaced capitals beside block letters
// ("M" and "V" drawn, "I S T E R O" and "I L L A" written): what they say.
struct SpelledRow {
    std::string_view shown, said;
};
constexpr std::array<SpelledRow, 2> SpelledRows = {{
    {"I S T E R O A I L L A", "Mistero a Villa Arcenti"},
    {"R C E N T I PC IBM VERSION 2.0", "PC IBM VERSION 2.0"},
}};

// The title's credits, as the marquee shows them (its underscores as blanks), and said
// whole: any window of the marquee on them says them all, once.
constexpr std::string_view CreditsShown =
    "MISTERO A VILLA ARCENTI PER PC IBM VERSIONE 2.0 gioco scritto dalla squadra di Villa "
    "Arcenti musica della banda del borgo grazie alla prima edizione";
constexpr std::string_view CreditsSaid =
    "Mistero a Villa Arcenti per PC IBM versione 2.0. Gioco scritto dalla squadra di Villa "
    "Arcenti. Musica della banda del borgo. Grazie alla prima edizione.";
constexpr std::size_t ShortestCreditsWindow = 12;

// A marquee's window on the credits: on the credits, or on their end and their start again.
bool OnCredits(std::string_view words) {
    if (words.size() < ShortestCreditsWindow) return false;
    std::string around(CreditsShown);
    around += ' ';
    around += CreditsShown;
    return around.find(words) != std::string::npos;
}

// A row as words: blanks and drawing characters (and the cells of a drawing) run together,
// of a row that crosses another drawing only the words before it, the title's spelled and
// scrolling words said as words.
std::string RowWords(const ScreenImage& screen, int row, const std::vector<Area>& drawings) {
    const auto inDrawing = [&](int column) {
        return std::any_of(drawings.begin(), drawings.end(),
                           [&](const Area& a) { return a.Holds(column, row); });
    };
    int joints = 0, firstDrawing = 0;
    for (int column = ScreenColumns; column >= 1; --column) {
        if (inDrawing(column)) continue;
        const char32_t c = CharAt(screen, column, row);
        if (Joint(c)) ++joints;
        if (Drawing(c)) firstDrawing = column;
    }
    // Of a row that crosses a drawing, only the words before it.
    const int last = joints >= 3 ? firstDrawing - 1 : ScreenColumns;
    std::string out;
    bool blank = false;
    for (int column = 1; column <= last; ++column) {
        const char32_t c = CharAt(screen, column, row);
        if (c == U' ' || c == 0 || Drawing(c) || inDrawing(column)) {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        AppendUtf8(out, c);
    }
    for (const SpelledRow& spelled : SpelledRows) {
        if (out == spelled.shown) return std::string(spelled.said);
    }
    if (out.find('_') != std::string::npos) {
        std::string words;
        for (char c : out) {
            const bool gap = c == '_' || c == ' ';
            if (gap && (words.empty() || words.back() == ' ')) continue;
            words += gap ? ' ' : c;
        }
        while (!words.empty() && words.back() == ' ') words.pop_back();
        if (OnCredits(words)) return std::string(CreditsSaid);
    }
    return out;
}

}  // namespace

std::string SpokenRow(const ScreenImage& screen, int row) {
    return RowWords(screen, row, DrawingsOf(screen));
}

std::string SpokenScreen(const ScreenImage& screen) {
    const std::vector<Area> drawings = DrawingsOf(screen);
    std::string out;
    for (int row = 1; row <= ScreenRows; ++row) {
        const std::string line = RowWords(screen, row, drawings);
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

std::string ScreenSpeech::News(const ScreenImage& screen) {
    const std::array<std::string, ScreenRows> before = said_;
    const std::vector<Area> drawings = DrawingsOf(screen);
    std::string out;
    for (int row = 1; row <= ScreenRows; ++row) {
        std::string now = RowWords(screen, row, drawings);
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
