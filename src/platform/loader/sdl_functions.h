// Every SDL2 function the game calls, as one list: its result, its name, its parameters, the
// arguments passing them on, and what it gives while SDL2 could not be loaded.
//
// Each entry becomes a function of that name that calls SDL2's own (sdl_calls.cpp), so a call
// to a function missing here fails to link: add it here, with its declaration from SDL's header
// (the compiler checks the two agree). The fallbacks make an SDL that is missing or broken look
// like one without a device: its subsystems fail to start, with the reason in SDL_GetError, and
// everything else does nothing.
#pragma once

#include <SDL.h>

// SDL_syswm.h brings the display's own headers (X11's define None and KeyPress): only the
// files that define or look up the calls include it.
struct SDL_SysWMinfo;

// clang-format off
#define MISTERO_SDL_FUNCTIONS(X)                                                                 \
    X(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)                                      \
    X(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )                                       \
    X(const char*, SDL_GetError, (void), (), mistero::SdlLoadError())                           \
    X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)   \
    X(const char*, SDL_GetHint, (const char* name), (name), nullptr)                            \
    X(void, SDL_LogSetOutputFunction, (SDL_LogOutputFunction callback, void* userdata),         \
      (callback, userdata), )                                                                   \
    /* audio */                                                                                 \
    X(SDL_AudioDeviceID, SDL_OpenAudioDevice, (const char* device, int iscapture,               \
      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes),              \
      (device, iscapture, desired, obtained, allowed_changes), 0)                               \
    X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), )     \
    X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )                             \
    X(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)                              \
    /* video: the display and the window */                                                     \
    X(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)                              \
    X(int, SDL_GetNumVideoDisplays, (void), (), -1)                                             \
    X(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)  \
    X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect),                      \
      (displayIndex, rect), -1)                                                                 \
    X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h,            \
      Uint32 flags), (title, x, y, w, h, flags), nullptr)                                       \
    X(void, SDL_DestroyWindow, (SDL_Window* window), (window), )                                \
    X(void, SDL_ShowWindow, (SDL_Window* window), (window), )                                   \
    X(void, SDL_SetWindowTitle, (SDL_Window* window, const char* title), (window, title), )     \
    X(void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h), )            \
    X(void, SDL_SetWindowMinimumSize, (SDL_Window* window, int min_w, int min_h),               \
      (window, min_w, min_h), )                                                                 \
    X(void, SDL_SetWindowPosition, (SDL_Window* window, int x, int y), (window, x, y), )        \
    X(void, SDL_SetWindowMaximumSize, (SDL_Window* window, int max_w, int max_h),               \
      (window, max_w, max_h), )                                                                 \
    X(void, SDL_GetWindowSize, (SDL_Window* window, int* w, int* h), (window, w, h), )          \
    X(void, SDL_GetWindowPosition, (SDL_Window* window, int* x, int* y), (window, x, y), )      \
    X(int, SDL_SetWindowFullscreen, (SDL_Window* window, Uint32 flags), (window, flags), -1)    \
    X(int, SDL_GetWindowBordersSize, (SDL_Window* window, int* top, int* left, int* bottom,     \
      int* right), (window, top, left, bottom, right), -1)                                      \
    X(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window* window, SDL_SysWMinfo* info),                 \
      (window, info), SDL_FALSE)                                                                \
    X(int, SDL_ShowCursor, (int toggle), (toggle), -1)                                          \
    /* video: drawing */                                                                        \
    X(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* window, int index, Uint32 flags),         \
      (window, index, flags), nullptr)                                                          \
    X(void, SDL_DestroyRenderer, (SDL_Renderer* renderer), (renderer), )                        \
    X(int, SDL_GetRendererOutputSize, (SDL_Renderer* renderer, int* w, int* h),                 \
      (renderer, w, h), -1)                                                                     \
    X(int, SDL_SetRenderDrawColor, (SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b,          \
      Uint8 a), (renderer, r, g, b, a), -1)                                                     \
    X(int, SDL_SetRenderTarget, (SDL_Renderer* renderer, SDL_Texture* texture),                 \
      (renderer, texture), -1)                                                                  \
    X(int, SDL_RenderClear, (SDL_Renderer* renderer), (renderer), -1)                           \
    X(int, SDL_RenderCopy, (SDL_Renderer* renderer, SDL_Texture* texture,                       \
      const SDL_Rect* srcrect, const SDL_Rect* dstrect), (renderer, texture, srcrect, dstrect), \
      -1)                                                                                       \
    X(void, SDL_RenderPresent, (SDL_Renderer* renderer), (renderer), )                          \
    X(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* renderer, Uint32 format, int access,      \
      int w, int h), (renderer, format, access, w, h), nullptr)                                 \
    X(void, SDL_DestroyTexture, (SDL_Texture* texture), (texture), )                            \
    X(int, SDL_UpdateTexture, (SDL_Texture* texture, const SDL_Rect* rect, const void* pixels,  \
      int pitch), (texture, rect, pixels, pitch), -1)                                           \
    X(int, SDL_SetTextureScaleMode, (SDL_Texture* texture, SDL_ScaleMode scaleMode),            \
      (texture, scaleMode), -1)                                                                 \
    X(int, SDL_SetTextureBlendMode, (SDL_Texture* texture, SDL_BlendMode blendMode),            \
      (texture, blendMode), -1)                                                                 \
    X(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window* window), (window), nullptr)              \
    X(int, SDL_UpdateWindowSurfaceRects, (SDL_Window* window, const SDL_Rect* rects,            \
      int numrects), (window, rects, numrects), -1)                                             \
    X(SDL_PixelFormat*, SDL_AllocFormat, (Uint32 pixel_format), (pixel_format), nullptr)        \
    X(void, SDL_FreeFormat, (SDL_PixelFormat* format), (format), )                              \
    X(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b),           \
      (format, r, g, b), 0)                                                                     \
    /* what the window's tests draw with: SDL's software renderer on a surface */               \
    X(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height,       \
      int depth, Uint32 format), (flags, width, height, depth, format), nullptr)                \
    X(void, SDL_FreeSurface, (SDL_Surface* surface), (surface), )                               \
    X(SDL_Renderer*, SDL_CreateSoftwareRenderer, (SDL_Surface* surface), (surface), nullptr)    \
    /* events and keys */                                                                       \
    X(void, SDL_PumpEvents, (void), (), )                                                       \
    X(int, SDL_PollEvent, (SDL_Event* event), (event), 0)                                       \
    X(int, SDL_WaitEventTimeout, (SDL_Event* event, int timeout), (event, timeout), 0)          \
    X(int, SDL_PushEvent, (SDL_Event* event), (event), -1)                                      \
    X(void, SDL_FlushEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), )            \
    X(Uint8, SDL_EventState, (Uint32 type, int state), (type, state), 0)                        \
    X(Uint32, SDL_RegisterEvents, (int numevents), (numevents), static_cast<Uint32>(-1))        \
    X(void, SDL_StartTextInput, (void), (), )
// clang-format on
