/*
 * Finds the project's single Scene node and the nodes upstream of it that one simulation needs. A
 * missing Scene, Simulation or Shading node ends the search with no result. The Volume and
 * Vorticles nodes may be absent, and the two link flags are worked out only after every node has
 * been found.
 */
#include "fumorant2/setup/setup_nodes.h"

#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/walks.h"

namespace fumorant2 {

std::optional<Setup_Nodes> find_setup_nodes(graph::Context& root) {
    Setup_Nodes found;
    found.scene = graph::find_unique_node_of_type<nodes::Node_Scene>(&root);
    if (!found.scene) return std::nullopt;
    const auto up = nodes::Search_Direction::Upstream;
    found.sim = nodes::find_connected_simulation_node(found.scene, up);
    found.shading = nodes::find_connected_node<nodes::Node_Shading>(found.scene, up);
    if (!found.sim || !found.shading) return std::nullopt;
    found.volume = nodes::find_connected_volume_node(found.scene, up);
    found.vorticles = nodes::find_connected_node<nodes::Node_Force_Vorticles>(found.scene, up);
    // The volume pointer is tested first, so the link checks never see a null node; both links
    // must exist for the flag to be true.
    found.vol_connect = found.volume && nodes_are_linked(found.volume, found.scene) &&
                        nodes_are_linked(found.sim, found.volume);
    found.sim_connect = nodes_are_linked(found.sim, found.scene);
    return found;
}

}  // namespace fumorant2
