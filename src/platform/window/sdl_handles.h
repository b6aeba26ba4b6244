// SDL's window, renderer and texture, each owned by a handle that destroys it once.
#pragma once

#include <SDL.h>

#include <memory>

namespace mistero {

struct SdlDestroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroy>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDestroy>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDestroy>;

}  // namespace mistero
