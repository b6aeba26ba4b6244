// The window's platform on SDL's dummy video driver, fed SDL events as a desktop sends them:
// each press one key, the window's own keys kept from the game, the ways the game ends, and
// the last screen kept until a new key.
#include "platform/window/window_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/program_exit.h"
#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

// An SDL event of the kind a desktop sends.
SDL_Event Down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}
SDL_Event Of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e = Of(SDL_WINDOWEVENT);
    e.window.event = what;
    return e;
}
// A letter as a desktop types it: the press, then its text.
std::vector<SDL_Event> Typed(SDL_Scancode scancode, SDL_Keycode sym, const char* text,
                             Uint16 mod = KMOD_NONE) {
    return {Down(scancode, sym, mod), Text(text)};
}

void Push(const std::vector<SDL_Event>& events) {
    for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// SDL's drivers that need no display and no sound device.
class DummyDriversTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(DummyDriversTest, WindowOpensOnTheDummyDriverOnlyWhenAskedTo) {
    EXPECT_THROW(WindowPlatform({vga::ScaleMode::Aspect43, true}), StartupError);
    EXPECT_NO_THROW(WindowPlatform({vga::ScaleMode::Aspect43, false}));
}

class WindowPlatformTest : public DummyDriversTest {
  protected:
    // The keys waiting, read until none is left.
    std::vector<KeyPress> KeysWaiting() {
        std::vector<KeyPress> keys;
        while (platform.KeyWaiting()) keys.push_back(platform.ReadKey());
        return keys;
    }
    // The status of the end that a wait met.
    int EndStatus() {
        try {
            platform.SleepUntil(platform.Now() + 5000);
        } catch (const ProgramExit& exit) {
            EXPECT_FALSE(exit.keepScreen);
            return exit.status;
        }
        ADD_FAILURE() << "the game did not end";
        return -1;
    }

    WindowPlatform platform{{vga::ScaleMode::Aspect43, false}};
};

struct KeysCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<KeyPress> expected;
};

std::vector<SDL_Event> Then(std::vector<SDL_Event> a, const std::vector<SDL_Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<SDL_Event> TypedA = Typed(SDL_SCANCODE_A, SDLK_a, "a");

// clang-format off
const KeysCase KeysCases[] = {
    {"letter counted once", TypedA, {Char('a')}},
    {"shifted letter", Typed(SDL_SCANCODE_A, SDLK_a, "A", KMOD_LSHIFT), {Char('A')}},
    {"accented letter in code page 437", Typed(SDL_SCANCODE_LEFTBRACKET, 0xE8, "\xc3\xa8"),
     {Char(138)}},
    {"AltGr character", Typed(SDL_SCANCODE_SEMICOLON, 0xF2, "@", KMOD_RALT), {Char('@')}},
    {"text of an input method", {Text("\xc3\xa0" "b")}, {Char(133), Char('b')}},
    {"keypad digit with Num Lock", Typed(SDL_SCANCODE_KP_4, SDLK_KP_4, "4", KMOD_NUM),
     {Char('4')}},
    {"keypad without Num Lock", {Down(SDL_SCANCODE_KP_4, SDLK_KP_4)}, {Extended(key::Left)}},
    {"keys that type nothing",
     {Down(SDL_SCANCODE_RETURN, SDLK_RETURN), Down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
      Down(SDL_SCANCODE_TAB, SDLK_TAB), Down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
      Down(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), Down(SDL_SCANCODE_UP, SDLK_UP)},
     {Char(13), Char(8), Char(9), Char(27), Extended(15), Extended(72)}},
    {"F1", {Down(SDL_SCANCODE_F1, SDLK_F1)}, {Extended(key::F1)}},
    {"Alt H is F1, its text dropped", Typed(SDL_SCANCODE_H, SDLK_h, "h", KMOD_LALT),
     {Extended(key::F1)}},
    {"Alt letter, its text dropped", Then(Typed(SDL_SCANCODE_Q, SDLK_q, "q", KMOD_LALT), TypedA),
     {Extended(16), Char('a')}},
    {"Ctrl letter, its text dropped", Then(Typed(SDL_SCANCODE_A, SDLK_a, "a", KMOD_LCTRL), TypedA),
     {Char(1), Char('a')}},
    {"Alt digit types nothing", Then(Typed(SDL_SCANCODE_1, SDLK_1, "1", KMOD_LALT), TypedA),
     {Char('a')}},
    {"F11 is the window's", Then({Down(SDL_SCANCODE_F11, SDLK_F11)}, TypedA), {Char('a')}},
    {"Alt Enter is the window's",
     Then({Down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)}, TypedA), {Char('a')}},
    {"window events are no keys",
     Then({WindowEvent(SDL_WINDOWEVENT_EXPOSED), WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED),
           Of(SDL_RENDER_TARGETS_RESET), Of(SDL_RENDER_DEVICE_RESET)}, TypedA),
     {Char('a')}},
};

