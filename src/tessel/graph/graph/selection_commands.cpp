/*
 * Turns input into changes to the selection and the graph. It keeps the editor's selection and the
 * graph's active node in step, runs the selection pass around the drawn items, drags the selection
 * with the left button, and imports dropped files. It also dispatches the keyboard shortcuts to
 * the commands. begin_selection_pass runs before the first item and end_selection_pass after the
 * last, where a quick click, the band and untouched items are settled. A drag builds its drag set
 * once when it starts, from the selected items and what selected groups hold; each frame it moves
 * each member by the mouse motion in graph units. The editing shortcuts run only while the canvas
 * panel holds the shortcuts and nothing is being placed.
 */
#include "tessel/graph/graph/selection_commands.h"

#include <algorithm>

#include "graph/graph.h"
#include "graph/walks.h"
#include "tessel/graph/graph/arrange.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/clipboard.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/group.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/search.h"
#include "tessel/shortcuts.h"

namespace tessel_graph_graph {

using tessel::Rect;

namespace {

// Equality with the set means the left button alone: a second held button makes this false.
bool exactly_left_held(const tessel::Io& io) { return io.mouse_down == tessel::set_of(tessel::Mouse_Button::Left); }

// The mouse relative to the current layout body, divided by the zoom; a mouse x of 300 over a body
// at x 100 at scale 2 gives 100.
std::array<double, 2> mouse_in_graph_units(const tessel::Context* ctx, const Graph_Editor_State* state) {
    const Rect body = ctx->layout_stack.back().body;
    return {(ctx->io.mouse_pos[0] - body.x) / state->scale, (ctx->io.mouse_pos[1] - body.y) / state->scale};
}

// The band starts only while the button is still down at the frame's end, so a press and its
// release within one frame never start it: such a click on empty canvas empties the selection
// here, as the band of a slower click does. A press on an item leaves its widget active; the
// modifiers that keep a band from starting (Shift, Alt) or from clearing (Ctrl) keep it too.
void quick_click_on_empty_canvas(const tessel::Context* ctx, Entity_Selection* s) {
    const tessel::Io& io = ctx->io;
    constexpr tessel::Mouse_Button left = tessel::Mouse_Button::Left;
    // Quick means the left button was the only one pressed this frame and was already released, so
    // it is no longer down.
    const bool quick = io.mouse_pressed == tessel::set_of(left) && io.mouse_released.has(left) && !io.mouse_down.has(left);
    // A nonzero active id means an item's widget took the press; a click outside the canvas clip
    // is not a canvas click.
    if (!quick || ctx->active_id != 0 || !tessel::mouse_over_rect(ctx, ctx->clip_stack.back())) return;
    const tessel::Modifiers m = io.modifiers;
    if (m.has(tessel::Modifier_Key::Shift) || m.has(tessel::Modifier_Key::Alt) || selection::ctrl_only(m)) return;
    s->selected.clear();
}

// A null node leaves the selection empty.
void select_only(Graph_Editor_State* state, graph::Node* node) {
    state->selection.selected.clear();
    if (node != nullptr) selection::select(&state->selection, graph::Entity_Ptr(node));
}

void rebuild_drag_set(Graph_Editor_State* state, graph::Context* graph) {
    // A map keyed by item, so an item that is selected and also inside a selected group moves once
    // per frame, not twice.
    std::unordered_map<graph::Entity_Ptr, bool>& set = state->drag_set;
    set.clear();
    const auto add_group_content = [&](const graph::Group* group) {
        for (graph::Node* n : get_nodes_in_group(graph, state, group)) set[n] = true;
        for (graph::Note* n : get_notes_in_group(graph, state, group)) set[n] = true;
    };
    for (graph::Node* node : get_selected_nodes(state)) set[node] = true;
    for (graph::Group* group : get_selected_groups(state)) {
        set[group] = true;
        add_group_content(group);
        // Groups inside a selected group join the set with their own nodes and notes.
        for (graph::Group* inner : get_groups_in_group(graph, state, group)) {
            set[inner] = true;
            add_group_content(inner);
        }
    }
    for (graph::Note* note : get_selected_notes(state)) set[note] = true;
}

void rename(Graph_Editor_State* state, graph::Context* graph) {
    // Renaming needs exactly one selected node; the node edited is the graph's active node, found
    // by its id.
    if (get_selected_nodes(state).size() != 1) return;
    state->label_edit_node = graph::find_node_by_id(graph, graph->active_node_id);
    state->focus_rename = true;
}

// Adds every node, group and note of the graph to whatever is already selected.
void select_all(Graph_Editor_State* state, graph::Context* graph) {
    for (graph::Node* n : graph->nodes) selection::select(&state->selection, graph::Entity_Ptr(n));
    for (graph::Group* g : graph->groups) selection::select(&state->selection, graph::Entity_Ptr(g));
    for (graph::Note* n : graph->notes) selection::select(&state->selection, graph::Entity_Ptr(n));
}

void edit_parameters(Graph_Editor_State* state, graph::Context* graph) {
    const graph::Node* active = graph::find_node_by_id(graph, graph->active_node_id);
    // No active node, or no parameters window string in the config, means nothing to open.
    if (active == nullptr || state->config->parameters_window == nullptr) return;
    *state->config->parameters_window =
        std::string(node_display_label(active)) + "###parameters:" + std::to_string(active->id);
}

// If every selected toggleable node is on, all are switched off; otherwise all are switched on.
// Nodes that cannot be toggled are skipped, and an empty selection changes nothing.
void toggle_selected_nodes(Graph_Editor_State* state) {
    bool all_on = true;
    for (const graph::Node* n : get_selected_nodes(state))
        if (n->info->toggleable && !n->on) all_on = false;
    set_selected_toggleable_nodes(state, !all_on);
}

void edit_commands(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    if (tessel::shortcut_performed(ctx, "rename")) rename(state, graph);
    if (tessel::shortcut_performed(ctx, "delete")) delete_selected(state);
    if (tessel::shortcut_performed(ctx, "select-all")) select_all(state, graph);
    if (tessel::shortcut_performed(ctx, "select-upstream"))
        select_connected(state, graph::Search_Direction::Upstream, nullptr);
    if (tessel::shortcut_performed(ctx, "select-downstream"))
        select_connected(state, graph::Search_Direction::Downstream, nullptr);
    if (tessel::shortcut_performed(ctx, "edit-parameters")) edit_parameters(state, graph);
    if (tessel::shortcut_performed(ctx, "search")) tessel::perform_shortcut(ctx, "search-node-graph");
    if (tessel::shortcut_performed(ctx, "create-comment")) create_comment(ctx, state, graph);
    if (tessel::shortcut_performed(ctx, "create-note")) start_placing(state, Create_Kind::Note);
    // Cut deletes only after the copy succeeded, so a failed copy loses nothing.
    if (tessel::shortcut_performed(ctx, "cut") && copy_items(ctx, state)) delete_selected(state);
    if (tessel::shortcut_performed(ctx, "copy")) copy_items(ctx, state);
    // Paste and duplicate place the items at the mouse in graph units.
    if (tessel::shortcut_performed(ctx, "paste")) paste_items(ctx, state, mouse_in_graph_units(ctx, state));
    if (tessel::shortcut_performed(ctx, "duplicate")) duplicate_items(ctx, state, mouse_in_graph_units(ctx, state));
    if (tessel::shortcut_performed(ctx, "auto-arrange")) auto_arrange(ctx, state);
    if (tessel::shortcut_performed(ctx, "autolink")) autolink_nodes(state);
    if (tessel::shortcut_performed(ctx, "unlink")) unlink_nodes(state);
}

}  // namespace

void active_node_sync_in(Graph_Editor_State* state, graph::Context* graph) {
    // A change of the active node from outside the editor replaces the selection with that node
    // alone, or with nothing if its id is not found.
    if (graph->active_node_id != state->last_active_node_id) {
        select_only(state, graph::find_node_by_id(graph, graph->active_node_id));
        state->last_active_node_id = graph->active_node_id;
    }
    const std::vector<graph::Node*> selected = get_selected_nodes(state);
    // A single selected node that differs from the active one gives way to the active node.
    if (selected.size() == 1 && selected[0]->id != graph->active_node_id)
        select_only(state, graph::find_node_by_id(graph, graph->active_node_id));
}

void active_node_sync_out(Graph_Editor_State* state, graph::Context* graph) {
    const std::vector<graph::Node*> selected = get_selected_nodes(state);
    // Any count other than one clears the graph's active node.
    graph::select_node(graph, selected.size() == 1 ? selected[0] : nullptr);
    // Recording the id set here keeps the next sync_in from treating the editor's own change as
    // one from outside.
    state->last_active_node_id = graph->active_node_id;
    // The caller's id list is filled only when the config provides one.
    if (std::vector<uint64_t>* ids = state->config->selected_ids) {
        ids->clear();
        for (const graph::Node* n : selected) ids->push_back(n->id);
    }
}

void search_selection(Graph_Editor_State* state, graph::Context* graph, tessel::Panel* panel, Rect canvas,
                      std::string_view search_text, bool search_active) {
    // While the search is active the selection is rebuilt every frame; empty search text leaves it
    // empty.
    if (!search_active) return;
    state->selection.selected.clear();
    if (search_text.empty()) return;
    for (graph::Node* n : graph->nodes)
        if (tessel::search_match(node_display_label(n), search_text).matched)
            selection::select(&state->selection, graph::Entity_Ptr(n));
    if (state->selection.selected.size() != 1) return;
    // Search selects only nodes, so the single entry holds a node pointer.
    const Rect r = cached_rect(state, std::get<graph::Node*>(state->selection.selected.begin()->first));
    // Scrolls by the distance between the match's centre and the canvas's centre: a centre at 900
    // over a canvas centre at 500 adds 400.
    panel->scroll[0] += r.x + r.w / 2 - (canvas.x + canvas.w / 2);
    panel->scroll[1] += r.y + r.h / 2 - (canvas.y + canvas.h / 2);
}

void begin_selection_pass(tessel::Context* ctx, Graph_Editor_State* state) {
    selection::begin_items(ctx->io, &state->selection);
}

void end_selection_pass(tessel::Context* ctx, Graph_Editor_State* state) {
    // The quick click is checked before the band so that a one-frame click clears the selection as
    // a slow band would.
    quick_click_on_empty_canvas(ctx, &state->selection);
    tessel::selection(ctx, &state->selection.rect, &state->selection.rect_active);
    // Items that this pass did not reach leave the selection.
    selection::purge_untouched_items(&state->selection);
}

void move_selection(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    Entity_Selection& s = state->selection;
    const tessel::Io& io = ctx->io;
    // By default the items follow this frame's mouse motion.
    std::array<int32_t, 2> moved = io.mouse_delta;
    if (!exactly_left_held(io)) {
        // The pointer's motion in the frame of the release still belongs to the drag: the
        // items end where the button went up.
        const bool release_ends_drag = s.dragging && io.mouse_released.has(tessel::Mouse_Button::Left);
        // Any state but the left button alone ends a press and a drag.
        s.pressed_on_item = false;
        s.dragging = false;
        if (!release_ends_drag) return;
    } else if (s.pressed_on_item && !s.dragging && !io.mouse_drag_protection) {
        // The items catch up with the pointer: its way from the press point, while the
        // drag protection held them, counts too.
        s.dragging = true;
        rebuild_drag_set(state, graph);
        // At the start the whole way from the press point counts: 12 pixels covered under the drag
        // protection move the items 12 pixels at once.
        moved = {io.mouse_pos[0] - io.mouse_pressed_pos[0], io.mouse_pos[1] - io.mouse_pressed_pos[1]};
    } else if (!s.dragging) {
        return;
    }
    // Pixels become graph units: 10 pixels at scale 2 move an item by 5.
    const std::array<double, 2> d{moved[0] / state->scale, moved[1] / state->scale};
    for (const auto& [entity, on] : state->drag_set)
        std::visit(
            [&](auto* item) {
                item->pos[0] += d[0];
                item->pos[1] += d[1];
            },
            entity);
}

void drop_files(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, uint64_t hovered_node_id) {
    const std::vector<std::string>& files = ctx->io.dropped_files;
    // Only a drop over the canvas clip counts, and of several files only the last one is used.
    if (files.empty() || !tessel::mouse_over_rect(ctx, ctx->clip_stack.back())) return;
    const std::string& path = files.back();
    Graph_Editor_Result& result = state->config->result;
    if (hovered_node_id != 0) {
        const graph::Node* node = graph::find_node_by_id(graph, hovered_node_id);
        // A hovered node that is gone or refuses the file ends the drop without making a node.
        if (node == nullptr || !graph::node_accepts_file(node->info, path)) return;
        // The result is reset before it is filled, so no field of an earlier action is left over.
        result = {};
        result.kind = Graph_Editor_Action::Import_File;
        result.node_id = node->id;
        return;
    }
    // The first registered type that accepts the file makes the new node; no such type means
    // nothing happens.
    const std::optional<graph::Type_Id> type = graph::first_type_accepting_file(*graph->registry, path);
    if (!type) return;
    graph::Node* node = graph::new_node(graph->registry, *type);
    if (node == nullptr) return;
    node->pos = mouse_in_graph_units(ctx, state);
    // A type at its limit still gets the node, but the node starts disabled.
    if (!graph::can_add_node_of_type(graph, *type).ok) node->disabled = true;
    graph::add_node_without_selecting(graph, node);
    graph::select_node(graph, node);
    // Selected too, or the end of the frame would take the active node back.
    select_only(state, node);
    result = {};
    result.kind = Graph_Editor_Action::Import_File;
    result.node_id = node->id;
}

void graph_commands(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, tessel::Panel* panel,
                    Rect canvas) {
    // Editing shortcuts need the canvas panel to hold the shortcuts and no item being placed; the
    // lines below run whatever panel holds them.
    if (ctx->io.shortcuts.active_panel == panel && !state->placing) edit_commands(ctx, state, graph);
    // The false argument exports only the selection, and true exports everything.
    if (tessel::shortcut_performed(ctx, "export-selected")) export_all(state, false);
    if (tessel::shortcut_performed(ctx, "export-all")) export_all(state, true);
    view_commands(ctx, state, panel, canvas);
    if (tessel::shortcut_performed(ctx, "toggle-selected-nodes")) toggle_selected_nodes(state);
}

void set_selected_toggleable_nodes(Graph_Editor_State* state, bool on) {
    // Non-toggleable nodes in the selection keep their state.
    for (graph::Node* n : get_selected_nodes(state))
        if (n->info->toggleable) n->on = on;
}

}  // namespace tessel_graph_graph
