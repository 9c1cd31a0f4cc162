/*
 * Builds a parameter row's right-click menu and runs the actions behind its items. Copy packs the
 * parameter into a Copied_Parameter that goes to the clipboard as its raw 56 bytes, and Paste
 * checks those bytes with read_copied_parameter before paste_parameter writes the bounds and then
 * the components. param_context_menu is called every frame: it draws nothing until "#context_menu"
 * is open. It carries out copy, paste, exposure changes and Show Origin itself, and returns
 * rename, bounds and removal as flags for the caller.
 */
#include "tessel/graph/parameters/param_menu.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "tessel/graph/parameters/override_cycler.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/style_stack.h"

namespace tessel_graph_parameters {

using tessel::Unit;

namespace {

// True only when both ends are numbers and unequal: (0, NaN) gives false, (0, 1) gives true.
bool bounds_differ(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a != b; }

}  // namespace

// The counter grows only when the node is not already on top. With top_z_index 5, a node at 3 gets
// 6 and the top becomes 6; clicking that node again leaves both at 6.
void activate_and_raise(graph::Context* graph, graph::Node* node) {
    graph->active_node_id = node->id;
    if (node->z_index != graph->top_z_index) node->z_index = ++graph->top_z_index;
}

// An id that does not resolve yields the all-default record. Its bounds 0..0 fail the
// min-below-max check in read_copied_parameter, so pasting it changes nothing.
Copied_Parameter copy_parameter_record(graph::Node* node, int64_t id) {
    Copied_Parameter copied;
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return copied;
    copied.type = tessel::clipboard_type_id(ref->info->type->name);
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    copied.bounds = {bounds.min, bounds.max};
    copied.value = graph::get_components_as_normalized_f64(node, id);
    return copied;
}

std::optional<Copied_Parameter> read_copied_parameter(std::span<const uint8_t> bytes) {
    if (bytes.size() != sizeof(Copied_Parameter)) return std::nullopt;
    Copied_Parameter copied;
    std::memcpy(&copied, bytes.data(), sizeof copied);
    const auto [min, max] = copied.bounds;
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return std::nullopt;
    // The type field is not compared, so a record of another kind is accepted. For example,
    // components {NaN, 1.4, -0.2, 0.5} become {0, 1, 0, 0.5}.
    for (double& x : copied.value) x = std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
    return copied;
}

void paste_parameter(graph::Node* node, int64_t id, const Copied_Parameter& copied) {
    const graph::Min_Max_Float current = graph::get_parameter_bounds(node, id);
    // Bounds go first so the normalized components are spread over the pasted range, not the old
    // one.
    if (bounds_differ(copied.bounds[0], current.min) || bounds_differ(copied.bounds[1], current.max))
        graph::set_parameter_bounds(node, id, graph::Min_Max_Float{copied.bounds[0], copied.bounds[1]}, false);
    graph::set_components_from_normalized_f64(node, id, copied.value);
}

bool parameter_has_bounds(graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    return ref && graph::is_numeric_kind(*ref->info->type);
}

std::optional<uint16_t> add_raw_exposed_parameter(graph::Node* subgraph, graph::Node* node, int64_t id) {
    remove_parameter_override(node, id);
    return graph::expose_parameter_on_subgraph(subgraph, node, id);
}

// Does nothing when the id names no exposed parameter, when the host has no graph, or when the
// path from the root graph has fewer than two nodes. The path's second node is the one whose graph
// is opened and whose nested graph gets the origin node activated. open_graph and focus_request
// are skipped when null.
void show_parameter_origin(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Owner> origin = graph::get_exposed_parameter_by_id(node, id);
    if (!origin || host->graph == nullptr) return;
    std::vector<graph::Node*> path;
    if (!graph::find_node_path(graph::root_graph_of(host->graph), origin->node, &path) || path.size() < 2) return;
    graph::Node* holder = path[1];
    if (host->open_graph != nullptr) host->open_graph(holder->id);
    if (graph::Context* inner = graph::nested_graph(holder)) activate_and_raise(inner, origin->node);
    if (host->focus_request != nullptr) {
        host->focus_request->scroll = true;
        host->focus_request->parameter_index = origin->index;
        // Stamping the UI clock restarts the view's flash on that parameter.
        host->focus_request->time = tessel::now(ctx);
    }
}

// Each item reports Submitted only in the frame it is chosen, so every action runs once.
Param_Menu_Result param_context_menu(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id) {
    Param_Menu_Result result;
    if (!tessel::begin_context_menu(ctx, "#context_menu")) return result;
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, Unit::px(0));
    const Unit width[] = {Unit::of(tessel::Size_Id::Width)};
    const Unit height[] = {Unit::of(tessel::Size_Id::Menu_Item_Height)};
    tessel::layout_row(ctx, width, height, true);
    const auto item = [&](std::string_view label) {
        return (tessel::menu_item(ctx, label, "", "", 0x8200) & tessel::Submitted) != 0;
    };
    if (item("Rename")) result.rename = true;
    if (item("Copy")) {
        const Copied_Parameter copied = copy_parameter_record(node, id);
        tessel::set_clipboard(ctx, COPIED_PARAMETER_TYPE, {reinterpret_cast<const uint8_t*>(&copied), sizeof copied});
    }
    // Paste is listed only while the clipboard holds a copied parameter. The payload's type is
    // checked again alongside the validated record.
    if (tessel::get_clipboard_type(ctx) == COPIED_PARAMETER_TYPE && item("Paste")) {
        const tessel::Clipboard_Value value = tessel::get_clipboard(ctx);
        const std::optional<Copied_Parameter> copied = read_copied_parameter(
            {reinterpret_cast<const uint8_t*>(value.bytes.data()), value.bytes.size()});
        if (value.type_id == COPIED_PARAMETER_TYPE && copied) paste_parameter(node, id, *copied);
    }
    if (parameter_has_bounds(node, id) && item("Set Bounds")) result.set_bounds = true;
    // Only ids from first_exposed_parameter_id up get Show Origin and Remove From Node.
    if (id >= graph::first_exposed_parameter_id) {
        tessel::menu_separator(ctx);
        if (item("Show Origin")) show_parameter_origin(ctx, host, node, id);
        if (item("Remove From Node")) result.remove = true;
    }
    if (!host->subgraph_path.empty()) {
        tessel::menu_separator(ctx);
        // Exposure offered here always targets the innermost enclosing subgraph node.
        graph::Node* parent = host->subgraph_path.back();
        if (is_exposed_to_parent(host, node, id)) {
            if (item("Remove From Parent")) graph::unexpose_parameter_from_subgraph(parent, node, id);
        } else if (item("Add To Parent")) {
            add_raw_exposed_parameter(parent, node, id);
        }
    }
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
    return result;
}

}  // namespace tessel_graph_parameters