// clang-format on

class WindowKeysTest : public WindowPlatformTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(WindowKeysTest, EventsGiveThePcKeys) {
    Push(GetParam().events);
    EXPECT_EQ(KeysWaiting(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Events, WindowKeysTest, ::testing::ValuesIn(KeysCases),
                         testing::CaseName{});

// Keys typed while the game sleeps wait for it, as many as the PC's keyboard buffer held.
TEST_F(WindowPlatformTest, KeysTypedDuringASleepWaitUpToFifteen) {
    for (int i = 0; i < 20; ++i) {
        const char letter[2] = {static_cast<char>('a' + i), '\0'};
        Push(Typed(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), SDLK_a + i, letter));
    }
    const Millis before = platform.Now();
    platform.SleepUntil(before + 30);
    EXPECT_GE(platform.Now(), before + 30);
    const std::vector<KeyPress> keys = KeysWaiting();
    ASSERT_EQ(keys.size(), 15U);
    EXPECT_EQ(keys.front(), Char('a'));
    EXPECT_EQ(keys.back(), Char('o'));
}

struct EndCase {
    const char* what;
    std::vector<SDL_Event> events;
    int signal;  // sent to the process instead, when not 0
    int status;
};

// clang-format off
const EndCase EndCases[] = {
    {"Ctrl C", {Down(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)}, 0, 130},
    {"Ctrl Break", {Down(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL)}, 0, 130},
    {"window closed", {Of(SDL_QUIT)}, 0, 130},
    {"window asked to close", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, 0, 130},
    {"SIGINT", {}, SIGINT, 130},
    {"SIGTERM", {}, SIGTERM, 143},
    {"SIGHUP", {}, SIGHUP, 129},
    {"SIGQUIT", {}, SIGQUIT, 131},
};

// clang-format on

class WindowEndTest : public WindowPlatformTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WindowEndTest, EndsTheGameAtOnceWithItsStatus) {
    const EndCase& c = GetParam();
    Push(c.events);
    if (c.signal != 0) kill(getpid(), c.signal);
    EXPECT_EQ(EndStatus(), c.status);
}

INSTANTIATE_TEST_SUITE_P(Ends, WindowEndTest, ::testing::ValuesIn(EndCases), testing::CaseName{});

struct FarewellCase {
    const char* what;
    std::vector<SDL_Event> events;
};

const FarewellCase FarewellCases[] = {
    {"new key", TypedA},
    {"window closed", {Of(SDL_QUIT)}},
    {"Ctrl C", {Down(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)}},
};

class WindowFarewellTest : public WindowPlatformTest,
                           public ::testing::WithParamInterface<FarewellCase> {};

// The keys typed before the last screen showed, and a modifier alone, do not close it; a new
// key does, and so does closing the window, each with no end status of its own.
TEST_P(WindowFarewellTest, KeepsTheLastScreenUntilANewKeyOrTheClose) {
    Push(TypedA);
    // Taken before the thread starts, so that the 100 ms it sleeps lie wholly after it.
    const auto start = std::chrono::steady_clock::now();
    std::thread later([closing = GetParam().events] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Push({Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)});
        Push(closing);
    });
    EXPECT_NO_THROW(platform.Farewell(ScreenImage{}));
    later.join();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

INSTANTIATE_TEST_SUITE_P(Closings, WindowFarewellTest, ::testing::ValuesIn(FarewellCases),
                         testing::CaseName{});

TEST_F(WindowPlatformTest, SignalEndsTheFarewell) {
    kill(getpid(), SIGTERM);
    try {
        platform.Farewell(ScreenImage{});
        ADD_FAILURE() << "the farewell did not end";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 143);
    }
}

}  // namespace
}  // namespace mistero
