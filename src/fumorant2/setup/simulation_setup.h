#pragma once
// The per-frame simulation setup: turns the project's graph and settings into the
// simulator's setup records and decides what the step does this frame. Without exactly
// one Scene node, or without a Simulation or Shading node feeding it, nothing is written
// and the step works on the previous frame's records. What stands in the way of a node
// (an emitter past the limit, shapes nested too deep, a grid the GPU cannot hold) becomes
// that node's entry of the graph's error list.

#include <array>
#include <string_view>

#include "fumorant2/setup/grid_refusal.h"
#include "fumorant2/setup/projection_recipe.h"
#include "fumorant2/setup/step_decision.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/simulator/context.h"
#include "graph/node.h"

namespace fumorant2 {

// What the setup reads of the open project.
struct Setup_Project {
    graph::Context* root = nullptr;
    std::array<double, 2> loop_region{};  // seconds
    std::string_view projection_recipe = {};
    bool playing = false;
    bool show_masking = false;
    bool volume_viewer = false;  // the main view shows the volume viewer
    View_Settings view{};
};

// Kept by the caller from frame to frame.
struct Setup_State {
    Step_State step;
    Projection_Recipe_Cache recipe;
    Grid_Memory grid;
};

void do_simulation_setup(const Setup_Project& project, fumorant_simulator::Context& sim, Setup_State& state);

}  // namespace fumorant2
