// Reading the capabilities and key strings of the terminal from terminfo.
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "console/keys.h"
#include "platform/native/printable.h"

namespace mistero {
namespace {

// Folds the two failure values of tigetstr, null and -1, into an empty string, so callers test
// only empty(). It reads the terminal that setupterm made current, and the copy it returns
// outlives that terminal's release in ReadTerminfo.
std::string Str(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    // terminfo marks a capability that is not a string with the address -1.
    const auto* notString = reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr)
    if (s == nullptr || s == notString) return {};
    return s;
}

// Takes out the delays ("$<5>", "$<2.5*/>") that old entries add for slow terminals: tputs
// would turn them into waits, but the writer sends the strings as they are.
std::string WithoutPadding(std::string s) {
    std::size_t at = 0;
    // With "a$<5>b" the marker is at 1, end stops at the '>' at 4, and erasing four characters
    // leaves "ab". After an erase the search resumes at the same place, so a second delay right
    // behind is found too.
    while ((at = s.find("$<", at)) != std::string::npos) {
        std::size_t end = at + 2;
        while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '.')) ++end;
        while (end < s.size() && (s[end] == '*' || s[end] == '/')) ++end;
        if (end > at + 2 && end < s.size() && s[end] == '>') {
            s.erase(at, end + 1 - at);
        } else {
            // Not a delay: the text stays, and stepping past it keeps the loop from finding the
            // same "$<" for ever.
            at += 2;
        }
    }
    return s;
}

// An output string that takes no parameters.
std::string Plain(const char* name) {
    return WithoutPadding(Str(name));
}

std::size_t DecimalLength(int n) {
    char digits[16];
    // to_chars writes no terminator, so the pointer difference is the exact length, a minus sign
    // included. Sixteen characters hold every 32-bit int.
    return static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
}

void AppendDecimal(std::string& out, int n) {
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// Terminals that take the DECSCUSR cursor shapes, though older terminfo entries do not
// list them.
bool ShapesCursor(std::string_view term) {
    // Matched as prefixes, so "xterm-256color" counts as "xterm".
    constexpr std::array<std::string_view, 10> Families = {
        "xterm", "tmux", "screen", "rxvt-unicode", "alacritty",
        "kitty", "foot", "vte",    "gnome",        "konsole"};
    for (auto family : Families) {
        if (term.starts_with(family)) return true;
    }
    return false;
}

// Declared ahead for ReadTerminfo; the bodies are in the second unnamed namespace below, which is
// the same one within this source.
TerminalCaps LoadTerminalCaps(const std::string& term);
std::vector<KeySequence> LoadKeySequences();

}  // namespace

bool TakesText(std::string_view capability) {
    for (std::size_t i = 0; i < capability.size(); ++i) {
        // The increment takes the operator along with its '%', so in "%%s" the second '%' is used
        // up and the 's' counts as ordinary text.
        if (capability[i] != '%' || ++i >= capability.size()) continue;
        char op = capability[i];
        switch (op) {
            case '\'':  // a character constant, %'c', whatever the character
                // Lands on the closing quote, and the loop's own step goes past it. A constant
                // such as %'%' therefore does not start a new operator.
                i += 2;
                continue;
            case '{':  // a number constant, %{nn}
                while (i < capability.size() && capability[i] != '}') ++i;
                continue;
            case 'p':  // the operand names a parameter or a variable, not a conversion
            case 'P':
            case 'g':
                ++i;
                continue;
            case 'l':  // strlen of a parameter
                return true;
            default:
                break;
        }
        // A printf-like conversion: %[:][flags][width[.precision]]conversion.
        if (op == ':') op = i + 1 < capability.size() ? capability[++i] : '\0';
        while (i < capability.size() &&
               std::string_view("-+# .0123456789").find(op) != std::string_view::npos) {
            op = ++i < capability.size() ? capability[i] : '\0';
        }
        if (op == 's') return true;
    }
    return false;
}

std::string Expand(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return {};
    // All nine parameters are given, so that an entry naming %p9 reads zeros, not the stack.
    const char* s = tiparm(capability.c_str(), p1, p2, 0, 0, 0, 0, 0, 0, 0);
    // tiparm's result is in curses' own storage, which a later expansion may overwrite, so it is
    // copied at once. A failed expansion becomes an empty string, the same as a missing
    // capability.
    return s != nullptr ? WithoutPadding(s) : std::string();
}

ParamCap::ParamCap(std::string capability) : capability_(std::move(capability)) {
    plain_ = Learn();
}

