/*
 * Runs one frame. Events are processed, the first frame's resources are set up once, and the back
 * end begins with the style's background as the clear colour. Then the update callback runs, debug
 * variables are shown and cleared, and the sorted draw list goes to the back end. After drawing,
 * it sleeps in 10 ms polls while the window is minimised or idle; keep-awake is consulted
 * throughout and can hold the loop at full rate. Every failing exit sets quit, so later calls also
 * return false.
 */
#include "tessel/sdl/step.h"

#include <SDL2/SDL.h>

#include "spanprof/spanprof.h"
#include "tessel/context.h"
#include "tessel/icon_atlas.h"
#include "tessel/renderer/renderer.h"
#include "tessel/sdl/debug_variables.h"
#include "tessel/sdl/events.h"
#include "tessel/sdl/frame.h"

namespace tessel_sdl {

namespace {

constexpr Uint32 POLL_INTERVAL_MS = 10;

// Called without a null check, relying on the initialisation having set the callback.
bool keep_awake(Platform_State* state) { return state->keep_awake_proc(state, state->user_data); }

bool first_frame_setup(Platform_State* state) {
    // Cleared before trying, so a failed set-up is never retried. The textures are taken whatever
    // the result.
    state->first_frame = false;
    tessel::First_Frame_Resources resources;
    const bool ok = tessel::first_frame_setup(state->ctx, &resources);
    state->icons_texture = resources.icons_texture;
    state->shadow_texture = resources.shadow_texture;
    return ok;
}

bool begin_backend_frame(Platform_State* state) {
    tessel::Context* ctx = state->ctx;
    const tessel::Color bg = ctx->style.color(tessel::Color_Id::Background);
    // Colour bytes become floats from 0 to 1, and alpha is always opaque.
    const float clear_color[4] = {bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1.0f};
    const uint32_t dimensions[2] = {uint32_t(ctx->io.window_size[0]), uint32_t(ctx->io.window_size[1])};
    return ctx->renderer.backend->begin(ctx->renderer.ctx, clear_color, dimensions, ctx->vsync);
}

bool minimized(const Platform_State* state) {
    // A missing window counts as not minimised and, below, as focused, so a windowless state never
    // blocks on these checks.
    return state->window != nullptr && (SDL_GetWindowFlags(state->window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool focused(const Platform_State* state) {
    return state->window == nullptr || (SDL_GetWindowFlags(state->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool event_queued() {
    SDL_PumpEvents();
    // With no event array and the peek action, SDL counts the queued events without removing them.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

// Blocks while nothing happens, so an untouched window costs no frames.
void idle_throttle(Platform_State* state, bool had_input, bool pointer_moved) {
    tessel::Context* ctx = state->ctx;
    // Input, keep-awake or pointer movement restarts the idle clock.
    if (had_input || keep_awake(state) || pointer_moved) {
        state->last_activity_time = tessel::now(ctx);
        state->last_activity_frame = ctx->current_frame;
    }
    const Idle_Facts facts{ctx->current_time - state->last_activity_time,
                           ctx->current_frame - state->last_activity_frame, focused(state)};
    if (!should_wait_for_events(facts)) return;
    // A pending scroll amount also ends the wait.
    while (!event_queued() && !keep_awake(state) && ctx->io.scroll_delta == std::array<int32_t, 2>{0, 0})
        SDL_Delay(POLL_INTERVAL_MS);
    // Waking counts as activity, so the next frames draw before idling can begin again.
    state->last_activity_time = tessel::now(ctx);
    state->last_activity_frame = ctx->current_frame;
}

}  // namespace

bool should_wait_for_events(const Idle_Facts& facts) {
    // After six seconds idle it waits whatever the focus. When unfocused, 3 frames and 0.3 s wait,
    // while 2 frames and 1 s do not.
    if (facts.seconds_since_activity > IDLE_SECONDS) return true;
    return !facts.focused && facts.frames_since_activity >= UNFOCUSED_IDLE_FRAMES &&
           facts.seconds_since_activity > UNFOCUSED_IDLE_SECONDS;
}

bool step(Platform_State* state) {
    // A step called from inside the update callback ends the loop instead of nesting a frame.
    if (state->quit || state->in_update) {
        state->quit = true;
        return false;
    }
    bool had_input = process_events(state);
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "Begin Frame");
    if ((state->first_frame && !first_frame_setup(state)) || !begin_backend_frame(state)) {
        // The Begin Frame block is closed on this path too, keeping profiler blocks paired.
        spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "Begin Frame");
        state->quit = true;
        return false;
    }
    begin_frame(state);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "Begin Frame");
    tessel::Context* ctx = state->ctx;
    // Read after begin_frame and before the update, so it reflects this frame's pointer motion.
    const bool pointer_moved = ctx->io.mouse_delta != std::array<int32_t, 2>{0, 0};

    state->in_update = true;
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "Main Loop");
    if (state->update_proc != nullptr) state->update_proc(state, state->user_data);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "Main Loop");
    state->in_update = false;
    // Registered anew every frame: shown in the frame that registered them only.
    if (!ctx->debug_variables.empty()) show_debug_variables(ctx);
    ctx->debug_variables.clear();

    end_frame(state);
    tessel_renderer::Renderer& renderer = ctx->renderer;
    tessel_renderer::sort_draw_commands(renderer.draw_list.get());
    if (!renderer.backend->end(renderer.ctx, renderer.draw_list.get())) {
        state->quit = true;
        return false;
    }
    // While minimised, events keep being drained, so input arriving then still counts toward
    // activity.
    while (minimized(state) && !keep_awake(state)) {
        if (process_events(state)) had_input = true;
        SDL_Delay(POLL_INTERVAL_MS);
    }
    idle_throttle(state, had_input, pointer_moved);
    return true;
}

}  // namespace tessel_sdl
