// Damaged and hostile terminfo entries: a parameterised string that formats text would have
// terminfo read the game's numbers as addresses, so such an entry is refused before any use;
// every other mutation of a good entry must expand safely (the sanitizer build checks the
// memory).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/terminal_caps.h"
#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

// One capability string and the answer TakesText must give for it: takesText is true where a
// conversion would make terminfo treat a parameter as the address of a string.
struct TextCase {
    const char* what;
    std::string_view capability;
    bool takesText;
};

// Looking for the letters s and l is not enough. An s may also be a quoted constant, a variable's
// name after %P or %g, or plain text after %%, while flags, a width or a precision may stand
// between % and a real s. The last two strings end inside a conversion, where the scan must stop.
const TextCase TextCases[] = {
    {"Numbers", "\x1b[%i%p1%d;%p2%dH", false},
    {"Conditional", "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m", false},
    {"PlainText", "\x1b[H", false},
    {"Text", "\x1b[%p1%s", true},
    {"TextWithWidth", "%p1%10s", true},
    {"TextWithFlags", "%p1%:-5s", true},
    {"TextWithPrecision", "%p2%-3.2s", true},
    {"Length", "%p1%l%d", true},
    {"CharacterConstantS", "%'s'%c", false},
    {"VariableNamedS", "%p1%Ps%gs%d", false},
    {"NumberConstant", "%{115}%c", false},
    {"EscapedPercent", "100%%s", false},
    {"LonePercentAtEnd", "abc%", false},
    {"TruncatedConversion", "%p1%:-", false},
};

class CapabilityText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CapabilityText, IsFoundWhereverTerminfoWouldFormatText) {
    EXPECT_EQ(TakesText(GetParam().capability), GetParam().takesText);
}

INSTANTIATE_TEST_SUITE_P(Capabilities, CapabilityText, ::testing::ValuesIn(TextCases),
                         testing::CaseName());

// A good entry's strings, each mutated in turn by a seeded generator.
struct Capability {
    // The value holds the raw bytes, with a real ESC; SourceForm escapes them when the entry is
    // written out.
    std::string name, value;
};

// The order matters to the mutation test, which picks its victim by index and passes over the
// first element.
std::vector<Capability> GoodEntry() {
    return {
        {"clear", "\x1b[H\x1b[2J"},
        {"cup", "\x1b[%i%p1%d;%p2%dH"},
        {"el", "\x1b[K"},
        {"hpa", "\x1b[%i%p1%dG"},
        {"vpa", "\x1b[%i%p1%dd"},
        {"cuf", "\x1b[%p1%dC"},
        {"cub", "\x1b[%p1%dD"},
        {"cud", "\x1b[%p1%dB"},
        {"cuu", "\x1b[%p1%dA"},
        {"dch", "\x1b[%p1%dP"},
        {"ich", "\x1b[%p1%d@"},
        {"ech", "\x1b[%p1%dX"},
        {"setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m"},
        {"setab", "\x1b[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m"},
        {"sgr0", "\x1b[m"},
    };
}

// Pieces a corrupt or hostile entry may hold: text conversions, unknown parameters, unclosed
// conditionals and constants, a stack pushed far past its depth or popped empty.
constexpr std::string_view Pieces[] = {
    "%s",      "%l",
    "%p1%s",   "%p2%l",
    "%p1%10s", "%:-3s",
    "%p9%d",   "%p0%d",
    "%",       "%{",
    "%{9",     "%'",
    "%'x",     "%?",
    "%?%p1%t", "%;",
    "%e",      "%c",
    "%P",      "%g",
    "%i",      "%d%d",
    "%+%-",    "%/",
    "%m",      "%x%o",
    "%A%O",    "%!%~",
    "%>",      "%p1%c",
    "%{0}%/",  "%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%p1%d",
};

