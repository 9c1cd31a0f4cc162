/*
 * Tests decide_step, which turns one Simulation node's settings, the frame inputs and a Step_State
 * into the step flags and counters of a Simulation_Context. The Frames fixture keeps all four
 * alive, so each run() is one frame. A Step_Request is put in the state before the call, and the
 * tests check that the decision clears it. Cases cover the first-frame hard reset, caching and
 * blending of a loop, empty loop regions, soft resets, freezing, single steps while paused and
 * repeat.
 */
#include "fumorant2/setup/step_decision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using fs::Simulation_Looping_Mode;

// One Simulation node's settings and the records they drive, frame after frame.
struct Frames {
    nodes::Node_Simulation sim{};
    fs::Simulation_Context ctx{};
    Step_State state{};
    // At a timestep of 30, this region is steps 30 to 60.
    Step_Inputs inputs{.loop_region = {1, 2}, .playing = true};

    explicit Frames(Simulation_Looping_Mode mode) {
        sim.timestep = 30;
        sim.looping_mode = mode;
        run();  // the first frame resets hard
    }
    void run(Step_Request request = Step_Request::None) {
        state.request = request;
        decide_step(ctx, sim, inputs, state);
    }
    // Needs a setup that steps every frame; frozen or paused frames would keep this loop from
    // ending.
    void run_until(int64_t steps) {
        while (ctx.steps < steps) run();
    }
};

TEST(StepDecision, FirstFrameResetsHard) {
    Frames f(Simulation_Looping_Mode::No_Looping);
    EXPECT_TRUE(f.ctx.should_hard_reset);
    EXPECT_FALSE(f.ctx.should_step);
    EXPECT_EQ(f.ctx.steps, 0);
    EXPECT_TRUE(f.state.initialised);
    f.run();
    EXPECT_FALSE(f.ctx.should_hard_reset);
    EXPECT_EQ(f.ctx.steps, 1);
    EXPECT_DOUBLE_EQ(f.ctx.simulation_time, 1.0 / 30);
    // A zero timestep still counts the step, but time stays at 1 / 30.
    f.sim.timestep = 0;
    f.run();
    EXPECT_EQ(f.ctx.steps, 2);
    EXPECT_DOUBLE_EQ(f.ctx.simulation_time, 1.0 / 30);
    // A change of simulation mode makes the next frame reset hard.
    f.sim.simulation_mode = fs::Simulation_Mode::Colored_Smoke;
    f.run();
    EXPECT_TRUE(f.ctx.should_hard_reset);
}

TEST(StepDecision, LoopCachesThenRevertsTheFirstInterval) {
    Frames f(Simulation_Looping_Mode::Loop_Simulation);
    // The loop region of 1 to 2 times 30 gives 30 and 60.
    EXPECT_EQ(f.ctx.loop_bounds, (std::array<int64_t, 2>{30, 60}));
    f.run_until(29);
    // Step 29 is before the loop start, so nothing loops yet.
    EXPECT_FALSE(f.ctx.should_step_loop);
    f.run();
    EXPECT_EQ(f.ctx.steps, 30);
    EXPECT_TRUE(f.ctx.should_capture_loop);
    EXPECT_TRUE(f.ctx.should_reset_loop);
    // The first interval is 30 steps of 1 / 30, which is 1.0.
    EXPECT_NEAR(f.ctx.simulation_time_first_interval, 1.0, 1e-9);
    f.run_until(45);
    EXPECT_EQ(f.ctx.looped_progress_steps, 15);
    // At step 45 the loop is 15 steps in, and 15 / 30 is 0.5.
    EXPECT_FLOAT_EQ(f.ctx.looped_progress_fraction, 0.5f);
    EXPECT_FALSE(f.ctx.should_blend_loop);
    // Step 61 is past the end, so it maps back to the start: one cycle done, progress 0, absolute
    // step 30, time back at 1.0, blending on and capture off.
    f.run_until(61);
    EXPECT_EQ(f.ctx.looped_cycles_count, 1);
    EXPECT_EQ(f.ctx.looped_progress_steps, 0);
    EXPECT_EQ(f.ctx.looped_absolute_steps, 30);
    EXPECT_NEAR(f.ctx.simulation_time, 1.0, 1e-9);
    EXPECT_FALSE(f.ctx.should_capture_loop);
    EXPECT_TRUE(f.ctx.should_blend_loop);
}

