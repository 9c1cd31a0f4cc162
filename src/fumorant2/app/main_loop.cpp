#include "fumorant2/app/main_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "runtime/context.h"
#include "runtime/duration.h"
#include "tessel/sdl/step.h"

namespace fumorant2 {

namespace {

void show_sdl_window(tessel_sdl::Platform_State* state) { SDL_ShowWindow(state->window); }

// Whole milliseconds on the monotonic clock, so a change of the wall clock cannot stretch it.
// The value comes from the configuration file, so a huge one must not overflow the
// conversion.
void debug_sleep(double seconds) {
    if (!(seconds > 0)) return;
    const int64_t ms = int64_t(std::min(seconds * 1e9, 9.0e18)) / 1'000'000;
    if (ms <= 0) return;
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

}  // namespace

void run_main_loop(tessel_sdl::Platform_State* state, const Loop_Options& options) {
    auto* step = options.step != nullptr ? options.step : tessel_sdl::step;
    auto* show_window = options.show_window != nullptr ? options.show_window : show_sdl_window;
    spanprof::Profiler& profiler = *options.profiler;
    bool shown = false;
    while (!state->quit) {
        const int64_t frame_start = runtime::tick_ns();
        if (!step(state)) return;
        if (state->render_proc != nullptr) state->render_proc(state, state->user_data);
        spanprof::fold_frame(profiler);
        const int64_t frame_end = runtime::tick_ns();
        // It lands in the half that the next iteration's fold reads.
        if (spanprof::Event* marker = spanprof::push_event(profiler, spanprof::Event_Kind::Frame_Marker, "Frame Marker"))
            marker->value = spanprof::Duration{frame_end - frame_start};
        spanprof::resolve_gpu_timings(profiler, *options.gpu_queries);
        debug_sleep(options.debug_sleep);
        if (!shown) {
            show_window(state);
            shown = true;
        }
        runtime::temp_allocator().free_all();
    }
}

}  // namespace fumorant2
