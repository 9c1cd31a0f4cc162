#pragma once
// The nodes one simulation is made of: the project's single Scene node and what feeds it.

#include <optional>

#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "graph/node.h"

namespace fumorant2 {

struct Setup_Nodes {
    nodes::Node_Scene* scene = nullptr;
    nodes::Node_Simulation* sim = nullptr;
    nodes::Node_Shading* shading = nullptr;
    graph::Node* volume = nullptr;  // the Volume Processing node, or nullptr
    nodes::Node_Force_Vorticles* vorticles = nullptr;
    bool vol_connect = false;       // Simulation -> Volume -> Scene, each a direct link
    bool sim_connect = false;       // Simulation -> Scene directly
};

// None without exactly one enabled Scene node, or without a Simulation or Shading node
// upstream of it.
std::optional<Setup_Nodes> find_setup_nodes(graph::Context& root);

}  // namespace fumorant2
