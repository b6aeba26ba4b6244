// What the display offers the window's drawing, asked before the renderer is chosen.
#pragma once

#include <SDL.h>

namespace mistero {

// True when the window is on an X server that offers no direct rendering (neither DRI3 nor
// DRI2), where OpenGL can only draw in software: Xvfb, a virtual machine with no graphics
// driver. Elsewhere (a graphics driver, Wayland) false, and also when it cannot tell.
bool XServerDrawsInSoftware(SDL_Window* window);

}  // namespace mistero
