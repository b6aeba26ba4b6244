// On the X server that DISPLAY names, through the connection of SDL's video as the game
// starts it: sends a message to a window that is gone, which must be set aside, then maps
// that window, which must still end the program through the X library's own handler. Prints
// a line after each step it lived through.
#include "platform/window/x_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

int main() {
    mistero::SetAsideMessagesToGoneWindows();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* shown = SDL_CreateWindow("x errors", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (shown == nullptr || SDL_GetWindowWMInfo(shown, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "no X11 window: %s\n", SDL_GetError());
        return 2;
    }
    Display* display = info.info.x11.display;
    const Window gone =
        XCreateSimpleWindow(display, XDefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = gone;
    message.xclient.format = 32;
    XSendEvent(display, gone, False, NoEventMask, &message);
    XSync(display, False);
    std::puts("message set aside");
    std::fflush(stdout);
    XMapWindow(display, gone);
    XSync(display, False);
    std::puts("mapping went on");
    return 0;
}
