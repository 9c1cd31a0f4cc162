/*
 * Draws the outliner that sits beside the canvas. graph_tree opens a panel and draws each node of
 * graph->nodes, in order, through graph_tree_node. When a node's collapsible row is open,
 * graph_tree_node recurses into the node's sources. Each row carries a selection dot that edits
 * the editor's selection, plus a context menu. A "Delete Node" choice is only returned up through
 * the recursion, and graph_tree removes that node after every row, the reorder step and the panel
 * are finished. The top-level rows sit in a reorderable list, so dragging one reorders
 * graph->nodes.
 */
#include "tessel/graph/graph/tree.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "graph/pin.h"
#include "tessel/button.h"
#include "tessel/collapsible.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/reorderable.h"
#include "tessel/search.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_graph {

using tessel::Color_Id;
using tessel::Rect;

namespace {

// Shared by the collapsible rows and the context-menu items, so both show the hand cursor and
// square corners.
constexpr uint64_t ROW_OPTIONS = tessel::Hand_Cursor | tessel::Square_Corners;
constexpr uint64_t TREE_PANEL_FLAGS =
    tessel::Square_Corners | tessel::No_Content_Padding | tessel::No_Horizontal_Scrollbar | tessel::No_Shadow;

// The nodes whose outputs reach the node's inputs, reroute pins resolved, each once.
std::vector<graph::Node*> sources_of(const graph::Node* node) {
    // Sources are kept in first-seen order, input by input.
    std::vector<graph::Node*> out;
    // Deduplicates sources: a node linked to both inputs of a mixer is listed once, not twice.
    std::unordered_set<graph::Node*> listed;
    for (const graph::Input_Pin* input : node->inputs)
        for (graph::Pin* linked : graph::linked_real_pins(input))
            if (listed.insert(linked->parent).second) out.push_back(linked->parent);
    return out;
}

// The selected state wins over depth. Depth 1 and depth 2 or more each get their own background,
// and depth 0 gets a default-constructed color.
tessel::Color row_fill(const tessel::Context* ctx, bool selected, int32_t depth) {
    if (selected) return ctx->style.color(Color_Id::Selected);
    if (depth == 1) return ctx->style.color(Color_Id::Background2);
    if (depth >= 2) return ctx->style.color(Color_Id::Background3);
    return {};
}

bool ctrl_held(const tessel::Io& io) { return io.modifiers.has(tessel::Modifier_Key::Ctrl); }
bool shift_held(const tessel::Io& io) { return io.modifiers.has(tessel::Modifier_Key::Shift); }

// The dot at the row's end: drawn while the node is selected or the row is hovered.
void selection_dot(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, Rect row, Rect dot,
                   bool selected) {
    const tessel::Io& io = ctx->io;
    // True while no button is held, or when the press began inside the row. A drag that started
    // elsewhere and passes over the row therefore does not reveal the dot.
    const bool pressed_inside = io.mouse_down.empty() || (row.x <= io.mouse_pressed_pos[0] &&
                                                          io.mouse_pressed_pos[0] < row.x + row.w &&
                                                          row.y <= io.mouse_pressed_pos[1] &&
                                                          io.mouse_pressed_pos[1] < row.y + row.h);
    // An unselected row shows its dot only on hover under the rule above, so only one dot is
    // clickable among the unselected rows.
    if (!selected && !(tessel::mouse_over_rect(ctx, row) && pressed_inside)) return;
    bool on = selected;
    tessel::queue_rect(ctx, dot);
    // icon_toggle flips `on`. Only a Changed result goes on to edit the selection.
    if (!(tessel::icon_toggle(ctx, "##selected", &on, "selected_dot", "selected_dot_active", 0) & tessel::Changed))
        return;
    // Without Ctrl a click replaces the selection. This clear comes before the erase below, so
    // un-ticking without Ctrl leaves nothing selected.
    if (!ctrl_held(io)) state->selection.selected.clear();
    if (!on) {
        state->selection.selected.erase(graph::Entity_Ptr(node));
        return;
    }
    // With Shift, the upstream nodes are added as well, the same search that the menu's "Select
    // Children" runs.
    selection::select(&state->selection, graph::Entity_Ptr(node));
    if (shift_held(io)) select_connected(state, graph::Search_Direction::Upstream, node);
}

// The full label over a panel too narrow to show it.
void narrow_tooltip(tessel::Context* ctx, Rect row, std::string_view label, std::string_view icon) {
    // The innermost clip rectangle stands in for the panel's visible width. The tooltip appears
    // only below 110 scaled pixels and while no mouse button is held.
    const Rect clip = ctx->clip_stack.back();
    if (clip.w >= scaled_length(110, ctx->style.scale) || !ctx->io.mouse_down.empty()) return;
    // The row is widened by a million pixels on each side before the intersection. The hover area
    // therefore spans the whole visible width at the row's height, even where the label is cut
    // off.
    const Rect visible = tessel::rect_intersect({row.x - 1'000'000, row.y, row.w + 2'000'000, row.h}, clip);
    if (!tessel::mouse_over_rect(ctx, visible)) return;
    // The tooltip anchors to last_rect, so it is pointed at the visible strip.
    ctx->last_rect = visible;
    tessel::tooltip(ctx, label, icon, false, false);
}

graph::Node* context_menu(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node) {
    // Uses the same id that begin_collapsible was given, inside this row's id scope, so a right
    // click on a row opens that row's menu.
    if (!tessel::begin_context_menu(ctx, "node-context-menu")) return nullptr;
    const tessel::Unit column[] = {tessel::Unit::of(tessel::Size_Id::Width)};
    const tessel::Unit row[] = {tessel::Unit::of(tessel::Size_Id::Menu_Item_Height)};
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, tessel::Unit::px(0));
    tessel::layout_row(ctx, column, row, true);
    // "Delete Node" only reports the node. Freeing it here would leave the rest of this frame's
    // rows with a dangling pointer.
    graph::Node* deleted = nullptr;
    if (tessel::menu_item(ctx, "Delete Node", "", "", ROW_OPTIONS) & tessel::Submitted) deleted = node;
    // "Select Parents" searches Downstream and "Select Children" searches Upstream, as the menu
    // labels them.
    if (tessel::menu_item(ctx, "Select Parents", "", "", ROW_OPTIONS) & tessel::Submitted)
        select_connected(state, graph::Search_Direction::Downstream, node);
    if (tessel::menu_item(ctx, "Select Children", "", "", ROW_OPTIONS) & tessel::Submitted)
        select_connected(state, graph::Search_Direction::Upstream, node);
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
    return deleted;
}

}  // namespace

