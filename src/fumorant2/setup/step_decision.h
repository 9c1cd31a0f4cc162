#pragma once
// What the simulation does this frame: reset, step, and the bookkeeping of the loop
// region (capture the first interval, revert the time at each new cycle, blend).

#include <array>
#include <cstdint>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

// The UI's request, read and cleared by the setup.
enum class Step_Request : uint8_t { None, Soft_Reset, Hard_Reset, Single_Step };

// What the setup keeps from one frame to the next outside the simulator's records.
struct Step_State {
    Step_Request request = Step_Request::None;
    bool initialised = false;  // clear: the next setup resets hard
};

struct Step_Inputs {
    std::array<double, 2> loop_region{};  // seconds
    bool playing = false;
};

// Writes the time, loop and reset fields of `ctx` from the Simulation node. A loop region
// shorter than one step counts as no loop. After a hard reset the caller rolls the node
// transforms, so that nothing seems to move between the two frames.
void decide_step(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Simulation& sim,
                 const Step_Inputs& inputs, Step_State& state);

}  // namespace fumorant2
