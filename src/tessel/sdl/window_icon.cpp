/*
 * Sets the SDL window's icon from the built-in app_icon.png. The image is decoded through the
 * renderer, converted into a tightly packed RGBA image, and wrapped in an SDL surface that borrows
 * those pixels. Each failure returns false before the window is touched.
 */
#include "tessel/sdl/window_icon.h"

#include <SDL2/SDL.h>

#include "tessel/builtin_icons.h"
#include "tessel/context.h"
#include "tessel/icon_atlas.h"
#include "tessel/renderer/image.h"

namespace tessel_sdl {

bool set_window_icon(Platform_State* state) {
    using tessel_renderer::Channel_Kind;
    if (state->window == nullptr) return false;
    tessel_renderer::Image decoded =
        tessel_renderer::decode_image_file(&state->ctx->renderer, tessel::find_builtin_image("app_icon.png"));
    // A channel kind of NONE marks a failed decode.
    if (decoded.channels == Channel_Kind::NONE) return false;
    tessel_renderer::Image rgba = tessel_renderer::create_image_blank(decoded.width, decoded.height, Channel_Kind::RGBA);
    // The stride of width * 4 matches the blank RGBA image, so rows are packed with no padding.
    if (!tessel::pixels_to_rgba(decoded, rgba.data.data(), size_t(decoded.width) * 4)) return false;
    // Red in the lowest byte, alpha in the highest: the bytes as they lie in memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(rgba.data.data(), rgba.width, rgba.height, 32, rgba.width * 4,
                                                    0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0xff000000u);
    if (surface == nullptr) return false;
    SDL_SetWindowIcon(state->window, surface);
    // The surface only borrows rgba's pixels, so it is freed here, before rgba is destroyed at
    // return.
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace tessel_sdl
