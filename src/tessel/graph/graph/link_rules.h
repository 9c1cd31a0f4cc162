#pragma once
// Which links the editor may make, and the helpers built on that answer: pin dimming while
// a link is dragged, "Link Selected", the autolink walk and the placing of a node made for
// a dropped link. The project reader keeps its own, lighter guard (graph::validate_link).
//
//   graph::Link_Check c = validate_link(&registry, output, input, true);   // a drag: may replace
//   if (c.ok) graph::link_pin(output, input); else show(c.reason);

#include <span>
#include <unordered_set>
#include <vector>

#include "graph/pin.h"
#include "graph/registry.h"
#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

// Whether `target` is a link of `pin`, or of an output of a node downstream of it. Each
// node is entered once, so a cyclic graph ends.
bool pin_reaches_pin(const graph::Pin* pin, const graph::Pin* target);
// Whether `to` is `from` or lies downstream of it.
bool node_reaches_node(const graph::Node* from, const graph::Node* to);
// Whether some link of the pin leads to a real pin.
bool pin_has_resolved_link(const graph::Pin* pin);

// Twelve ordered checks on the real pins behind the pair; the first refusal decides.
// `allow_replace` (an interactive drag) lets a singleton pin lose its link, and skips
// the checks a chain feeding the input already would fail.
graph::Link_Check validate_link(const graph::Registry* registry, graph::Output_Pin* from, graph::Input_Pin* to,
                                bool allow_replace);

// Whether the pin cannot take the link being dragged; false with no drag.
bool pin_rejects_drag(const Graph_Editor_State* state, graph::Any_Pin_Ptr pin);

// Links the pin to every pin of the nodes that the strict rules accept, each candidate
// checked after the links before it were made.
void link_selected(const graph::Registry* registry, graph::Any_Pin_Ptr pin, std::span<graph::Node* const> nodes);

// Autolink's order: left to right, then top to bottom.
bool node_position_less(const graph::Node* a, const graph::Node* b);
// One step of autolink: links `a` to the nodes right of it in `list` that nothing of it
// feeds yet, then walks on from each of them.
void traverse(Graph_Editor_State* state, graph::Node* a, std::span<graph::Node* const> list,
              std::unordered_set<graph::Node*>* visited);

// Moves a node just made at a drop point so that `pin` sits there: an output pin's right
// edge on the node's former left edge, the pin's middle on the node's former top.
void align_node_to_pin(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, graph::Node* node,
                       const graph::Pin* pin);

}  // namespace tessel_graph_graph
