/*
 * Draws the parameters panel's Favorites, Timeline and Randomized lists for the nodes directly in
 * the root graph. Favorites and Timeline build entries of (node, map of parameter ids) on every
 * frame and hand them to the shared `parameters_list`. A true result from that call clears every
 * root node's favourites or removes all their automation. Randomized lays out its own rows, one
 * per randomized parameter with per-component range, value and buttons, and closes the panel
 * before queuing a "Randomize All" button into the header rectangle, which runs the
 * "randomize-parameters" shortcut.
 */
#include "fumorant2/ui/quick_lists.h"

#include <string>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "tessel/button.h"
#include "tessel/graph/parameters/bounds_window.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/graph/parameters/value_widget.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/layout.h"
#include "tessel/panel.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace tgp = tessel_graph_parameters;
using tessel::Unit;

namespace {

// The value cells of one component: its label, random range, value and the button pair.
void component_controls(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t k, std::string_view label) {
    // Pushing the component index gives each component's widgets distinct ids within the
    // parameter's scope.
    tessel::push_id_int(ctx, k);
    tgp::param_component_label(ctx, label);
    tgp::randomization_range_slider(ctx, node, id, k);
    tgp::param_component_widget(ctx, node, id, k);
    tgp::param_component_buttons(ctx, node, id, k);
    tessel::pop_id(ctx);
}

// The cells after the cycler and label, in the same row.
void continue_row(tessel::Context* ctx, std::span<const Unit> widths) { tessel::layout_row(ctx, widths, {}, false); }

void randomized_row(tessel::Context* ctx, tgp::Parameters_Host* host, graph::Node* node, int64_t id) {
    // Ids that do not resolve to a parameter produce no row.
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return;
    const graph::Value_Kind& kind = *ref->info->type;
    const int64_t components = kind.base->components;
    const std::span<const std::string_view> names =
        components > 1 ? graph::get_parameter_component_names(node, id) : std::span<const std::string_view>();
    // With at least two names, 20 px is kept for a component label, otherwise 4 px. The cycler and
    // label are passed 4 - w, for example -16 with names.
    const int32_t w = names.size() >= 2 ? 20 : 4;
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_id_ptr(ctx, node);
    tessel::push_id_int(ctx, id);
    tgp::param_row_cycler_and_label(ctx, host, node, id, {}, 4 - w, 0);
    // Enums and bools get a single value widget with its buttons after a 4 px spacer, which is
    // skipped by the `layout_next`. The enum's value cell is 272 px and the bool's is 16 px.
    if (graph::is_enum_kind(kind) || graph::is_bool_kind(kind)) {
        const Unit enum_cells[] = {Unit::px(4), Unit::px(272), Unit::px(44)};
        const Unit bool_cells[] = {Unit::px(4), Unit::px(16), Unit::px(44)};
        continue_row(ctx, graph::is_enum_kind(kind) ? std::span<const Unit>(enum_cells) : bool_cells);
        tessel::layout_next(ctx);
        tgp::param_component_widget(ctx, node, id, 0);
        tgp::param_component_buttons(ctx, node, id, 0);
    } else if (graph::is_numeric_kind(kind)) {
        const Unit first[] = {Unit::px(w), Unit::px(210), Unit::px(130), Unit::px(44)};
        // Later components start a new row whose first two cells (14 and 188 - w px) are skipped.
        // That places each label, range, value and buttons column under the first component's.
        const Unit further[] = {Unit::px(14), Unit::px(188 - w), Unit::px(w), Unit::px(210), Unit::px(130), Unit::px(44)};
        for (int64_t k = 0; k < components; ++k) {
            if (k == 0) {
                continue_row(ctx, first);
            } else {
                tessel::layout_row(ctx, further, {}, true);
                tessel::layout_next(ctx);
                tessel::layout_next(ctx);
            }
            component_controls(ctx, node, id, k, size_t(k) < names.size() ? names[size_t(k)] : "");
        }
    }
    // The bounds window is opened inside the node and parameter id scopes, so each parameter has
    // its own.
    tgp::parameter_bounds_window(ctx, "Set Parameter Bounds", node, id);
    tessel::pop_id(ctx);
    tessel::pop_id(ctx);
    tessel::pop_layout(ctx);
}

// A full-width row of `Spacing_Y` height leaves a gap at the bottom before the panel closes.
void end_list_panel(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()};
    const Unit grow[] = {Unit::of(tessel::Size_Id::Spacing_Y)};
    tessel::layout_row(ctx, fill, grow, true);
    tessel::layout_next(ctx);
    tessel::end_panel(ctx, 0);
}

}  // namespace

