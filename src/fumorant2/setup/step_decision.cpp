/*
 * Decides each frame whether the simulation resets hard, resets soft, steps or holds, then updates
 * the loop bookkeeping. decide_resets sets the reset flags, advance moves the step count and time,
 * track_loop places the step within the loop region and swaps the cached interval times at cycle
 * starts, and set_loop_flags derives the loop actions from all of these. The request in Step_State
 * is consumed each call.
 */
#include "fumorant2/setup/step_decision.h"

#include <algorithm>
#include <cmath>

#include "runtime/log.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

void decide_resets(fs::Simulation_Context& ctx, bool mode_changed, bool looping, const Step_State& state) {
    // A hard reset happens on the first setup, after a change of simulation mode, or when
    // requested.
    ctx.should_hard_reset = !state.initialised || mode_changed || state.request == Step_Request::Hard_Reset;
    ctx.should_soft_reset = state.request == Step_Request::Soft_Reset;
    // A soft reset holds only while looping with steps already past the loop's end; otherwise it
    // is turned into a hard reset.
    if (ctx.should_soft_reset && !(looping && ctx.steps > ctx.loop_bounds[1])) ctx.should_hard_reset = true;
    // In Repeat mode, reaching repeat_frames steps restarts the simulation from zero.
    if (ctx.looping_mode == fs::Simulation_Looping_Mode::Repeat_Simulation && ctx.steps >= ctx.repeat_frames)
        ctx.should_hard_reset = true;
}

// A frozen simulation outside a loop keeps its step count and time as well as its state.
void advance(fs::Simulation_Context& ctx, bool playing, bool frozen, Step_State& state) {
    if (ctx.should_hard_reset) {
        ctx.should_soft_reset = false;
        ctx.should_step = false;
        ctx.steps = 0;
        ctx.simulation_time = 0;
    } else {
        ctx.should_step = (playing || state.request == Step_Request::Single_Step) && !ctx.should_soft_reset && !frozen;
        if (ctx.should_soft_reset) {
            // A soft reset jumps to the step after the loop's end and restores the time cached for
            // the second interval.
            ctx.steps = ctx.loop_bounds[1] + 1;
            ctx.simulation_time = ctx.simulation_time_second_interval;
            ctx.simulation_time_secondary = ctx.simulation_time_first_interval;
        } else if (ctx.should_step) {
            ctx.steps += 1;
            // A timestep of 0 (the node allows it) would make the time infinite.
            if (ctx.timestep > 0) ctx.simulation_time += 1.0 / double(ctx.timestep);
        }
    }
    state.request = Step_Request::None;
}

// Progress through the loop; at each cycle's first step the time of the first interval is
// cached (first cycle) or restored (later cycles). Returns whether this is such a step.
bool track_loop(fs::Simulation_Context& ctx, bool looping) {
    if (!looping) {
        ctx.looped_progress_steps = 0;
        ctx.looped_cycles_count = 0;
        ctx.looped_absolute_steps = ctx.steps;
        ctx.looped_progress_fraction = 0;
        return false;
    }
    const int64_t start = ctx.loop_bounds[0];
    const int64_t length = ctx.loop_bounds[1] - start;
    // For bounds [10, 13] (length 3) and 15 steps: p = 5, 1 cycle, progress 1, absolute step 11
    // and fraction 1/3. Steps before the start give p = 0.
    const int64_t p = std::max<int64_t>(ctx.steps - start, 0);
    ctx.looped_cycles_count = p / (length + 1);
    ctx.looped_progress_steps = p % (length + 1);
    ctx.looped_absolute_steps = ctx.looped_progress_steps + std::min(start, ctx.steps);
    ctx.looped_progress_fraction = float(ctx.looped_progress_steps) / float(length);
    const bool boundary = ctx.steps >= start && ctx.looped_progress_steps == 0;
    if (!boundary) return false;
    // In later cycles the second interval takes the time it reached and the clock goes back to the
    // first interval's time. In the first cycle the start time is only cached.
    if (ctx.looped_cycles_count > 0) {
        ctx.simulation_time_second_interval = ctx.simulation_time_secondary;
        ctx.simulation_time_secondary = ctx.simulation_time = ctx.simulation_time_first_interval;
        runtime::log_info("{} Reverted time intervals {} {}", ctx.steps, ctx.simulation_time_first_interval,
                          ctx.simulation_time_second_interval);
    } else {
        ctx.simulation_time_first_interval = ctx.simulation_time_secondary = ctx.simulation_time;
        runtime::log_info("{} Cached first time interval time: {}", ctx.steps, ctx.simulation_time_first_interval);
    }
    return true;
}

void set_loop_flags(fs::Simulation_Context& ctx, bool looping, bool boundary, bool advancing) {
    const int64_t start = ctx.loop_bounds[0];
    const bool first_cycle = ctx.looped_cycles_count == 0;
    ctx.should_step_loop = looping && ctx.should_step && ctx.steps >= start;
    ctx.should_reset_loop = ctx.should_step_loop && boundary;
    ctx.should_capture_loop = looping && boundary && (ctx.should_hard_reset || ctx.should_step) && first_cycle;
    ctx.should_blend_loop = looping && advancing && !first_cycle;
    ctx.should_display_first_interval =
        looping && ctx.blending_mode == fs::Blending_Mode::First_Interval && ctx.steps >= start;
    ctx.should_display_static_blend =
        looping && ctx.blending_mode == fs::Blending_Mode::Static_Blend && ctx.steps > ctx.loop_bounds[1];
}

}  // namespace

void decide_step(fs::Simulation_Context& ctx, const nodes::Node_Simulation& sim, const Step_Inputs& inputs,
                 Step_State& state) {
    const bool mode_changed = ctx.simulation_mode != sim.simulation_mode;
    ctx.timestep = float(sim.timestep);
    ctx.simulation_mode = sim.simulation_mode;
    ctx.looping_mode = sim.looping_mode;
    // The loop region is in seconds and the timestep in steps per second, so a region of [1, 2] s
    // at 30 gives bounds [30, 60].
    for (int i = 0; i < 2; ++i) ctx.loop_bounds[i] = int64_t(std::round(inputs.loop_region[i] * double(ctx.timestep)));
    ctx.repeat_frames = int64_t(sim.repeat_frames);
    // The end must be at least one step past the start; this also keeps track_loop's division by
    // the length away from 0.
    const bool looping = ctx.looping_mode == fs::Simulation_Looping_Mode::Loop_Simulation &&
                         ctx.loop_bounds[1] >= ctx.loop_bounds[0] + 1;

    decide_resets(ctx, mode_changed, looping, state);
    ctx.is_frozen = sim.freeze_simulation;
    // Freezing holds only outside a loop; a looping simulation keeps stepping.
    advance(ctx, inputs.playing, ctx.is_frozen && !looping, state);
    ctx.fast_upscaler = sim.fast_upscaler;

    const bool advancing = ctx.should_hard_reset || ctx.should_soft_reset || ctx.should_step;
    const bool boundary = track_loop(ctx, looping);
    set_loop_flags(ctx, looping, boundary, advancing);
    state.initialised = true;
}

}  // namespace fumorant2
