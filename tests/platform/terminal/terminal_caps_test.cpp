// The terminal's strings: the ones with parameters formatted without terminfo must come out as
// terminfo expands them, and old entries' delays must not reach the screen.
#include "platform/terminal/terminal_caps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "console/screen_image.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal_output.h"
#include "terminfo_fixture.h"

namespace mistero {
namespace {

// Every parameter pair up to a large terminal's size, against terminfo's own expansion.
void ExpectExpandsAsTerminfo(const std::string& capability, bool plain, const std::string& what) {
    const ParamCap cap(capability);
    EXPECT_EQ(cap.Plain(), plain) << what;
    std::string mine;
    for (int p1 = 0; p1 < 300; ++p1) {
        for (int p2 = 0; p2 < 300; ++p2) {
            const std::string want = Expand(capability, p1, p2);
            mine.clear();
            cap.AppendTo(mine, p1, p2);
            ASSERT_EQ(mine, want) << what << " with " << p1 << "," << p2;
            ASSERT_EQ(cap.Length(p1, p2), want.size()) << what << " with " << p1 << "," << p2;
        }
    }
}

TEST(ParamCap, ExpandsEveryPositionAsTerminfoDoes) {
    struct Case {
        const char* term;
        bool plainCup;  // the cursor addressing is text and decimal numbers
    };
    const Case terms[] = {
        {"xterm-256color", true},  // the usual
        {"linux", true},           // eight colours
        {"vt100", true},           // a delay after the numbers
        {"cons25", true},          // hpa ends in a backquote
        {"vt52", false},           // positions sent as characters, not numbers
    };
    for (const Case& t : terms) {
        const TerminalCaps caps = CapsOf(t.term);
        const std::string term = t.term;
        ExpectExpandsAsTerminfo(caps.cup, t.plainCup, term + " cup");
        const std::pair<const char*, const std::string*> single[] = {
            {"hpa", &caps.hpa}, {"cuf", &caps.cuf}, {"cub", &caps.cub},
            {"vpa", &caps.vpa}, {"cud", &caps.cud}, {"cuu", &caps.cuu},
            {"dch", &caps.dch}, {"ich", &caps.ich}, {"ech", &caps.ech},
        };
        for (const auto& [name, capability] : single) {
            ExpectExpandsAsTerminfo(*capability, true, term + " " + name);
        }
        if (HasFatalFailure()) return;
    }
}

TEST(ParamCap, FallsBackToTerminfoForOtherForms) {
    const std::pair<const char*, bool> forms[] = {
        {"\x1b[%p2%d;%p1%dR", true},             // the column first
        {"\x1b=%p1%' '%+%c%p2%' '%+%c", false},  // characters
        {"\x1b[%i%p1%02d;%p2%03dH", false},      // zero-filled
        {"\x1b[%p1%{2}%*%dX", false},            // arithmetic
        {"\x1b[K", true},                        // no parameter at all
    };
    for (const auto& [form, plain] : forms) {
        ExpectExpandsAsTerminfo(form, plain, form);
        if (HasFatalFailure()) return;
    }
}

// vt100's entry asks for delays ("$<5>") that tputs would wait out; sent as they are, they
// would show on the screen as text.
TEST(TerminalCapsPadding, NeverReachesTheTerminal) {
    const TerminalCaps vt100 = CapsOf("vt100");
    for (const std::string* s :
         {&vt100.clear, &vt100.sgr0, &vt100.bold, &vt100.rev, &vt100.cuf1, &vt100.el, &vt100.ed}) {
        EXPECT_EQ(s->find("$<"), std::string::npos) << *s;
    }
    EXPECT_EQ(Expand(vt100.cup, 4, 9), "\x1b[5;10H");
    TerminalOutput output(vt100, Charset::Utf8);
    ScreenImage screen;
    screen.At(3, 2) = {'A', 0x0F};
    screen.At(50, 20) = {'B', 0x70};
    const std::string bytes = output.Enter() + output.Frame(screen) + output.Leave();
    EXPECT_EQ(bytes.find("$<"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace mistero
