#pragma once
// The small button left of a parameter's name that shows what drives the parameter (no
// override, timeline, pin, randomization) and switches it: a click steps forward, a
// right-click back, a Shift-click sets a fresh randomization. A switch that would erase
// timeline keys asks first; the question keeps node ids, never node pointers, so that the
// answer finds nothing when the nodes went meanwhile.

#include <cstdint>
#include <span>
#include <string_view>

#include "graph/node.h"
#include "graph/parameter.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

struct Cycler_Request {
    std::span<graph::Node* const> nodes;
    int64_t id = 0;
    uint32_t button_flags = 0;  // the cycler's interaction flags; Right_Clicked steps back
    tessel::Modifiers modifiers;
    double time = 0;
    bool key = false;  // a switch to the timeline also sets a key at `time`
};

std::string_view override_icon(graph::Parameter_Override kind);
// Removes whichever automation, pin or randomization drives the parameter.
void remove_parameter_override(graph::Node* node, int64_t id);

// Applies the request now, or shows the host's dialog first when any node's automation of
// the parameter holds more than one key in a lane.
void cycler_perform_change(Parameters_Host* host, const Cycler_Request& request);
void apply_cycler_change(const Cycler_Request& request);
// The dialog's answer: index 0 ("Continue") applies the question's request to the nodes
// still found in the project's root graph. Frees the question either way.
void cycler_confirm_callback(void* question, int64_t index);
// Whether a question is waiting for its answer; one replaced in the dialog by another
// dialog is freed here.
bool cycler_question_pending();

void cycler_tooltip(tessel::Context* ctx);

// The name cell's first column: empty for fixed parameters, hidden cyclers and read-only
// rows (`row_flags` above 7); the "parent" mark for a parameter exposed on the enclosing
// subgraph node; else the cycler of the one node.
void cycler_column(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id, uint64_t row_flags);

// Whether the innermost subgraph node of the host's path exposes (node, id).
bool is_exposed_to_parent(Parameters_Host* host, graph::Node* node, int64_t id);

}  // namespace tessel_graph_parameters
