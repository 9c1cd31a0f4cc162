/*
 * Manages the button beside each parameter row that changes its override, and the confirmation
 * asked before timeline keys would be lost. cycler_column draws that button, or a marker for a
 * parameter exposed to the parent subgraph. A click goes to cycler_perform_change, which either
 * applies the change at once through apply_cycler_change or, when some node has a lane with more
 * than one key, stores a Cycler_Question in a process-wide slot and opens the host's dialog.
 * cycler_confirm_callback applies the stored change on Continue, finding the nodes again by id.
 * cycler_question_pending drops the stored question once another caller has taken over the dialog.
 */
#include "tessel/graph/parameters/override_cycler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "graph/automation.h"
#include "graph/pin.h"
#include "graph/subgraph.h"
#include "graph/walks.h"
#include "runtime/log.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/dialog_box/dialog_box.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_parameters {

using graph::Parameter_Override;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

namespace {

// A request waiting for the user's answer. Nodes are kept by id and looked up again in the
// root graph the project holds when the answer comes.
struct Cycler_Question {
    // Ids rather than pointers, so nodes that no longer exist when the answer comes are skipped.
    std::vector<uint64_t> node_ids;
    int64_t id = 0;
    uint32_t button_flags = 0;
    tessel::Modifiers modifiers;
    double time = 0;
    bool key = false;
    // Pointer to the host's root-graph pointer; it is read only when the answer comes, so the
    // graph current at that moment is searched.
    graph::Context* const* root_graph = nullptr;
    // Compared with the dialog's user_data and callback to tell whether the dialog still belongs
    // to this question.
    dialog_box::Dialog_Box* dialog = nullptr;
};

// Process-wide: the dialog box shows one question at a time.
std::unique_ptr<Cycler_Question> question;

// Only an automation with some lane holding more than one key counts. A parameter whose lanes hold
// at most one key each changes without asking.
bool erases_keys(graph::Node* node, int64_t id) {
    const auto automation = node->parameter_automation.find(id);
    if (automation == node->parameter_automation.end()) return false;
    return std::any_of(automation->second.lanes.begin(), automation->second.lanes.end(),
                       [](const graph::Lane& lane) { return lane.keys.size() > 1; });
}

// Fills two consecutive cells of the current row: the icon, then the text.
void icon_row(tessel::Context* ctx, std::string_view icon, std::string_view text, Color_Id color) {
    tessel::draw_icon_state(ctx, tessel::layout_next(ctx), icon, tessel::Icon_State::Normal);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(color), tessel::Font_Id::Font, 0);
}

}  // namespace

// Calls the removal that matches the current kind; None leaves the node as it is.
void remove_parameter_override(graph::Node* node, int64_t id) {
    switch (graph::get_parameter_override(node, id)) {
        case Parameter_Override::None: break;
        case Parameter_Override::Automation: graph::remove_parameter_automation(node, id); break;
        case Parameter_Override::Pin: graph::remove_parameter_pin(node, id); break;
        case Parameter_Override::Randomization: graph::remove_parameter_randomization(node, id); break;
    }
}

std::string_view override_icon(Parameter_Override kind) {
    switch (kind) {
        case Parameter_Override::None: return "circle";
        case Parameter_Override::Automation: return "keyframe_active";
        case Parameter_Override::Pin: return "node_graph";
        case Parameter_Override::Randomization: return "param_random";
    }
    return "circle";
}

// Another caller showing the same dialog replaces its user_data or callback. The question is then
// forgotten, so no later callback can apply it.
bool cycler_question_pending() {
    if (question && (question->dialog->user_data != question.get() ||
                     question->dialog->callback != cycler_confirm_callback))
        question.reset();
    return question != nullptr;
}

