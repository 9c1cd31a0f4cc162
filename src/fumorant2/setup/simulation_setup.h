#pragma once
// The per-frame simulation setup: turns the project's graph and settings into the
// simulator's setup records and decides what the step does this frame. Without exactly
// one Scene node, or without a Simulation or Shading node feeding it, nothing is written
// and the step works on the previous frame's records.

#include <array>
#include <string>
#include <string_view>
#include <vector>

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
    // Emitters and colliders left out, and collider trees too deep to evaluate, as texts
    // the graph's error list shows.
    std::vector<std::string> shape_problems;
};

void do_simulation_setup(const Setup_Project& project, fumorant_simulator::Context& sim, Setup_State& state);

}  // namespace fumorant2
