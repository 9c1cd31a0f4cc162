#pragma once
// Force node trees to flat lists of force records for the GPU. Forces hang on the
// Simulation node's or an Emitter's "Forces" input; each active force whose mode is in
// the asked set becomes one record, with its optional mask shapes in a shape list.

#include <cstdint>
#include <vector>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/shape_burst.h"
#include "fumorant2/simulator/gpu_records.h"
#include "graph/node.h"

namespace fumorant2 {

// Bit masks over `Volume_Particle_Mode` values.
inline constexpr unsigned volume_force_modes = 3;    // Volume_And_Particles, Volume
inline constexpr unsigned particle_force_modes = 5;  // Volume_And_Particles, Particles

// A force and the stack depth of its mask list.
struct Mask_Depth {
    graph::Node* force = nullptr;
    int64_t depth = 0;
};

struct Force_Lists {
    std::vector<fumorant_simulator::Force>* forces = nullptr;
    std::vector<fumorant_simulator::Distance_Op>* shapes = nullptr;  // nullptr: masks are not listed
    int64_t* depth = nullptr;  // raised to the mask lists' stack depth; nullptr with `shapes`
    std::vector<uint64_t>* node_ids = nullptr;  // the node of each appended record, when given
    std::vector<Mask_Depth>* depths = nullptr;  // each listed mask's depth, when given
};

void scan_force_node_tree(const nodes::Node_Simulation& sim, graph::Node* node, const Force_Lists& lists,
                          unsigned mode_mask, const Shape_Clock& clock);

}  // namespace fumorant2