void apply_cycler_change(const Cycler_Request& request) {
    const std::span<graph::Node* const> nodes = request.nodes;
    if (nodes.empty()) return;
    // Agreement is decided once, before any node changes. agreeing counts the nodes after the
    // first that share its override: Pin, Pin, None stops at 1 of 2, so agree is false.
    const Parameter_Override first = graph::get_parameter_override(nodes[0], request.id);
    size_t agreeing = 0;
    while (agreeing + 1 < nodes.size() && graph::get_parameter_override(nodes[agreeing + 1], request.id) == first)
        ++agreeing;
    const bool agree = agreeing + 1 == nodes.size();
    for (graph::Node* node : nodes) {
        // Shift puts randomization on every node, whatever override it had.
        if (request.modifiers.has(tessel::Modifier_Key::Shift)) {
            remove_parameter_override(node, request.id);
            graph::add_parameter_randomization(node, request.id);
        } else if (!agree) {
            remove_parameter_override(node, request.id);
        } else {
            // The right-click flag is passed on to the cycle.
            graph::cycle_parameter_override(node, request.id, request.button_flags & tessel::Right_Clicked);
        }
        // With keying on, a node that ends up under timeline automation gets a key at the
        // request's time.
        if (request.key && graph::get_parameter_override(node, request.id) == Parameter_Override::Automation)
            tessel_graph_timeline::key_parameter_at_time(node, request.id, request.time, -1);
    }
}

void cycler_perform_change(Parameters_Host* host, const Cycler_Request& request) {
    // The question is asked only when some node would lose keys.
    const bool ask = std::any_of(request.nodes.begin(), request.nodes.end(),
                                 [&](graph::Node* node) { return erases_keys(node, request.id); });
    if (!ask) {
        apply_cycler_change(request);
        return;
    }
    // Without a dialog the change is dropped with a warning, so keys are never erased without the
    // question.
    if (host->dialog == nullptr) {
        runtime::log_warn("No dialog to ask before erasing timeline keys; the override stays");
        return;
    }
    auto asked = std::make_unique<Cycler_Question>();
    // The request is copied field by field, with the nodes reduced to their ids.
    for (graph::Node* node : request.nodes) asked->node_ids.push_back(node->id);
    asked->id = request.id;
    asked->button_flags = request.button_flags;
    asked->modifiers = request.modifiers;
    asked->time = request.time;
    asked->key = request.key;
    asked->root_graph = host->root_graph;
    asked->dialog = host->dialog;
    question = std::move(asked);  // a question still open is replaced with its dialog
    dialog_box::show_dialog(host->dialog, "Switch From Timeline Override",
                            "Are you sure you want to switch this parameter from timeline override?",
                            "Switching from timeline override will erase all the keys on the timeline for this parameter.",
                            "popup_warning", {"Continue", "Cancel"}, cycler_confirm_callback, question.get());
}

void cycler_confirm_callback(void* asked, int64_t index) {
    // Answers for a question that is no longer stored, such as one replaced by a newer request,
    // are ignored.
    if (!question || asked != question.get()) return;
    // Moved out first, so the question is cleared whatever the answer.
    const std::unique_ptr<Cycler_Question> answered = std::move(question);
    graph::Context* root = answered->root_graph != nullptr ? *answered->root_graph : nullptr;
    // Index 0 is Continue, the first button given to show_dialog; Cancel or a missing root graph
    // ends here.
    if (index != 0 || root == nullptr) return;
    std::vector<graph::Node*> nodes;
    for (uint64_t id : answered->node_ids)
        if (graph::Node* node = graph::find_node_by_id(root, id)) nodes.push_back(node);
    apply_cycler_change({.nodes = nodes, .id = answered->id, .button_flags = answered->button_flags,
                         .modifiers = answered->modifiers, .time = answered->time, .key = answered->key});
}

