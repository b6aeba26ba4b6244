// SDL2 loaded at run time, the first time the game calls one of its functions, so that a game
// that never opens its window nor an audio device never maps SDL2 and the libraries under it.
#pragma once

#include <string>

#include "platform/loader/sdl_functions.h"

namespace mistero {

// SDL2's soname: the one library the game loads this way, found as the system finds the
// libraries a program links.
inline constexpr const char* SdlSoname = "libSDL2-2.0.so.0";

// A library's SDL2 functions, all of them or none.
struct SdlLibrary {
// A type and a parameter list, which parentheses would spoil.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define MISTERO_SDL_POINTER(result, name, parameters, arguments, fallback) \
    result(*name) parameters = nullptr;
    // NOLINTEND(bugprone-macro-parentheses)
    MISTERO_SDL_FUNCTIONS(MISTERO_SDL_POINTER)
#undef MISTERO_SDL_POINTER
    bool loaded = false;
    std::string error;  // why it is not loaded
};

// Loads the library and looks up every function of the list. A library that cannot be loaded
// or lacks one of them is let go again: none loaded, and the reason in error. A library loaded
// is never let go, as the threads it starts may outlive any of its users.
SdlLibrary LoadSdlLibrary(const char* soname);

// The process's SDL2, loaded by the first call that needs it, on whichever thread makes it; the
// others wait for that load. Never throws.
const SdlLibrary& Sdl();

// Why the process's SDL2 could not be loaded; SDL_GetError says the same while it is missing.
const char* SdlLoadError();

}  // namespace mistero
