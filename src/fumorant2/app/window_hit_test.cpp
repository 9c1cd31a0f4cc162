/*
 * Serves SDL's hit-test callback for the main window from the UI's state. Each query first feeds
 * the pointer position into tessel's input as a move. It then gathers the window size, the resize
 * border size, the maximised flag, whether any mouse button is down, and whether the title bar is
 * hovered. tessel_sdl::hit_test turns these into an area, which sdl_result maps to SDL's value.
 * install passes the platform state as callback data, so that state has to stay alive until remove
 * clears the callback.
 */
#include "fumorant2/app/window_hit_test.h"

#include <SDL2/SDL.h>

#include "tessel/context.h"
#include "tessel/sdl/mouse_rules.h"

namespace fumorant2 {

namespace {

// Values outside the listed areas fall through to the normal client area.
SDL_HitTestResult sdl_result(tessel_sdl::Hit_Area area) {
    using tessel_sdl::Hit_Area;
    switch (area) {
    case Hit_Area::Client: return SDL_HITTEST_NORMAL;
    case Hit_Area::Caption: return SDL_HITTEST_DRAGGABLE;
    case Hit_Area::Left: return SDL_HITTEST_RESIZE_LEFT;
    case Hit_Area::Right: return SDL_HITTEST_RESIZE_RIGHT;
    case Hit_Area::Top: return SDL_HITTEST_RESIZE_TOP;
    case Hit_Area::Top_Left: return SDL_HITTEST_RESIZE_TOPLEFT;
    case Hit_Area::Top_Right: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case Hit_Area::Bottom: return SDL_HITTEST_RESIZE_BOTTOM;
    case Hit_Area::Bottom_Left: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case Hit_Area::Bottom_Right: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    }
    return SDL_HITTEST_NORMAL;
}

SDL_HitTestResult hit_test(SDL_Window* window, const SDL_Point* point, void* data) {
    auto* state = static_cast<tessel_sdl::Platform_State*>(data);
    tessel::Context* ctx = state->ctx;
    // The window system asks before it delivers the press: the pointer is here now.
    tessel_sdl::apply_mouse_event(ctx->io, {tessel_sdl::Mouse_Event_Kind::Move, {point->x, point->y}},
                                  ctx->current_time, ctx->style.scale);
    tessel_sdl::Hit_Test_Input in;
    in.pos = {point->x, point->y};
    SDL_GetWindowSize(window, &in.window_size[0], &in.window_size[1]);
    // The resize border's width comes from the UI style, so it follows the style's scale.
    in.resize_size = ctx->style.size(tessel::Size_Id::Window_Resize_Size);
    in.maximized = state->maximized;
    in.any_button_down = !ctx->io.mouse_down.empty();
    in.title_bar_hovered = state->title_bar_hovered;
    return sdl_result(tessel_sdl::hit_test(in));
}

}  // namespace

bool install_window_hit_test(tessel_sdl::Platform_State* state) {
    // SDL_SetWindowHitTest returns 0 on success and -1 when it is not supported.
    return SDL_SetWindowHitTest(state->window, hit_test, state) == 0;
}

void remove_window_hit_test(tessel_sdl::Platform_State* state) { SDL_SetWindowHitTest(state->window, nullptr, nullptr); }

}  // namespace fumorant2
