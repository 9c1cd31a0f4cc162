// The main loop's order within a frame, its ends, and the profiler's frame marker.

#include "fumorant2/app/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/context.h"
#include "runtime/duration.h"

namespace fumorant2 {
namespace {

// The 1-based step count is compared against quit_after and refuse_at; calls records the order of
// step, render and show across the whole run.
struct Fake_Platform {
    std::vector<std::string> calls;
    int steps = 0;
    int quit_after = 1;      // the step sets quit in this iteration
    int refuse_at = 0;       // the step reports stop in this iteration (0: never)
    size_t temp_used_at_step = 0;
};
// The step function and the captureless render and show lambdas reach the fake through this
// pointer, which each fixture's constructor sets.
Fake_Platform* fake = nullptr;

// The count rises before either check, so when refuse_at equals quit_after the step returns false
// before quit is ever set.
bool fake_step(tessel_sdl::Platform_State* state) {
    fake->steps += 1;
    // Read at entry, before this frame's render, so it shows what earlier frames left in temporary
    // memory.
    fake->temp_used_at_step = runtime::temp_allocator().used();
    fake->calls.push_back("step");
    if (fake->steps == fake->refuse_at) return false;
    if (fake->steps == fake->quit_after) state->quit = true;
    return true;
}

struct Main_Loop : ::testing::Test {
    Fake_Platform platform;
    std::unique_ptr<spanprof::Profiler> profiler = std::make_unique<spanprof::Profiler>();
    tessel_sdl::Platform_State state;
    Loop_Options options;
    Main_Loop() {
        fake = &platform;
        spanprof::init_global_state(*profiler, spanprof::RECORDING);
        // Each render allocates 64 bytes of temporary memory, which TemporaryMemoryLivesOneFrame
        // expects to be gone by the next step.
        state.render_proc = [](tessel_sdl::Platform_State*, void*) {
            fake->calls.push_back("render");
            runtime::temp_allocator().alloc(64);
        };
        options.profiler = profiler.get();
        options.step = fake_step;
        options.show_window = [](tessel_sdl::Platform_State*) { fake->calls.push_back("show"); };
    }
};

TEST_F(Main_Loop, FramesInOrderAndTheWindowShownAfterTheFirst) {
    struct Case {
        bool quit_before;
        int quit_after, refuse_at;
        std::vector<std::string> calls;
    };
    // With quit set beforehand nothing runs at all; quit_after 3 gives three step and render pairs
    // with "show" only after the first render; refuse_at 2 stops right after the second step,
    // before its render.
    const Case cases[] = {
        {true, 1, 0, {}},
        {false, 1, 0, {"step", "render", "show"}},
        {false, 3, 0, {"step", "render", "show", "step", "render", "step", "render"}},
        {false, 5, 1, {"step"}},
        {false, 5, 2, {"step", "render", "show", "step"}},
    };
    for (const Case& c : cases) {
        // Resets the count and calls and puts quit_after back to 1; quit is set per case since the
        // previous run left it true.
        platform = {};
        platform.quit_after = c.quit_after;
        platform.refuse_at = c.refuse_at;
        state.quit = c.quit_before;
        run_main_loop(&state, options);
        EXPECT_EQ(platform.calls, c.calls) << c.quit_after << " " << c.refuse_at;
    }
}

TEST_F(Main_Loop, TemporaryMemoryLivesOneFrame) {
    platform.quit_after = 3;
    run_main_loop(&state, options);
    // The last write came from the third step, after two renders had each taken 64 bytes, so 0
    // means the loop emptied temporary memory between frames.
    EXPECT_EQ(platform.temp_used_at_step, 0u);
    EXPECT_EQ(runtime::temp_allocator().used(), 0u);
}

TEST_F(Main_Loop, EachFrameMarkerIsFoldedByTheNextIteration) {
    platform.quit_after = 4;
    run_main_loop(&state, options);
    // Three markers reached a fold; the fourth waits in the active half.
    EXPECT_EQ(profiler->write_index, 3);
    EXPECT_GT(profiler->frames[0].duration, 0);
}

TEST_F(Main_Loop, TheDebugSleepFollowsEveryFrame) {
    platform.quit_after = 3;
    options.debug_sleep = 0.02;
    const int64_t start = runtime::tick_ns();
    run_main_loop(&state, options);
    // Three frames each followed by 0.02 s of sleep take at least 60 ms, 60,000,000 ns.
    EXPECT_GE(runtime::tick_ns() - start, 60'000'000);
}

}  // namespace
}  // namespace fumorant2
