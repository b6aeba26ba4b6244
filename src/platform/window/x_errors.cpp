// The handler of the X library's errors that sets aside a message to a window that is gone.
// In a file of its own: the X headers define names (KeyPress, None) that the rest of the game
// uses.
#include "platform/window/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>

namespace mistero {
namespace {

std::atomic<XErrorHandler> previous{nullptr};

int SetAsideGoneWindow(Display* display, XErrorEvent* error) {
    // The message had no one left to read it.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    const XErrorHandler next = previous.load();
    return next != nullptr ? next(display, error) : 0;
}

}  // namespace

void SetAsideMessagesToGoneWindows() {
    // The same library SDL's driver loads by this name; kept loaded, since it keeps the handler.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr) return;  // no X library: SDL's X11 driver cannot start either
    using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
    const auto set = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
    if (set == nullptr) return;
    const XErrorHandler before = set(SetAsideGoneWindow);
    // Called again, the handler there was is this one: keep the first one's.
    if (before != SetAsideGoneWindow) previous.store(before);
}

}  // namespace mistero