// For "\x1b[%i%p1%d;%p2%dH" the sample is "\x1b[4322;8766H": both numbers are found with add 1,
// and the texts between are "\x1b[", ";" and "H". An empty capability is learned as plain with no
// numbers and has length 0.
bool ParamCap::Learn() {
    // Expanded with two parameters whose digits cannot be mistaken for each other or for the
    // text, the numbers show where they go; other values then check the form.
    constexpr int First = 4321, Second = 8765;
    const std::string sample = Expand(capability_, First, Second);
    struct Found {
        std::size_t at = std::string::npos, length = 0;
        Number number;
    };
    std::array<Found, 2> found;
    for (int p = 0; p < 2; ++p) {
        for (int add = 0; add <= 1; ++add) {
            const std::string digits = std::to_string((p == 0 ? First : Second) + add);
            const std::size_t at = sample.find(digits);
            if (at == std::string::npos) continue;
            // A number shown twice does not fit the form, which has one slot for each parameter,
            // so terminfo keeps doing the expansion.
            if (sample.find(digits, at + 1) != std::string::npos) return false;
            found[static_cast<std::size_t>(p)] = {at, digits.size(), {p, add}};
        }
    }
    // Puts the numbers in the order they appear, for strings that show the second parameter first.
    // A parameter that was not found has npos, the largest value, and so goes last.
    if (found[0].at > found[1].at) std::swap(found[0], found[1]);
    std::size_t from = 0;
    count_ = 0;
    for (const Found& f : found) {
        if (f.at == std::string::npos) continue;
        if (f.at < from) return false;
        text_[static_cast<std::size_t>(count_)] = sample.substr(from, f.at - from);
        numbers_[static_cast<std::size_t>(count_)] = f.number;
        ++count_;
        from = f.at + f.length;
    }
    text_[static_cast<std::size_t>(count_)] = sample.substr(from);
    // Set before the checks because AppendTo looks at it: while false, AppendTo would return
    // terminfo's own expansion and the comparison would prove nothing.
    plain_ = true;
    // The values lie on both sides of each change in digit count up to four digits, and the small
    // ones expose conditional strings. A colour string that writes "3" and the digit below 8, but
    // "38;5;" and the number above, matches the sample and fails at 0.
    constexpr std::array<int, 9> Checks = {0, 1, 9, 10, 99, 100, 999, 1000, 12345};
    for (int p1 : Checks) {
        for (int p2 : Checks) {
            std::string mine;
            AppendTo(mine, p1, p2);
            if (mine != Expand(capability_, p1, p2)) return plain_ = false;
        }
    }
    return true;
}

// Must agree with AppendTo, since callers compare lengths before composing any bytes. For the cup
// above, parameters 4 and 9 give 2 + 1 + 1 + 2 + 1 = 7, the size of "\x1b[5;10H".
std::size_t ParamCap::Length(int p1, int p2) const {
    if (!plain_) return Expanded(p1, p2).size();
    std::size_t length = text_[0].size();
    for (int i = 0; i < count_; ++i) {
        const Number& n = numbers_[static_cast<std::size_t>(i)];
        length += DecimalLength((n.parameter == 0 ? p1 : p2) + n.add) +
                  text_[static_cast<std::size_t>(i) + 1].size();
    }
    return length;
}

void ParamCap::AppendTo(std::string& out, int p1, int p2) const {
    if (!plain_) {
        out += Expanded(p1, p2);
        return;
    }
    out += text_[0];
    for (int i = 0; i < count_; ++i) {
        const Number& n = numbers_[static_cast<std::size_t>(i)];
        AppendDecimal(out, (n.parameter == 0 ? p1 : p2) + n.add);
        out += text_[static_cast<std::size_t>(i) + 1];
    }
}

const std::string& ParamCap::Expanded(int p1, int p2) const {
    // The first parameter fills the upper 32 bits and the second the lower. Going through uint32_t
    // keeps a negative second one from spreading its sign over the first.
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(p1)) << 32 |
                              static_cast<std::uint32_t>(p2);
    auto it = expanded_.find(key);
    // Entries are never removed, and a map's references survive its growth, so the returned one
    // lasts as long as the object. This const method writes to the map, so threads must not share
    // an object without a lock.
    if (it == expanded_.end()) it = expanded_.emplace(key, Expand(capability_, p1, p2)).first;
    return it->second;
}

