#pragma once
// A parameter row's right-click menu: rename, copy and paste through the clipboard (also
// between nodes, parameters and program instances), the bounds window, and subgraph
// exposure (where an exposed parameter comes from, removing it, exposing a parameter on
// the enclosing subgraph node).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "graph/node.h"
#include "tessel/clipboard.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

// The clipboard form of a parameter: its value as positions 0..1 inside its bounds, so it
// pastes onto any parameter through that one's own bounds.
struct Copied_Parameter {
    uint64_t type = 0;  // the copied value kind's id (clipboard_type_id of its name)
    std::array<double, 2> bounds{};
    std::array<double, 4> value{};  // components the value lacks are 0
};
static_assert(sizeof(Copied_Parameter) == 56);
static_assert(offsetof(Copied_Parameter, type) == 0);
static_assert(offsetof(Copied_Parameter, bounds) == 8);
static_assert(offsetof(Copied_Parameter, value) == 24);

inline constexpr uint64_t COPIED_PARAMETER_TYPE = tessel::clipboard_type_id("Copied_Parameter");

Copied_Parameter copy_parameter_record(graph::Node* node, int64_t id);
// A clipboard payload as a record: only exactly 56 bytes with finite bounds, min below
// max; components are held to 0..1 and a NaN becomes 0.
std::optional<Copied_Parameter> read_copied_parameter(std::span<const uint8_t> bytes);
// Different bounds (a NaN end counts as equal) become the parameter's bounds override;
// then the components are set through the bounds now in force.
void paste_parameter(graph::Node* node, int64_t id, const Copied_Parameter& copied);

// Whether the bounds window applies: float and float-vector kinds.
bool parameter_has_bounds(graph::Node* node, int64_t id);

// Exposes the parameter on the subgraph node after removing what drove it; the entry id
// is fresh and never 0. A re-exposed parameter of an inner subgraph node subscribes the
// outer one to removals below it.
std::optional<uint16_t> add_raw_exposed_parameter(graph::Node* subgraph, graph::Node* node, int64_t id);

// The node becomes the graph's active node and comes on top of the others.
void activate_and_raise(graph::Context* graph, graph::Node* node);

// Makes the node that really holds an exposed parameter the active node of its graph,
// raises it, has the host open that graph, and asks the view to scroll to the parameter.
void show_parameter_origin(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id);

struct Param_Menu_Result {
    bool rename = false;
    bool set_bounds = false;
    bool remove = false;  // "Remove From Node": the caller unexposes the parameter
};
// The row's "#context_menu", while it is open.
Param_Menu_Result param_context_menu(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id);

}  // namespace tessel_graph_parameters