// Each entry points at the node's own favourites map, so the entries are valid only while those
// nodes and maps are.
std::vector<tgp::Parameters_List_Entry> favorite_entries(graph::Context* root) {
    std::vector<tgp::Parameters_List_Entry> entries;
    for (graph::Node* node : root->nodes)
        if (!node->parameter_favorites.empty()) entries.push_back({node, &node->parameter_favorites});
    return entries;
}

std::vector<tgp::Parameters_List_Entry> timeline_entries(graph::Context* root,
                                                         std::vector<std::unordered_map<int64_t, bool>>* ids) {
    // Earlier maps are discarded, so the vector holds exactly one map per automated node, in node
    // order.
    ids->clear();
    std::vector<graph::Node*> automated;
    for (graph::Node* node : root->nodes) {
        if (node->parameter_automation.empty()) continue;
        automated.push_back(node);
        auto& listed = ids->emplace_back();
        // Every automated parameter id is marked true.
        for (const auto& [id, automation] : node->parameter_automation) listed[id] = true;
    }
    std::vector<tgp::Parameters_List_Entry> entries;
    // Pointers are taken only after every map has been emplaced, because `emplace_back` may
    // reallocate `ids` and move the earlier maps.
    for (size_t i = 0; i < automated.size(); ++i) entries.push_back({automated[i], &(*ids)[i]});
    return entries;
}

void ui_parameters_favorites(tessel::Context* ctx, tgp::Parameters_Host* host) {
    graph::Context* root = host->graph;
    const std::vector<tgp::Parameters_List_Entry> entries = favorite_entries(root);
    if (!tgp::parameters_list(ctx, host, "Favorites", "star", entries, "empty_favorites",
                              "This is a quick access list of items. Add your most frequently used items here by "
                              "clicking on the star icon on the right of each item. "))
        return;
    // Every root node is cleared, not only the nodes that were listed.
    for (graph::Node* node : root->nodes) node->parameter_favorites.clear();
}

void ui_parameters_timeline(tessel::Context* ctx, tgp::Parameters_Host* host) {
    graph::Context* root = host->graph;
    std::vector<std::unordered_map<int64_t, bool>> ids;
    const std::vector<tgp::Parameters_List_Entry> entries = timeline_entries(root, &ids);
    if (!tgp::parameters_list(ctx, host, "Timeline", "keyframed", entries, "empty_keyframes",
                              "This is a quick access list of all the parameters controlled by the timeline. No "
                              "parameters are currently controlled by the timeline."))
        return;
    // Automation is removed from every root node.
    for (graph::Node* node : root->nodes) graph::remove_all_automation(node);
}

void ui_parameters_randomized(tessel::Context* ctx, tgp::Parameters_Host* host) {
    // The header reserves a 107 px rectangle for the button, which is filled only after the list
    // has been drawn.
    const tessel::Rect button = tgp::parameters_list_header(ctx, "Randomized", "node_header_random", 107);
    bool listed = false;
    for (graph::Node* node : host->graph->nodes) {
        if (node->parameter_randomization.empty()) continue;
        listed = true;
        // Each node's header and rows use the node type's colour as the accent, inside an id scope
        // for that node.
        tessel::push_color(ctx, tessel::Color_Id::Dynamic_Accent, tgp::node_type_color(ctx, host, node));
        tessel::push_id_ptr(ctx, node);
        tgp::node_link(ctx, host, node);
        // Parameters are walked by index, so rows follow the node's parameter order rather than
        // the randomization map's order.
        for (int64_t id = 0; id < int64_t(node->info->parameters.size()); ++id)
            if (node->parameter_randomization.contains(id)) randomized_row(ctx, host, node, id);
        tessel::pop_id(ctx);
        tessel::pop_color(ctx);
    }
    if (!listed)
        tgp::empty_list_message(ctx, "empty_random",
                                "This panel lists all the parameters you currently have set to be randomized; you "
                                "currently have no randomized parameters. Shift+Click the cycler on the left of a "
                                "parameter to set it to randomize mode.");
    end_list_panel(ctx);
    // With no randomized parameters the header's button rectangle is left empty.
    if (!listed) return;
    tessel::queue_rect(ctx, button);
    // The button does not randomize directly; it runs the "randomize-parameters" shortcut.
    if (tessel::button(ctx, "Randomize All", "param_update", 0x8001) & tessel::Submitted)
        tessel::perform_shortcut(ctx, "randomize-parameters");
}

}  // namespace fumorant2
