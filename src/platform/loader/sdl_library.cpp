// Loading SDL2 and looking up the functions the game calls.
#include "platform/loader/sdl_library.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string>

namespace mistero {

SdlLibrary LoadSdlLibrary(const char* soname) {
    SdlLibrary library;
    // Local: nothing loaded later binds to SDL's names through the game.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        library.error = std::string("cannot load SDL2: ") + (why != nullptr ? why : soname);
        return library;
    }
    std::string missing;
    // Each pointer gets the type of SDL's own declaration; the list's must agree with it.
#define MISTERO_SDL_LOOKUP(result, name, parameters, arguments, fallback)     \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    if (library.name == nullptr && missing.empty()) missing = #name;
    MISTERO_SDL_FUNCTIONS(MISTERO_SDL_LOOKUP)
#undef MISTERO_SDL_LOOKUP
    if (!missing.empty()) {
        dlclose(handle);
        SdlLibrary none;
        none.error = std::string("cannot load SDL2: ") + soname + " has no " + missing;
        return none;
    }
    library.loaded = true;
    return library;
}

const SdlLibrary& Sdl() {
    static const SdlLibrary library = LoadSdlLibrary(SdlSoname);
    return library;
}

const char* SdlLoadError() {
    return Sdl().error.c_str();
}

}  // namespace mistero