TEST(StepDecision, LoopShorterThanOneStepIsNoLoop) {
    // A region of zero length (2 to 2) and a reversed region (2 to 1) both leave the run unlooped,
    // so its absolute steps stay equal to its steps.
    for (std::array<double, 2> region : {std::array<double, 2>{2, 2}, std::array<double, 2>{2, 1}}) {
        Frames f(Simulation_Looping_Mode::Loop_Simulation);
        f.inputs.loop_region = region;
        f.run_until(70);
        EXPECT_EQ(f.ctx.looped_cycles_count, 0) << region[1];
        EXPECT_EQ(f.ctx.looped_absolute_steps, 70) << region[1];
        EXPECT_EQ(f.ctx.looped_progress_fraction, 0.0f) << region[1];
        EXPECT_FALSE(f.ctx.should_step_loop || f.ctx.should_blend_loop || f.ctx.should_capture_loop) << region[1];
        f.sim.freeze_simulation = true;  // frozen without a loop: no step
        f.run();
        EXPECT_EQ(f.ctx.steps, 70) << region[1];
    }
}

// Only a loop run past its end (70 is more than 60) resets softly. Exactly at 60, or without
// looping, the reset is hard and goes back to step 0.
TEST(StepDecision, SoftResetOnlyPastTheLoopEnd) {
    struct Case {
        Simulation_Looping_Mode mode;
        int64_t steps_before;
        bool hard;
    };
    const Case cases[] = {
        {Simulation_Looping_Mode::No_Looping, 70, true},
        {Simulation_Looping_Mode::Loop_Simulation, 60, true},
        {Simulation_Looping_Mode::Loop_Simulation, 70, false},
    };
    for (const Case& c : cases) {
        Frames f(c.mode);
        f.run_until(c.steps_before);
        f.run(Step_Request::Soft_Reset);
        EXPECT_EQ(f.ctx.should_hard_reset, c.hard) << c.steps_before;
        EXPECT_FALSE(f.ctx.should_step) << c.steps_before;
        EXPECT_EQ(f.ctx.steps, c.hard ? 0 : 61) << c.steps_before;
        // A soft reset lands on the first step of the next cycle, at the cached time.
        EXPECT_NEAR(f.ctx.simulation_time, c.hard ? 0 : 1, 1e-9) << c.steps_before;
        EXPECT_EQ(f.state.request, Step_Request::None);
    }
}

// Frozen without a loop, two frames add no step. Frozen with a loop, the frame still steps once.
TEST(StepDecision, FreezeSingleStepAndRepeat) {
    Frames frozen(Simulation_Looping_Mode::No_Looping);
    frozen.sim.freeze_simulation = true;
    frozen.run();
    frozen.run();
    EXPECT_EQ(frozen.ctx.steps, 0);
    EXPECT_TRUE(frozen.ctx.is_frozen);

    Frames looping(Simulation_Looping_Mode::Loop_Simulation);
    looping.sim.freeze_simulation = true;
    looping.run();
    EXPECT_EQ(looping.ctx.steps, 1);

    Frames paused(Simulation_Looping_Mode::No_Looping);
    paused.inputs.playing = false;
    // A single step advances a paused run once and clears its request, so the next paused frame
    // stays at 1.
    paused.run(Step_Request::Single_Step);
    EXPECT_EQ(paused.ctx.steps, 1);
    EXPECT_EQ(paused.state.request, Step_Request::None);
    paused.run();
    EXPECT_EQ(paused.ctx.steps, 1);

    Frames repeat(Simulation_Looping_Mode::Repeat_Simulation);
    // Once it reaches 5 steps, the next frame of the repeat run resets hard to step 0.
    repeat.sim.repeat_frames = 5;
    repeat.run_until(5);
    repeat.run();
    EXPECT_TRUE(repeat.ctx.should_hard_reset);
    EXPECT_EQ(repeat.ctx.steps, 0);
}

}  // namespace
}  // namespace fumorant2
