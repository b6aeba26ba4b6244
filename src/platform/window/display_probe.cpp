// The X server's extensions, through the X library that SDL has loaded already. In a file of
// its own: the X headers define names (KeyPress, None) that the rest of the game uses.
#include "platform/window/display_probe.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace mistero {

bool XServerDrawsInSoftware(SDL_Window* window) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    // Only the library SDL loaded: the game links no X library of its own.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (x11 == nullptr) return false;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    bool software = false;
    if (query != nullptr) {
        int opcode = 0, event = 0, error = 0;
        Display* display = info.info.x11.display;
        software = query(display, "DRI3", &opcode, &event, &error) == 0 &&
                   query(display, "DRI2", &opcode, &event, &error) == 0;
    }
    dlclose(x11);
    return software;
}

}  // namespace mistero
