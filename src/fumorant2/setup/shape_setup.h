#pragma once
// What injects into and obstructs the fluid, once per frame: the force lists, the emitter
// and collider records with their shape lists, and the volume's mask shapes, all in voxel
// units. At most 8 emitters and 8 colliders take part; the others are problems of their nodes.

#include <span>
#include <vector>

#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/shape_burst.h"
#include "fumorant2/simulator/simulation_context.h"
#include "graph/node.h"

namespace fumorant2 {

inline constexpr size_t max_emitters = 8;
inline constexpr size_t max_colliders = 8;
// Stack slots of the collider evaluation; a deeper collider list gives no surface.
inline constexpr int64_t collider_stack_size = 8;

struct Shape_Setup_Input {
    nodes::Node_Simulation* sim = nullptr;
    std::span<graph::Node* const> connected;  // the nodes feeding the Scene node, in walk order
    graph::Node* volume = nullptr;            // the Volume node, or nullptr
    Shape_Clock clock;
};

// Fills `advection_uniforms`, `advection_uniforms_limited`, `collision_uniforms`, the
// mask run of `masking_uniforms`, the force and shape lists and their depths. Returns what
// was left out or cannot be evaluated, as problems of the nodes concerned.
std::vector<nodes::Node_Problem> setup_emitters_colliders_forces(fumorant_simulator::Simulation_Context& ctx,
                                                                 const Shape_Setup_Input& in);

}  // namespace fumorant2
