#include "fumorant2/app/display_hash.h"

#include <SDL2/SDL.h>

namespace fumorant2 {

std::vector<Display_Size> sdl_display_sizes(void*) {
    std::vector<Display_Size> sizes;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        // A display whose mode cannot be read still counts, as 0 x 0, so the count shows.
        if (SDL_GetCurrentDisplayMode(i, &mode) != 0) mode = {};
        sizes.push_back({mode.w, mode.h});
    }
    return sizes;
}

uint32_t display_config_hash() {
    Display_Facts facts = no_display_facts;
    facts.display_sizes = sdl_display_sizes;
    return display_config_hash(facts);
}

}  // namespace fumorant2
