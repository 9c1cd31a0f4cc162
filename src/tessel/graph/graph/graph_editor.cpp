/*
 * Runs one frame of the node-graph editor. graph() scopes every id under the graph's id, fetches
 * the state object kept there, drops every graph pointer in it when a different graph object
 * arrives, and refreshes the per-frame fields before canvas() draws. canvas() gives the outliner
 * its cell first, then opens the canvas panel, zooms the style and runs the stages in a fixed
 * order: item rectangles, search, a selection pass around notes, groups, links and node boxes,
 * then drops, moves and link drags. With the normal style back it shows the deferred tooltip,
 * routes mouse focus, then runs menus, zoom, hints, commands, placing and the overlays; requests
 * land in config->result.
 */
#include "tessel/graph/graph/graph_editor.h"

#include <algorithm>

#include "spanprof/spanprof.h"
#include "tessel/button.h"
#include "tessel/draw.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/group.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/menus.h"
#include "tessel/graph/graph/minimap.h"
#include "tessel/graph/graph/node_boxes.h"
#include "tessel/graph/graph/note.h"
#include "tessel/graph/graph/pins_links.h"
#include "tessel/graph/graph/selection_commands.h"
#include "tessel/graph/graph/tree.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"

namespace tessel_graph_graph {

using tessel::Rect;

namespace {

// The canvas scrolls only through the editor (middle drag, zoom, view commands).
constexpr uint64_t CANVAS_FLAGS = tessel::Square_Corners | tessel::No_Content_Padding | tessel::Middle_Drag_Scroll |
                                  tessel::No_Horizontal_Scrollbar | tessel::No_Vertical_Scrollbar | tessel::No_Shadow;

// link_fade rises from 0 to 1 over this many seconds after the last mouse press: 0.075 s after a
// press it is 0.5, and from 0.15 s on it stays 1.
constexpr double LINK_FADE_SECONDS = 0.15;

// Undo, New and Open give the root graph a new object under the old id: nothing of the
// old one may be touched again.
void forget_graph_pointers(Graph_Editor_State* state) {
    state->selection.initial.clear();
    state->selection.selected.clear();
    state->selection.touched.clear();
    state->drag_from_output = nullptr;
    state->drag_from_input = nullptr;
    state->drag_target_input = nullptr;
    state->drag_target_output = nullptr;
    state->dropped_output = nullptr;
    state->dropped_input = nullptr;
    state->menu_pin = nullptr;
    state->hovered_link_output = nullptr;
    state->hovered_link_input = nullptr;
    state->pending_link_output = nullptr;
    state->pending_link_input = nullptr;
    state->grabbed_link_output = nullptr;
    state->grabbed_link_input = nullptr;
    state->menu_group = nullptr;
    state->drag_set.clear();
    state->edited_note = nullptr;
    state->label_edit_node = nullptr;
    state->hovered_group = nullptr;
    state->pressed_group = nullptr;
    state->tooltip_node = nullptr;
    state->created_group = nullptr;
    // The cache is keyed by item addresses; if it were kept across a graph swap, a new item
    // allocated at a freed address would pick up the old item's rectangle.
    state->tooltip = {};
    state->rects_cache.clear();
}

void show_deferred_tooltip(tessel::Context* ctx, Graph_Editor_State* state) {
    Deferred_Tooltip& t = state->tooltip;
    // A tooltip counts as absent only when every field still holds its default, so any one set
    // field, even just `immediate`, shows one.
    if (t.id == 0 && t.rect == Rect{} && t.message.empty() && t.icon.empty() && t.draw == nullptr && !t.immediate)
        return;
    // Puts the requesting item's id and rectangle, recorded while the canvas was zoomed, back as
    // the context's last item for the tooltip calls below.
    ctx->last_id = t.id;
    ctx->last_rect = t.rect;
    if (t.draw != nullptr) {
        const bool opened = tessel::begin_tooltip(ctx, {}, t.immediate, false);
        if (opened) t.draw(ctx, state);
        tessel::end_tooltip(ctx, opened);
    } else {
        tessel::tooltip(ctx, t.message, t.icon, t.immediate, false);
    }
    // Cleared once shown, so a tooltip appears only in frames whose stages ask for it again.
    t = {};
}

void mouse_focus(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* canvas_panel, Rect canvas) {
    const tessel::Io& io = ctx->io;
    if (!tessel::mouse_over_rect(ctx, canvas)) return;
    // Any press over the canvas gives it the keyboard shortcuts; a release records the screen
    // position in last_click.
    if (!io.mouse_pressed.empty()) ctx->io.shortcuts.active_panel = canvas_panel;
    if (!io.mouse_released.empty()) state->last_click = io.mouse_pos;
}

void add_chord_hint(tessel::Context* ctx, std::vector<status_bar::Status_Item>* items, std::string_view command,
                    std::string_view description) {
    // Only the first registered binding of the command is shown; a command with no binding adds no
    // hint.
    for (const tessel::Shortcut_Item& item : ctx->io.shortcuts.registered)
        if (item.command == command) {
            status_bar::add_item(items, tessel::key_stroke_to_string(item.key_stroke), description);
            return;
        }
}

void status_hints(tessel::Context* ctx, Graph_Editor_State* state, const tessel::Panel* canvas_panel) {
    std::vector<status_bar::Status_Item>* items = state->config->status_bar;
    if (items == nullptr) return;
    // Mouse hints need the pointer inside the current clip rectangle; in placing mode Ctrl+Click
    // and RightClick give way to one hint naming the kind, e.g. "Create Note".
    if (tessel::mouse_over_rect(ctx, ctx->clip_stack.back())) {
        if (!state->placing) status_bar::add_item(items, "Ctrl+Click", "Select Multiple");
        status_bar::add_item(items, "MouseWheel", "Zoom In/Out");
        status_bar::add_item(items, "MiddleClick", "Pan");
        if (state->placing)
            status_bar::add_item(items, "LeftClick(+Drag)",
                                 "Create " + std::string(binser::enum_name(state->placing_kind)));
        else
            status_bar::add_item(items, "RightClick", "Add Node");
    }
    // Chord hints appear only while the canvas holds shortcut focus and no placing is under way.
    if (ctx->io.shortcuts.active_panel == canvas_panel && !state->placing) {
        add_chord_hint(ctx, items, "create-comment", "Create Comment");
        add_chord_hint(ctx, items, "create-note", "Create Note");
    }
}

void return_to_parent(tessel::Context* ctx, Graph_Editor_State* state, Rect canvas) {
    // Shown only inside a subgraph, as a 128×24 button (scaled) in the canvas's top-right corner,
    // inset by the horizontal padding on both axes.
    const std::span<graph::Node* const> path = state->config->subgraph_path;
    if (path.empty()) return;
    const double scale = ctx->style.scale;
    const int32_t inset = ctx->style.size(tessel::Size_Id::Padding_X);
    const int32_t w = scaled_length(128, scale), h = scaled_length(24, scale);
    tessel::queue_rect(ctx, {canvas.x + canvas.w - inset - w, canvas.y + inset, w, h});
    if (!(tessel::button(ctx, "Return to parent", "", 0) & tessel::Clicked)) return;
    Graph_Editor_Result& result = state->config->result;
    // A click replaces any earlier request. With path [A, B] the node becomes A, the enclosing
    // subgraph; with a path of one the node stays empty, which returns to the root graph.
    result = {};
    result.kind = Graph_Editor_Action::Open_Subgraph;
    if (path.size() >= 2) result.node = path[path.size() - 2];
}

bool tree_shown(const Graph_Editor_State* state) {
    return state->config->show_tree != nullptr && *state->config->show_tree;
}

// The outliner left of the canvas, the two sharing the cell by a splitter.
void outliner(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, std::string_view search_text) {
    if (!tree_shown(state)) return;
    constexpr double DEFAULT_SPLIT = 0.2;
    // The outliner must claim the next layout cell before canvas() takes the following one for the
    // panel; the caller's tree_split keeps the ratio, with 0.2 as the default.
    tessel::splitter(ctx, "#graph_tree_split", DEFAULT_SPLIT, false, state->config->tree_split, false);
    graph_tree(ctx, state, graph, tessel::layout_next(ctx), search_text);
}

// The outliner's shadow falls on the canvas's left edge.
void tree_shadow(tessel::Context* ctx, const Graph_Editor_State* state, Rect canvas) {
    if (!tree_shown(state)) return;
    // A 28-pixel strip (scaled) along the canvas's left edge: the shadow texture tinted white at
    // alpha 45.
    const Rect strip{canvas.x, canvas.y, scaled_length(28, ctx->style.scale), canvas.h};
    tessel::draw_texture(ctx, strip, uint32_t(tessel::Texture_Id::Shadow), {1, 1}, {0, 1}, {255, 255, 255, 45});
}

void canvas(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, bool state_is_new,
            std::string_view search_text, bool search_active) {
    outliner(ctx, state, graph, search_text);
    const Rect rect = tessel::layout_next(ctx);
    const uint64_t panel_id = tessel::get_id(ctx, "#node_graph");
    tessel::Panel* panel = tessel::get_panel_by_id(ctx, panel_id);
    tessel::begin_panel_raw(ctx, panel, panel_id, rect, CANVAS_FLAGS);

    // Must run before push_zoomed_style: it reads the unzoomed style scale both to rescale the
    // scroll and to set state->scale to that scale times the zoom.
    follow_panel_changes(ctx, state, panel, rect, state_is_new);
    const tessel::Style saved = push_zoomed_style(ctx, state->zoom);
    const Rect body = ctx->layout_stack.back().body;
    const Grid_Type* grid = state->config->grid;
    draw_grid(ctx, grid != nullptr ? *grid : Grid_Type::None, {body.x, body.y});

    // Refreshed before drawing because draw_group, among others, reads its rectangle from this
    // cache.
    update_rects_cache(ctx, state, graph);
    search_selection(state, graph, panel, rect, search_text, search_active);
    // The pass brackets every item that reports to the selection, such as group headers through
    // selection::update_item.
    begin_selection_pass(ctx, state);
    draw_notes(ctx, state, graph);
    draw_groups(ctx, state, graph);
    const std::vector<graph::Node*> order = nodes_in_drawing_order(graph);
    const Nearest_Link nearest = draw_links(ctx, state, order);
    const uint64_t hovered_node_id = draw_node_boxes(ctx, state, order, search_text);
    end_selection_pass(ctx, state);
    drop_files(ctx, state, graph, hovered_node_id);
    draw_export_progress(ctx, state, order);
    move_selection(ctx, state, graph);
    end_link_drags(ctx, state, nearest);
    // end_link_drags got this frame's nearest link directly; the state keeps it for the later
    // stages and the next frame.
    state->hovered_link_output = nearest.output;
    state->hovered_link_input = nearest.input;
    state->hovered_link_distance = nearest.distance;

    // From here on widgets draw at the normal size; the tooltip and the menus must come after
    // this.
    restore_style(ctx, saved);
    show_deferred_tooltip(ctx, state);
    // Before the menus: a menu opened by a click whose press came in this frame takes the
    // hover at once, and the click must still count as one on the canvas.
    mouse_focus(ctx, state, panel, rect);
    popup_menus(ctx, state, graph, {body.x, body.y}, rect);

    // A zoom changed here first applies to drawing in the next frame.
    wheel_zoom(ctx, state, panel, rect);
    status_hints(ctx, state, panel);
    graph_commands(ctx, state, graph, panel, rect);
    placing_mode(ctx, state, graph);
    tree_shadow(ctx, state, rect);
    // Runs after placing_mode, so a group created this frame gets its comment editor requested in
    // the same frame.
    open_editor_for_new_group(state);
    active_node_sync_out(state, graph);
    return_to_parent(ctx, state, rect);
    minimap(ctx, state, graph, panel, rect);
    tessel::end_panel(ctx, CANVAS_FLAGS);
}

}  // namespace

void graph(tessel::Context* ctx, graph::Context* graph, Graph_Editor_Config* config, std::string_view search_text,
           bool search_active) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "UI: Graph");
    // Every id below, the state object's included, is scoped by the graph's id; popped at the end.
    ctx->id_stack.push_back(tessel::hash_u64(tessel::id_seed(ctx), graph->id));

    const uint64_t state_id = tessel::get_id(ctx, "#graph_ctx");
    // True when nothing was stored under this id before this frame.
    const bool state_is_new =
        std::holds_alternative<std::monostate>(tessel::get_state(ctx, state_id, tessel::Basic{}));
    Graph_Editor_State* state = tessel::get_state_object_by_id<Graph_Editor_State>(ctx, state_id);
    // A fresh state starts at zoom 1 and requests "center-graph", which view_commands acts on only
    // when the graph has nodes.
    if (state_is_new) {
        state->zoom = 1.0;
        state->last_style_scale = 1.0;
        tessel::perform_shortcut(ctx, "center-graph");
    }
    // Compares addresses; on a fresh state `graph` is null, so the reset runs on an empty state.
    if (state->graph != graph) forget_graph_pointers(state);
    if (!ctx->io.key_pressed.empty()) {
        state->dropped_output = nullptr;
        state->dropped_input = nullptr;
    }
    state->graph = graph;
    state->config = config;
    state->link_fade = std::min(1.0, (ctx->current_time - ctx->io.last_mouse_press_time) / LINK_FADE_SECONDS);
    active_node_sync_in(state, graph);

    canvas(ctx, state, graph, state_is_new, search_text, search_active);

    tessel::pop_id(ctx);
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "UI: Graph");
}

}  // namespace tessel_graph_graph
