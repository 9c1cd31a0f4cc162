/*
 * Binds the real SDL functions into the splash screen's call table. Every entry is the SDL
 * function itself, except the native-window query, which wraps SDL_GetWindowWMInfo.
 */
#include "fumorant2/splashscreen/splashscreen.h"

// Last: it brings the X11 headers' macros.
#include <SDL_syswm.h>

namespace splashscreen {

namespace {

bool native_window(SDL_Window* window, uint64_t* handle) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the caller's SDL version in `info` before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
    switch (info.subsystem) {
        // The X11 window id, or for Wayland the surface pointer, is widened to 64 bits.
        case SDL_SYSWM_X11: *handle = uint64_t(info.info.x11.window); break;
        case SDL_SYSWM_WAYLAND: *handle = uint64_t(uintptr_t(info.info.wl.surface)); break;
        // Any other window system still returns true, but with handle 0. `start` turns that into
        // "Unsupported WM" and gives up.
        default: *handle = 0; break;
    }
    return true;
}

}  // namespace

const Sdl_Api sdl_api = {
    .Init = SDL_Init,
    .CreateWindow = SDL_CreateWindow,
    .GetNativeWindow = native_window,
    .GetWindowSurface = SDL_GetWindowSurface,
    .CreateSoftwareRenderer = SDL_CreateSoftwareRenderer,
    .SetRenderDrawBlendMode = SDL_SetRenderDrawBlendMode,
    .GetWindowPosition = SDL_GetWindowPosition,
    .GetWindowSize = SDL_GetWindowSize,
    .CreateTexture = SDL_CreateTexture,
    .SetTextureBlendMode = SDL_SetTextureBlendMode,
    .DestroyTexture = SDL_DestroyTexture,
    .DestroyRenderer = SDL_DestroyRenderer,
    .DestroyWindow = SDL_DestroyWindow,
    .GetTicks = SDL_GetTicks,
    .Delay = SDL_Delay,
    .UpdateTexture = SDL_UpdateTexture,
    .RenderGetViewport = SDL_RenderGetViewport,
    .SetRenderDrawColor = SDL_SetRenderDrawColor,
    .RenderClear = SDL_RenderClear,
    .RenderCopy = SDL_RenderCopy,
    .QueryTexture = SDL_QueryTexture,
    .RenderFillRect = SDL_RenderFillRect,
    .ShowWindow = SDL_ShowWindow,
    .RenderPresent = SDL_RenderPresent,
    .UpdateWindowSurface = SDL_UpdateWindowSurface,
};

}  // namespace splashscreen
