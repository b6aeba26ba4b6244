// Loading SDL2 at run time: all of its functions or none, and the reason when none, so that a
// missing or broken SDL2 leaves a game without sound, or a window that says why it cannot open.
#include "platform/loader/sdl_library.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace mistero {
namespace {

using mistero::testing::PrintTo;

struct LoadCase {
    const char* what;
    const char* soname;
    bool loaded;
    const char* error;  // a part of the reason given
};

class SdlLibraryTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SdlLibraryTest, LoadsEveryFunctionOrNone) {
    const LoadCase& c = GetParam();
    const SdlLibrary library = LoadSdlLibrary(c.soname);
    EXPECT_EQ(library.loaded, c.loaded);
    EXPECT_NE(library.error.find(c.error), std::string::npos) << library.error;
    // Every pointer set when loaded, none otherwise: no call can reach half a library.
    const bool set = library.SDL_InitSubSystem != nullptr &&
                     library.SDL_StartTextInput != nullptr &&
                     library.SDL_OpenAudioDevice != nullptr;
    const bool unset = library.SDL_InitSubSystem == nullptr &&
                       library.SDL_StartTextInput == nullptr &&
                       library.SDL_OpenAudioDevice == nullptr;
    EXPECT_TRUE(c.loaded ? set : unset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlLibraryTest,
    ::testing::Values(LoadCase{"SDL2", SdlSoname, true, ""},
                      LoadCase{"missing", "libmistero-no-such-library.so.0", false,
                               "cannot load SDL2: libmistero-no-such-library.so.0"},
                      // A library that loads but is not SDL2 lacks its first function.
                      LoadCase{"not SDL2", "libm.so.6", false,
                               "libm.so.6 has no SDL_InitSubSystem"}),
    mistero::testing::CaseName{});

// The process's own calls go through the library loaded once: SDL's dummy video driver starts
// and stops as it would linked in.
TEST(SdlCallsTest, PassOnToTheLoadedLibrary) {
    ASSERT_TRUE(Sdl().loaded) << Sdl().error;
    ASSERT_EQ(SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"), SDL_TRUE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(SDL_GetCurrentVideoDriver(), nullptr);
}

}  // namespace
}  // namespace mistero
