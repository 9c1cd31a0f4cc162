#pragma once
// Following links from a node to the node of some type it is wired to, and two small pin
// questions for node panels and the graph editor. Relays are seen through; a node that is
// disabled or switched off is a wall for `find_connected_node`.
//
//   auto* sim = nodes::find_connected_node<Node_Simulation>(collider, nodes::Search_Direction::Downstream);
//
// Each search remembers the nodes it has walked from, so it ends on a graph that loops and
// takes linear time on graphs where many paths meet; on other graphs it finds what a plain
// depth-first walk finds: the first pin's first link is followed to its end first.

#include "graph/graph.h"
#include "graph/walks.h"

namespace nodes {

using Search_Direction = graph::Search_Direction;

// The first enabled node of the type reached from `node` (itself included) along links
// in the direction: inputs for Upstream, outputs otherwise. nullptr when none is.
graph::Node* find_connected_node(graph::Node* node, Search_Direction direction, graph::Type_Id target);
template <binser::Named_Record T>
T* find_connected_node(graph::Node* node, Search_Direction direction) {
    return static_cast<T*>(find_connected_node(node, direction, graph::type_id_of<T>));
}

struct Node_Simulation;
struct Node_Scene;
struct Node_Camera;
struct Node_Skybox;

// The searches the node types and the simulation setup use, one per target type.
Node_Simulation* find_connected_simulation_node(graph::Node* node, Search_Direction direction);
Node_Scene* find_connected_scene_node(graph::Node* node, Search_Direction direction);
// The Volume Processing node, as the generic node: take its record with graph::node_as.
graph::Node* find_connected_volume_node(graph::Node* node, Search_Direction direction);
// The camera upstream of a node (a Render or export node's), the Render node downstream of
// a camera (as the generic node), the skybox upstream of a node.
Node_Camera* find_connected_camera_node(graph::Node* node);
graph::Node* find_connected_render_node(graph::Node* node);
Node_Skybox* find_connected_skybox_node(graph::Node* node);

// The first real pin the pin is linked to; nullptr when no link leads to one.
graph::Pin* first_linked_pin(graph::Pin* pin);

// Whether the output pin feeds the node, directly or through the nodes upstream of it.
bool is_pin_upstream_of_node(const graph::Pin* pin, const graph::Node* node);

// Whether some link joins a pin of `a` to a pin of `b`, in either direction.
bool nodes_directly_linked(const graph::Node* a, const graph::Node* b);

}  // namespace nodes
