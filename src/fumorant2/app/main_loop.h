#pragma once
// The main loop: one iteration is the platform step (input, UI, present), the render
// callback, the profiler's fold of the frame's events, its frame marker and GPU timings,
// the optional debug sleep, showing the window after the first frame, and freeing the
// frame's temporary memory.

#include "spanprof/spanprof.h"
#include "tessel/sdl/platform.h"

namespace fumorant2 {

struct Loop_Options {
    double debug_sleep = 0;  // seconds slept after every frame; 0 or less: none
    spanprof::Profiler* profiler = &spanprof::global();
    const spanprof::Gpu_Queries* gpu_queries = &spanprof::gl_queries;
    // The platform's step and window showing; tests replace them.
    bool (*step)(tessel_sdl::Platform_State* state) = nullptr;  // null: tessel_sdl::step
    void (*show_window)(tessel_sdl::Platform_State* state) = nullptr;  // null: SDL_ShowWindow
};

// Returns when the state's quit flag is set after an iteration, or at once when the step
// reports that it should stop. Nothing runs when quit is already set.
void run_main_loop(tessel_sdl::Platform_State* state, const Loop_Options& options = {});

}  // namespace fumorant2
