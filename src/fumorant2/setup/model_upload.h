#pragma once
// The per-frame bridge between Import nodes and the simulator's assets: every Import node
// of the root graph gets an asset (read once, again only on request after a failure), its
// settings are copied into its model, finished reads are taken up, and the assets of
// vanished nodes are released.

#include <cstdint>
#include <unordered_map>

#include "fumorant2/nodes/import.h"
#include "fumorant2/simulator/model_records.h"
#include "graph/node.h"

namespace fumorant2 {

// Import node id → its asset; rebuilt every frame.
using Node_Assets = std::unordered_map<uint64_t, fumorant_simulator::Asset*>;

// The asset the project keeps for the node of that id; null when it has none.
fumorant_simulator::Asset* get_node_asset(const Node_Assets& assets, uint64_t node_id);

// Reads the node's file into a fresh asset, in place of the node's current one (whose
// entry in the asset list it takes over); clears the node's failed flag. An empty file
// name does nothing.
void asset_reimport(fumorant_simulator::Simulation_Context& sim, Node_Assets& assets, nodes::Node_Import* node);

// Called first in every frame, with the project time in seconds. `show_rendered_masks` is
// the project flag under which enabled nodes' rendered masks take effect.
void model_upload(fumorant_simulator::Simulation_Context& sim, Node_Assets& assets, graph::Context& root,
                  double time, bool show_rendered_masks);

// Releases every asset, for a deleted project or the end of the program.
void release_node_assets(fumorant_simulator::Simulation_Context& sim, Node_Assets& assets);

}  // namespace fumorant2
