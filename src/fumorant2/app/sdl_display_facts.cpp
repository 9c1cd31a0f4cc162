/*
 * Builds SDL's Display_Facts table: a name, the DPI reader, the display sizes, the
 * window-placement reader and the platform state as the user pointer.
 */
#include "fumorant2/app/sdl_display_facts.h"

#include <SDL2/SDL.h>

#include "fumorant2/app/display_hash.h"

namespace fumorant2 {

namespace {

std::optional<double> horizontal_dpi(void*) {
    float hdpi = 0;
    // Reads only display 0; an SDL failure gives no value.
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) != 0) return std::nullopt;
    return double(hdpi);
}

std::optional<Window_Placement> window_placement(void* user) {
    auto* state = static_cast<tessel_sdl::Platform_State*>(user);
    if (state == nullptr || state->window == nullptr) return std::nullopt;
    const Uint32 flags = SDL_GetWindowFlags(state->window);
    Window_Placement p;
    p.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    // The maximized flag is read first, then a maximized or minimized window is restored, so the
    // position and size read are those of the restored window.
    if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) SDL_RestoreWindow(state->window);
    SDL_GetWindowPosition(state->window, &p.x, &p.y);
    SDL_GetWindowSize(state->window, &p.width, &p.height);
    return p;
}

}  // namespace

Display_Facts sdl_display_facts(tessel_sdl::Platform_State* state) {
    return {"sdl", horizontal_dpi, sdl_display_sizes, window_placement, state};
}

}  // namespace fumorant2