graph::Node* graph_tree_node(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, int32_t depth,
                             std::string_view search_text) {
    const std::string_view label = node_display_label(node);
    const tessel::Search_Result match = tessel::search_match(label, search_text);
    // Returns before the id push, so an unmatched row needs no pop and draws no children.
    if (!match.matched) return nullptr;
    // The node's id keys a scope for the row's widgets, its dot and its menu.
    ctx->id_stack.push_back(tessel::hash_u64(tessel::id_seed(ctx), node->id));

    const bool selected = selection::is_selected(state->selection, graph::Entity_Ptr(node));
    const std::vector<graph::Node*> sources = sources_of(node);
    const std::string icon = node_own_icon_name(state, node);
    const Rect body = ctx->layout_stack.back().body;
    // 24 scaled pixels are reserved on the right for the dot. The collapsible gets body.w minus
    // that, and the dot starts at the header's right edge.
    const int32_t dot_w = scaled_length(24, ctx->style.scale);
    tessel::push_color(ctx, Color_Id::Treenode_Background, row_fill(ctx, selected, depth));
    // A node with no sources gets no expand arrow.
    const uint64_t options = ROW_OPTIONS | (sources.empty() ? tessel::Not_Expandable : 0);
    const bool open = tessel::begin_collapsible(ctx, std::string(label) + "###row", icon, false,
                                                tessel::highlight_ranges(match.ranges),
                                                {body.x, 0, body.w - dot_w, 0}, "node-context-menu", options);
    tessel::pop_color(ctx);
    const Rect header = ctx->last_rect;
    // The row spans the header plus the dot. It is used for the dot's hover test, the tooltip, and
    // last_rect on return.
    const Rect row{header.x, header.y, header.w + dot_w, header.h};
    selection_dot(ctx, state, node, row, {header.x + header.w, header.y, dot_w, header.h}, selected);

    graph::Node* deleted = nullptr;
    if (open) {
        for (graph::Node* source : sources)
            if (graph::Node* d = graph_tree_node(ctx, state, source, depth + 1, {})) deleted = d;
        // Only an opened collapsible is ended.
        tessel::end_collapsible(ctx);
    }
    narrow_tooltip(ctx, row, label, icon);
    if (graph::Node* d = context_menu(ctx, state, node)) deleted = d;
    tessel::pop_id(ctx);
    // Leaves this row's full rectangle for the caller, not one left by a child, the tooltip or the
    // menu.
    ctx->last_rect = row;
    return deleted;
}

void graph_tree(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, Rect rect,
                std::string_view search_text) {
    const uint64_t panel_id = tessel::get_id(ctx, "#node_graph_tree");
    tessel::begin_panel_raw(ctx, tessel::get_panel_by_id(ctx, panel_id), panel_id, rect, TREE_PANEL_FLAGS);
    tessel::push_size(ctx, tessel::Size_Id::Spacing_Y, tessel::Unit::px(0));
    tessel::begin_reorderable(ctx, "#graph_tree_reorderable");
    graph::Node* deleted = nullptr;
    // Each top-level row starts at depth 0 and gets the search text.
    for (graph::Node* node : graph->nodes) {
        if (graph::Node* d = graph_tree_node(ctx, state, node, 0, search_text)) deleted = d;
        // Registers the row just drawn as one draggable element of the reorderable list.
        tessel::reorderable_item(ctx);
    }
    // Applies any finished drag to graph->nodes after the loop, so the vector is never reordered
    // while it is being iterated.
    reorderable::move_element(ctx, &graph->nodes);
    tessel::pop_size(ctx);
    tessel::end_panel(ctx, TREE_PANEL_FLAGS);
    if (deleted == nullptr) return;
    // Out of the selection and the drag set before it is freed: nothing may reach it after.
    state->selection.selected.erase(graph::Entity_Ptr(deleted));
    state->drag_set.erase(graph::Entity_Ptr(deleted));
    // Removal comes last, after end_panel, so no widget this frame still refers to the node.
    remove_node(graph, deleted);
}

}  // namespace tessel_graph_graph
