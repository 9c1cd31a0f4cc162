#pragma once
// The inspector's special rows of the Camera and Simulation nodes: activating and copying
// cameras, the backplate and the resolution taken from it; the simulation's size, the
// button that applies a new one, the loop bounds in frames and the projection presets.

#include <span>

#include "fumorant2/ui/param_tag.h"

namespace fumorant2 {

// The rows by node type and tag, for the dispatch table.
std::span<const Node_Tag_Row> camera_and_simulation_tag_rows();

// Seconds at the Simulation node's rate (60 without one), rounded half away from zero.
double seconds_to_frames(const graph::Node* simulation, double seconds);

// "%d Frame%s total" for loop bounds in frames (both ends included).
std::string loop_frame_count_text(double first, double last);

}  // namespace fumorant2
