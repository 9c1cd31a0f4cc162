// The main window's placement and maximizing through SDL, for the frame update.

#include <SDL2/SDL.h>

#include "fumorant2/app/app.h"
#include "fumorant2/app/display_hash.h"

namespace fumorant2 {

uint32_t sdl_display_config(App&) { return display_config_hash(); }

void sdl_place_window(App& app, int32_t x, int32_t y, int32_t width, int32_t height) {
    SDL_Window* window = app.platform_state->window;
    SDL_SetWindowPosition(window, x, y);
    SDL_SetWindowSize(window, width, height);
    // The toolkit learns the new size from the event, as after a resize by the user.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_RESIZED;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

void sdl_maximize_window(App& app) { SDL_MaximizeWindow(app.platform_state->window); }

}  // namespace fumorant2