void cycler_tooltip(tessel::Context* ctx) {
    // A 160-pixel title row, then rows of a 20-pixel icon column and a 140-pixel label column,
    // with a divider setting Randomize apart.
    const Unit text_width[] = {Unit::px(160)};
    const Unit line[] = {Unit::px(14)};
    tessel::layout_row(ctx, text_width, line, true);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Cycles the override state for this parameter:",
                              ctx->style.color(Color_Id::Text), tessel::Font_Id::Font, tessel::TEXT_NO_ELLIPSIS);
    const Unit columns[] = {Unit::px(20), Unit::px(140)};
    tessel::layout_row(ctx, columns, line, true);
    icon_row(ctx, "circle", "No Override", Color_Id::Text);
    icon_row(ctx, "keyframe_active", "Timeline Override", Color_Id::Text);
    icon_row(ctx, "node_graph", "Pin Override", Color_Id::Text);
    const Unit fill[] = {Unit::fill()};
    const Unit rule[] = {Unit::px(4)};
    tessel::layout_row(ctx, fill, rule, true);
    const Rect cell = tessel::layout_next(ctx);
    // The divider is at least one pixel thick and centred in its 4-pixel row.
    const int32_t thick = std::max(1, ctx->style.size(tessel::Size_Id::Divider));
    tessel::draw_rect(ctx, {cell.x, cell.y + (cell.h - thick) / 2, cell.w, thick}, ctx->style.color(Color_Id::Dimmer));
    tessel::layout_row(ctx, columns, line, true);
    icon_row(ctx, "param_random", "Randomize Override", Color_Id::Text);
    // Skips the icon column so the hint lines up under the labels.
    tessel::layout_next(ctx);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Shift+Click to activate",
                              ctx->style.color(Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
}

bool is_exposed_to_parent(Parameters_Host* host, graph::Node* node, int64_t id) {
    // Only the innermost subgraph, the last on the path, is checked; at the root the path is empty
    // and nothing counts as exposed.
    if (host->subgraph_path.empty()) return false;
    const graph::Subgraph* parent = graph::subgraph_of(host->subgraph_path.back());
    return parent != nullptr &&
           std::any_of(parent->exposed.begin(), parent->exposed.end(),
                       [&](const graph::Exposed_Parameter& entry) { return entry.node == node && entry.param == id; });
}

void cycler_column(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id, uint64_t row_flags) {
    // Runs on every drawn cycler to drop a question whose dialog has been taken over.
    cycler_question_pending();
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    // No cycler for unresolvable or fixed parameters, for row_flags above 7, or when the host
    // hides cyclers. The empty cell keeps the column aligned.
    if (!ref || ref->info->fixed || row_flags > 7 || host->hide_cyclers != 0) {
        tessel::layout_next(ctx);
        return;
    }
    if (is_exposed_to_parent(host, node, id)) {
        const Rect cell = tessel::layout_next(ctx);
        tessel::draw_icon_state(ctx, cell, "parent", tessel::Icon_State::Normal);
        // Registers the icon as a control so it can be hovered for the tooltip.
        tessel::update_control(ctx, tessel::get_id(ctx, "###subgraph_exposed"), cell, 0);
        tessel::tooltip(ctx, "This parameter is exposed to the parent subgraph node.", "", false, false);
        return;
    }
    const uint32_t clicked =
        tessel::button(ctx, "###cycle", override_icon(graph::get_parameter_override(node, id)), 0x8010);
    const bool shown = tessel::begin_tooltip(ctx, {}, false, false);
    if (shown) cycler_tooltip(ctx);
    tessel::end_tooltip(ctx, shown);
    // Both a submit and a right-click trigger a change, always for this one node. The time and the
    // keying setting come from the host.
    if (clicked & (tessel::Submitted | tessel::Right_Clicked)) {
        graph::Node* const nodes[] = {node};
        cycler_perform_change(host, {.nodes = nodes, .id = id, .button_flags = clicked,
                                     .modifiers = ctx->io.modifiers, .time = host->time,
                                     .key = host->key_on_timeline_override});
    }
}

}  // namespace tessel_graph_parameters