// The seed is taken by reference, so each call carries on the number sequence of the one before.
// The shift drops the low bits, which repeat after short periods in a generator of this kind.
std::string Mutated(std::string value, std::uint32_t& seed) {
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525U + 1013904223U;
        return (seed >> 8) % bound;
    };
    const int changes = 1 + static_cast<int>(next(3));
    for (int n = 0; n < changes; ++n) {
        // The position runs from 0 to the size inclusive, so an insertion can also append. The
        // added one keeps the bound above zero when an earlier change has emptied the string.
        const std::size_t at = next(static_cast<std::uint32_t>(value.size() + 1));
        switch (next(4)) {
            case 0:
            case 1:
                value.insert(at, Pieces[next(std::size(Pieces))]);
                break;
            case 2:
                // Takes out one to three bytes, fewer if the end comes first. At the very end
                // nothing is erased, so a change may leave the string as it was.
                if (at < value.size()) value.erase(at, 1 + next(3));
                break;
            default:
                // Cuts the tail, often in the middle of a conversion; position 0 leaves an empty
                // string.
                value.resize(at);
                break;
        }
    }
    return value;
}

// A string as terminfo's source writes it: every byte escaped that could end or bend it.
std::string SourceForm(std::string_view value) {
    std::string out;
    // Unsigned, so that bytes from 0x80 up compare as large values and print as three octal
    // digits.
    for (unsigned char c : value) {
        if (c == 0x1b) {
            out += "\\E";
        } else if (c == '\\' || c == ',' || c == '^' || c == ':' || c < 0x20 || c >= 0x7f) {
            // Three digits are written even for small values, so a digit that follows is not read
            // as part of the escape: a comma and then 1 become \0541.
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Points terminfo at a database of its own for the test's life.
class TerminfoFolder {
  public:
    // The process number in the path keeps test programs running at the same time out of each
    // other's folders.
    TerminfoFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("mva-terminfo-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
        // The old value is copied before setenv, which may invalidate the pointer getenv gave. An
        // empty optional means the variable was not set, which differs from set but empty.
        if (const char* old = std::getenv("TERMINFO")) old_ = old;
        setenv("TERMINFO", path_.c_str(), 1);
    }
    ~TerminfoFolder() {
        if (old_) {
            setenv("TERMINFO", old_->c_str(), 1);
        } else {
            unsetenv("TERMINFO");
        }
        std::filesystem::remove_all(path_);
    }
    // A copy's destructor would delete the folder and reset TERMINFO while the first object still
    // needs both.
    TerminfoFolder(const TerminfoFolder&) = delete;
    TerminfoFolder& operator=(const TerminfoFolder&) = delete;

    // Compiles the source into the folder; tic leaves out the entries it cannot read.
    void Compile(const std::string& source) const {
        const auto file = path_ / "entries.src";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // tic reads it.
        std::ofstream(file) << source;
        const std::string command =
            "tic -o '" + path_.string() + "' '" + file.string() + "' >/dev/null 2>&1";
        // Only a failure to start the command counts. An exit status from tic is accepted, since
        // damaged entries may well make it complain.
        ASSERT_NE(std::system(command.c_str()), -1);
    }

  private:
    std::filesystem::path path_;
    std::optional<std::string> old_;
};

// Looks the entry up through TERMINFO, so a test with its own entries must keep its TerminfoFolder
// alive across the call.
Terminfo Read(const std::string& term) {
    const int fd = open("/dev/null", O_WRONLY);
    Terminfo info = ReadTerminfo(term, fd);
    close(fd);
    return info;
}

TEST(HostileTerminfo, TextParametersAreRefusedWithOneMessage) {
    TerminfoFolder folder;
    std::string source = "mva-good|good,\n";
    for (const auto& cap : GoodEntry())
        source += "\t" + cap.name + "=" + SourceForm(cap.value) + ",\n";
    for (std::string_view cap : {"cup", "setaf", "ech"}) {
        source += "mva-text-" + std::string(cap) + "|text in " + std::string(cap) + ",\n";
        for (const auto& good : GoodEntry()) {
            // Just the named capability is spoilt and the others stay good, so the message has a
            // single culprit to name.
            const std::string value = good.name == cap ? "\x1b[%p1%s" : good.value;
            source += "\t" + good.name + "=" + SourceForm(value) + ",\n";
        }
    }
    folder.Compile(source);

    // The control: the same strings unspoilt are accepted, so the refusals below come from the
    // text conversion and not from the way the source is written.
    EXPECT_EQ(Read("mva-good").error, "");
    for (std::string_view cap : {"cup", "setaf", "ech"}) {
        const Terminfo info = Read("mva-text-" + std::string(cap));
        EXPECT_EQ(info.error, "the terminfo entry of \"mva-text-" + std::string(cap) +
                                  "\" is damaged: its \"" + std::string(cap) +
                                  "\" takes text where the terminal needs numbers");
        EXPECT_EQ(info.caps.cup, "") << "nothing of a refused entry is kept";
    }
}

TEST(HostileTerminfo, AHugeTerminalTypeIsQuotedCut) {
    const Terminfo info = Read(std::string(100000, 'x'));
    // The quoted part takes 205 characters, 200 of the name with three dots and two quotes, which
    // leaves at most 94 for the rest of the message.
    EXPECT_LT(info.error.size(), 300U);
    EXPECT_NE(info.error.find('"' + std::string(200, 'x') + "...\""), std::string::npos)
        << info.error;
}

// Three hundred mutated entries: each is refused or expands every string without fault.
TEST(HostileTerminfo, MutatedEntriesAreRefusedOrExpandSafely) {
    constexpr int Entries = 300;
    TerminfoFolder folder;
    std::string source;
    std::vector<std::vector<Capability>> entries;
    // A fixed seed gives the same mutations in every run, so a failing entry number can be
    // reproduced.
    std::uint32_t seed = 20261225U;
    for (int e = 0; e < Entries; ++e) {
        std::vector<Capability> caps = GoodEntry();
        // With 15 capabilities the index runs from 1 to 14: entry 0 changes cup, entry 13 sgr0 and
        // entry 14 cup again, while clear stays whole.
        auto& victim = caps[1 + e % (caps.size() - 1)];
        victim.value = Mutated(victim.value, seed);
        source += "mva-fuzz-" + std::to_string(e) + "|mutated entry " + std::to_string(e) + ",\n";
        for (const auto& cap : caps)
            source += "\t" + cap.name + "=" + SourceForm(cap.value) + ",\n";
        entries.push_back(std::move(caps));
    }
    folder.Compile(source);

    int refused = 0, used = 0;
    for (int e = 0; e < Entries; ++e) {
        const Terminfo info = Read("mva-fuzz-" + std::to_string(e));
        // Any error counts as a refusal, including that of an entry tic left out of the database.
        if (!info.error.empty()) {
            ++refused;
            continue;
        }
        ++used;
        const TerminalCaps& c = info.caps;
        for (const std::string* cap : {&c.cup, &c.hpa, &c.vpa, &c.cuf, &c.cub, &c.cud, &c.cuu,
                                       &c.dch, &c.ich, &c.ech, &c.setaf, &c.setab}) {
            EXPECT_FALSE(TakesText(*cap)) << "entry " << e;
            const ParamCap param(*cap);
            std::string out;
            // The values fall on both sides of the colour strings' test against 8: an unchanged
            // setaf takes its first branch for 1 and its second for 15, giving 97.
            for (int p : {0, 1, 15, 79, 1000}) param.AppendTo(out, p, 24);
            // The length computed without the text must match a real expansion, even for mutated
            // strings. An unchanged cup gives 6 for both, as %i turns 7 and 3 into 8 and 4.
            EXPECT_EQ(param.Length(7, 3), Expand(*cap, 7, 3).size()) << "entry " << e;
        }
    }
    // The table must try both ways: entries refused and entries taken.
    EXPECT_GT(refused, 30);
    EXPECT_GT(used, 30);
}

}  // namespace
}  // namespace mistero
