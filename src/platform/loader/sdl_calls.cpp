// SDL2's functions as the game's code calls them: each passes its call on to the library that
// Sdl() loads at the first of them, or gives its fallback while SDL2 is missing. The program
// links no SDL2 of its own.
#include <SDL_syswm.h>

#include "platform/loader/sdl_functions.h"
#include "platform/loader/sdl_library.h"

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)
extern "C" {
#define MISTERO_SDL_CALL(result, name, parameters, arguments, fallback) \
    result name parameters {                                            \
        const mistero::SdlLibrary& sdl = mistero::Sdl();                \
        if (!sdl.loaded) return fallback;                               \
        return sdl.name arguments;                                      \
    }
MISTERO_SDL_FUNCTIONS(MISTERO_SDL_CALL)
#undef MISTERO_SDL_CALL
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name)