namespace {

TerminalCaps LoadTerminalCaps(const std::string& term) {
    TerminalCaps c;
    // The parameterised strings keep their delays here; Expand takes them out after filling in the
    // numbers.
    c.cup = Str("cup");
    c.hpa = Str("hpa");
    c.vpa = Str("vpa");
    c.cuf = Str("cuf");
    c.cub = Str("cub");
    c.cud = Str("cud");
    c.cuu = Str("cuu");
    c.dch = Str("dch");
    c.ich = Str("ich");
    c.ech = Str("ech");
    c.setaf = Str("setaf");
    c.setab = Str("setab");
    c.ss = Str("Ss");
    c.se = Plain("Se");
    // Both strings are replaced together, so the shape that is set and the reset sent on leaving
    // belong to the same scheme.
    if (c.ss.empty() && ShapesCursor(term)) {
        c.ss = "\x1b[%p1%d q";
        c.se = "\x1b[0 q";
    }
    c.cuf1 = Plain("cuf1");
    c.cub1 = Plain("cub1");
    c.cuu1 = Plain("cuu1");
    c.dch1 = Plain("dch1");
    c.ich1 = Plain("ich1");
    c.el = Plain("el");
    c.ed = Plain("ed");
    c.clear = Plain("clear");
    c.sgr0 = Plain("sgr0");
    c.bold = Plain("bold");
    c.rev = Plain("rev");
    c.civis = Plain("civis");
    c.cnorm = Plain("cnorm");
    c.smcup = Plain("smcup");
    c.rmcup = Plain("rmcup");
    c.smkx = Plain("smkx");
    c.rmkx = Plain("rmkx");
    c.smacs = Plain("smacs");
    c.rmacs = Plain("rmacs");
    c.enacs = Plain("enacs");
    // Read with Str because it is a table of character pairs, not a string to send: a "$<" in it
    // would be data.
    c.acsc = Str("acsc");
    // Without setaf no colour could be set, whatever the entry claims. An absent number comes back
    // negative, which the writer's comparisons treat as no colours.
    c.colors = c.setaf.empty() ? 0 : tigetnum(const_cast<char*>("colors"));
    // tigetflag returns -1 for a name that is not a flag, which would count as true without the
    // comparison.
    c.bce = tigetflag(const_cast<char*>("bce")) > 0;
    c.am = tigetflag(const_cast<char*>("am")) > 0;
    c.xenl = tigetflag(const_cast<char*>("xenl")) > 0;
    return c;
}

std::vector<KeySequence> LoadKeySequences() {
    struct Named {
        const char* name;
        KeyPress key;
    };
    static constexpr std::array<Named, 22> Keys = {{
        {"kf1", Extended(key::Function(1))},   {"kf2", Extended(key::Function(2))},
        {"kf3", Extended(key::Function(3))},   {"kf4", Extended(key::Function(4))},
        {"kf5", Extended(key::Function(5))},   {"kf6", Extended(key::Function(6))},
        {"kf7", Extended(key::Function(7))},   {"kf8", Extended(key::Function(8))},
        {"kf9", Extended(key::Function(9))},   {"kf10", Extended(key::Function(10))},
        {"kf11", Extended(key::Function(11))}, {"kf12", Extended(key::Function(12))},
        {"khome", Extended(key::Home)},        {"kend", Extended(key::End)},
        {"kcuu1", Extended(key::Up)},          {"kcud1", Extended(key::Down)},
        {"kcub1", Extended(key::Left)},        {"kcuf1", Extended(key::Right)},
        {"kpp", Extended(key::PageUp)},        {"knp", Extended(key::PageDown)},
        {"kich1", Extended(key::Insert)},      {"kdch1", Extended(key::Delete)},
    }};
    std::vector<KeySequence> sequences;
    for (const auto& k : Keys) {
        // A key the entry does not describe is left out, so no sequence has empty bytes.
        if (auto bytes = Str(k.name); !bytes.empty()) sequences.push_back({bytes, k.key});
    }
    return sequences;
}

}  // namespace

Terminfo ReadTerminfo(const std::string& term, int fd) {
    Terminfo info;
    if (term.empty()) {
        info.error = "TERM is not set, so the type of terminal is unknown";
        return info;
    }
    const std::string shown = Quoted(term);
    int error = 0;
    // With a place to store the error, setupterm returns on failure; given null it would print a
    // message and end the program.
    if (setupterm(term.c_str(), fd, &error) != OK) {
        info.error = error == 0 ? "unknown terminal type \"" + shown + "\" (TERM)"
                                : "no terminfo database found for the terminal \"" + shown + "\"";
        return info;
    }
    info.caps = LoadTerminalCaps(term);
    info.keys = LoadKeySequences();
    // All strings have been copied by now. Str, tigetnum and tigetflag must not be called for this
    // entry after this.
    del_curterm(cur_term);
    if (info.caps.cup.empty() || info.caps.clear.empty()) {
        info.error = "the terminal \"" + shown + "\" cannot place the cursor";
    }
    // terminfo would read the game's numbers as the addresses of text: refused before any use.
    const TerminalCaps& c = info.caps;
    // Only the capabilities listed here are checked, so a new one that goes through Expand or
    // ParamCap has to be added.
    const std::array<std::pair<const char*, const std::string*>, 13> parameterised = {{
        {"cup", &c.cup},
        {"hpa", &c.hpa},
        {"vpa", &c.vpa},
        {"cuf", &c.cuf},
        {"cub", &c.cub},
        {"cud", &c.cud},
        {"cuu", &c.cuu},
        {"dch", &c.dch},
        {"ich", &c.ich},
        {"ech", &c.ech},
        {"setaf", &c.setaf},
        {"setab", &c.setab},
        {"Ss", &c.ss},
    }};
    for (const auto& [name, value] : parameterised) {
        if (TakesText(*value)) {
            // Drops the capabilities, the keys and any earlier error, so the message must be set
            // after it. This also empties the strings that value points into, while name is a
            // literal and stays usable.
            info = Terminfo{};
            info.error = "the terminfo entry of \"" + shown + "\" is damaged: its \"" + name +
                         "\" takes text where the terminal needs numbers";
            break;
        }
    }
    return info;
}

}  // namespace mistero
