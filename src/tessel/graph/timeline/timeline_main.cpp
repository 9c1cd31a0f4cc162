/*
 * Draws the timeline panel's body: a left column listing every listed node of the graph with its
 * automated parameters, and to its right the lane area where keys are drawn and edited. Each frame
 * `timeline_main` clears the per-frame key and lane lists, then `node_list` walks the graph's
 * nodes. For each node it uses `list_node` to decide what to show, and `node_block` to draw the
 * node's header, region and modulator rows and parameter blocks. Context-menu choices are
 * remembered while the menu is open and acted on after it closes. Dragging headers in the
 * reorderable list rewrites the order of `g->nodes`.
 */
#include "tessel/graph/timeline/timeline_main.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "tessel/button.h"
#include "tessel/collapsible.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/timeline/animation_regions.h"
#include "tessel/graph/timeline/automation_key_selection.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/graph/timeline/lane.h"
#include "tessel/graph/timeline/lane_area.h"
#include "tessel/graph/timeline/timeline_curve_editor.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/reorderable.h"
#include "tessel/search.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t TOGGLE_FLAGS = 0x8014;
constexpr std::string_view BOUNDS_WINDOW_TITLE = "Set Parameter Bounds";

struct Listed_Parameter {
    int64_t parameter = 0;
    std::vector<tessel::Match_Range> ranges;
};

struct Node_Listing {
    std::vector<Listed_Parameter> parameters;
    bool has_region = false;
    bool has_modulator_rows = false;
    bool listed = false;
};

// Disabled nodes are never listed. Parameters are kept only when their label matches the search
// text, and are sorted by id so rows keep a steady order. Outside curve-editor mode, a region or
// modulator output also lists a node that has no matching parameter.
Node_Listing list_node(const Timeline_State* state, graph::Node* node) {
    Node_Listing listing;
    if (node->disabled) return listing;
    const Timeline_Host& host = *state->host;
    listing.has_region = host.animation_regions != nullptr && host.animation_regions->contains(node);
    listing.has_modulator_rows = host.show_modulator_output && node->vtable->modulator_output != nullptr;
    for (const auto& [parameter, automation] : node->parameter_automation) {
        tessel::Search_Result match = tessel::search_match(graph::get_parameter_label(node, parameter), state->search_text);
        if (match.matched) listing.parameters.push_back({parameter, std::move(match.ranges)});
    }
    std::sort(listing.parameters.begin(), listing.parameters.end(),
              [](const Listed_Parameter& a, const Listed_Parameter& b) { return a.parameter < b.parameter; });
    const bool extra_rows = !state->curve_editor_mode && (listing.has_region || listing.has_modulator_rows);
    listing.listed = !listing.parameters.empty() || extra_rows;
    return listing;
}

// A parameter that cannot be resolved counts as one component, so callers still visit lane 0.
int64_t component_count(graph::Node* node, int64_t parameter) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    return ref ? graph::parameter_component_count(*ref->info) : 1;
}

bool all_lanes_visible(graph::Node* node, int64_t parameter) {
    for (int64_t c = 0; c < component_count(node, parameter); ++c)
        if (!is_lane_visible(node, parameter, c)) return false;
    return true;
}

// Only the first `component_count` lanes are touched. For example, an f64x3 parameter sets lanes
// 0, 1 and 2.
void set_lanes_visible(graph::Node* node, int64_t parameter, bool visible) {
    graph::Automation& automation = node->parameter_automation[parameter];
    for (int64_t c = 0; c < component_count(node, parameter); ++c) automation.lanes[size_t(c)].visible = visible;
}

// The registry's own icon for this node wins and gets a "_small" suffix; otherwise the icon of the
// node's type is used.
std::string node_icon(const Timeline_Host& host, const graph::Node* node) {
    const tessel_graph_graph::Ui_Node_Registry* registry = host.node_registry;
    if (registry != nullptr && registry->node_icon != nullptr) {
        const std::string_view own = registry->node_icon(node);
        if (!own.empty()) return std::string(own) + "_small";
    }
    return tessel_graph_graph::type_icon_name(registry, node->info->type);
}

// The node is raised only when it is not already on top. For example, with top_z_index 5 and the
// node at 3, both become 6; a node already at 5 is left alone, so the counter does not grow on
// every click.
void make_active(graph::Context* g, graph::Node* node) {
    g->active_node_id = node->id;
    if (g->top_z_index != node->z_index) node->z_index = ++g->top_z_index;
}

// Keys about to be freed leave the selection and this frame's lists.
void forget_keys(Timeline_State* state, const std::vector<curve::Key*>& keys) {
    // The set gives constant-time lookups for the erase over drawn_keys.
    const std::unordered_set<curve::Key*> gone(keys.begin(), keys.end());
    for (curve::Key* k : keys) state->selection.selected.erase(k);
    std::erase_if(state->drawn_keys, [&](curve::Key* k) { return gone.contains(k); });
}

// The keys are gathered and forgotten before the automation is removed, so no selection or
// drawn-key entry is left pointing at a freed key. The parameter's lanes are also dropped from
// this frame's visible list.
void remove_parameter(Timeline_State* state, graph::Node* node, int64_t parameter) {
    std::vector<curve::Key*> keys;
    graph::get_all(node, parameter, &keys);
    forget_keys(state, keys);
    std::erase_if(state->visible_lanes,
                  [&](const Timeline_Lane_Ref& l) { return l.node == node && l.parameter == parameter; });
    graph::remove_parameter_automation(node, parameter);
}

// A toggle in a cell of its own, shown while `shown`; Changed when clicked.
uint32_t row_toggle(tessel::Context* ctx, tessel::Rect cell, bool shown, std::string_view id, bool* value,
                    std::string_view icon_off, std::string_view icon_on, std::string_view tip) {
    // A hidden toggle draws nothing and reports no flags.
    if (!shown) return 0;
    // Queues the cell so the icon toggle is placed in it rather than in the next layout cell.
    tessel::queue_rect(ctx, cell);
    const uint32_t result = tessel::icon_toggle(ctx, id, value, icon_off, icon_on, TOGGLE_FLAGS);
    tessel::tooltip(ctx, tip, "", false, false);
    return result;
}

// Two square-wide cells at the right end of the row, each 20 px after scaling. For example, with
// row.x 0, w 330 and c 20, they start at x 290 and x 310.
std::array<tessel::Rect, 2> toggle_cells(tessel::Context* ctx, tessel::Rect row) {
    const int32_t c = tessel::resolve_unit(ctx, Unit::px(20));
    return {tessel::Rect{row.x + row.w - 2 * c, row.y, c, row.h}, tessel::Rect{row.x + row.w - c, row.y, c, row.h}};
}

// Nodes without automation get no toggles.
void node_toggles(tessel::Context* ctx, Timeline_State* state, graph::Node* node, tessel::Rect header) {
    if (node->parameter_automation.empty()) return;
    const bool hovered = tessel::mouse_over_rect(ctx, header);
    const std::array<tessel::Rect, 2> cells = toggle_cells(ctx, header);
    // The node counts as disabled only when every one of its parameters is. Its toggle stays
    // visible in that state even without hover.
    bool disabled = std::all_of(node->parameter_automation.begin(), node->parameter_automation.end(),
                                [](const auto& entry) { return entry.second.disabled; });
    if (row_toggle(ctx, cells[0], hovered || disabled, "##node_disabled", &disabled, "timeline_enabled",
                   "timeline_disabled", "Toggles whether all the parameters for this node are effected by the timeline") &
        tessel::Changed)
        for (auto& [parameter, automation] : node->parameter_automation) automation.disabled = disabled;
    bool visible = all_node_lanes_visible(node);
    if (row_toggle(ctx, cells[1], hovered || visible, "##node_visible", &visible, "timeline_hidden", "timeline_visible",
                   "Toggles whether all the parameters for this node are visible on the curve editor") &
        tessel::Changed) {
        // With Shift held, every lane of the graph is hidden first, so showing this node leaves
        // only its lanes visible.
        if (ctx->io.modifiers.has(tessel::Modifier_Key::Shift)) hide_all_lanes(state->host->graph);
        for (auto& [parameter, automation] : node->parameter_automation) set_lanes_visible(node, parameter, visible);
    }
}

enum class Menu_Choice { None, Select_All, Set_Bounds, Show, Remove };

void parameter_menu(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter) {
    // The choice is recorded while the menu is open and acted on after end_popup, so the popup is
    // closed before any automation is changed.
    Menu_Choice choice = Menu_Choice::None;
    if (tessel::begin_context_menu(ctx, "parameter_menu")) {
        const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
        const auto entry = [&](std::string_view label, Menu_Choice c) {
            if (tessel::menu_item(ctx, label, "", "", 0) & tessel::Submitted) choice = c;
        };
        entry("Select All Keys", Menu_Choice::Select_All);
        // Bounds can be set only when the parameter resolves and its bounds are not enforced at
        // both ends.
        if (ref && ref->info->enforced != graph::Bounds_Enforcement::Both) entry("Set Bounds", Menu_Choice::Set_Bounds);
        entry("Show Parameter", Menu_Choice::Show);
        entry("Remove From Timeline", Menu_Choice::Remove);
        tessel::end_popup(ctx);
    }
    const Timeline_Host& host = *state->host;
    switch (choice) {
        case Menu_Choice::Select_All:
            state->selection.selected.clear();
            select_automation_keys(&state->selection, node, parameter, -1);
            break;
        case Menu_Choice::Set_Bounds: tessel::open_popup(ctx, BOUNDS_WINDOW_TITLE); break;
        case Menu_Choice::Show: {
            if (host.graph != nullptr) make_active(host.graph, node);
            // Each field of the request is optional; only the pointers the host supplied are
            // written.
            const Show_Parameter_Request& request = host.show_parameter_request;
            if (request.scroll != nullptr) *request.scroll = true;
            if (request.parameter_index != nullptr) *request.parameter_index = parameter;
            if (request.time != nullptr) *request.time = ctx->current_time;
            break;
        }
        case Menu_Choice::Remove: remove_parameter(state, node, parameter); break;
        case Menu_Choice::None: break;
    }
}

void node_menu(tessel::Context* ctx, Timeline_State* state, graph::Node* node, bool has_region) {
    Menu_Choice choice = Menu_Choice::None;
    if (tessel::begin_context_menu(ctx, "node_context_menu")) {
        const auto entry = [&](std::string_view label, Menu_Choice c) {
            if (tessel::menu_item(ctx, label, "", "", 0) & tessel::Submitted) choice = c;
        };
        entry("Show Node Details", Menu_Choice::Show);
        entry("Select All Keys", Menu_Choice::Select_All);
        // Nodes with an animation region do not offer removal.
        if (!has_region) entry("Remove From Timeline", Menu_Choice::Remove);
        tessel::end_popup(ctx);
    }
    switch (choice) {
        case Menu_Choice::Show:
            if (state->host->graph != nullptr) make_active(state->host->graph, node);
            break;
        case Menu_Choice::Select_All:
            state->selection.selected.clear();
            for (const auto& [parameter, automation] : node->parameter_automation)
                select_automation_keys(&state->selection, node, parameter, -1);
            break;
        case Menu_Choice::Remove: {
            // The ids are copied first, so the loop does not walk `node->parameter_automation`
            // while `remove_parameter` changes it.
            std::vector<int64_t> parameters;
            for (const auto& [parameter, automation] : node->parameter_automation) parameters.push_back(parameter);
            for (int64_t parameter : parameters) remove_parameter(state, node, parameter);
            graph::remove_all_automation(node);
            break;
        }
        default: break;
    }
}

// Starts a new row of one full-width cell at the style's row height, so the next rows begin below
// the block just drawn.
void full_width_rows(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, height, true);
}

void parameter_block(tessel::Context* ctx, Timeline_State* state, graph::Node* node, const Listed_Parameter& listed) {
    const int64_t parameter = listed.parameter;
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    tessel::push_id_int(ctx, parameter);
    // The row rectangle is kept for hover checks and for the toggle cells after the lanes are
    // drawn.
    const tessel::Rect row = draw_row_background(ctx, Color_Id::Background2, state->curve_editor_mode);
    const std::span<const std::array<int32_t, 2>> highlights = tessel::highlight_ranges(listed.ranges);
    const graph::Value_Kind* base = ref ? graph::parameter_base_type(*ref->info) : nullptr;
    // Scalar kinds get one lane (component 0) on the row itself; vector kinds get a collapsible
    // header with one lane per component; any other kind shows an "Unsupported type" text.
    const bool single = base == &graph::kind_f64 || base == &graph::kind_bool || base == &graph::kind_parameter_enum;
    const bool vector = base == &graph::kind_f64x2 || base == &graph::kind_f64x3 || base == &graph::kind_f64x4;
    if (single) {
        lane(ctx, state, node, parameter, 0, {}, highlights);
        // Right-clicking a scalar row opens the parameter menu; vector rows open it through the
        // collapsible's menu id instead.
        if (ctx->io.mouse_released.has(tessel::Mouse_Button::Right) && tessel::mouse_over_rect(ctx, row))
            tessel::open_popup(ctx, "parameter_menu");
    } else if (vector) {
        tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
        const bool open = tessel::begin_collapsible(ctx, graph::get_parameter_label(node, parameter), "", true,
                                                    highlights, {}, "parameter_menu", 0);
        tessel::pop_color(ctx);
        if (open) {
            const std::span<const std::string_view> names = graph::get_parameter_component_names(node, parameter);
            for (int64_t c = 0; c < component_count(node, parameter); ++c) {
                full_width_rows(ctx);
                draw_row_background(ctx, Color_Id::Background3, state->curve_editor_mode);
                lane(ctx, state, node, parameter, c, names, {});
            }
            tessel::end_collapsible(ctx);
        }
    } else {
        const std::string text = fmt::format("Unsupported type '{}'", ref ? ref->info->type->name : "");
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(Color_Id::Text),
                                  tessel::Font_Id::Font, 0);
    }
    full_width_rows(ctx);

    const bool hovered = tessel::mouse_over_rect(ctx, row);
    const std::array<tessel::Rect, 2> cells = toggle_cells(ctx, row);
    // The disabled toggle sits in the rightmost cell and the visibility toggle in the cell to its
    // left. Only vector parameters get the visibility toggle, since a scalar has a single lane.
    graph::Automation& automation = node->parameter_automation[parameter];
    row_toggle(ctx, cells[1], hovered || automation.disabled, "##disabled", &automation.disabled, "timeline_enabled",
               "timeline_disabled", "Toggles whether the timeline effects this parameter");
    if (vector) {
        bool visible = all_lanes_visible(node, parameter);
        if (row_toggle(ctx, cells[0], hovered || visible, "##visible", &visible, "timeline_hidden", "timeline_visible",
                       "Toggles whether this parameter's components are visible on the curve editor") &
            tessel::Changed) {
            if (ctx->io.modifiers.has(tessel::Modifier_Key::Shift)) hide_all_lanes(state->host->graph);
            set_lanes_visible(node, parameter, visible);
        }
    }
    parameter_menu(ctx, state, node, parameter);
    // The host's bounds window is drawn under this parameter's id, so the popup opened by "Set
    // Bounds" belongs to this parameter.
    if (state->host->bounds_window != nullptr) state->host->bounds_window(ctx, BOUNDS_WINDOW_TITLE, node, parameter);
    tessel::pop_id(ctx);
}

void modulator_rows(tessel::Context* ctx, Timeline_State* state, graph::Node* node, tessel::Color color) {
    // k is the current clip rectangle. Rows span it horizontally, and the lane starts after the
    // 330 px list column.
    const tessel::Rect k = ctx->clip_stack.back();
    const double s = ctx->style.scale;
    const int32_t list_width = tessel::resolve_unit(ctx, Unit::px(330));
    const int32_t line = tessel::resolve_unit(ctx, Unit::px(1));
    constexpr std::array<std::string_view, 3> axes = {"X", "Y", "Z"};
    for (size_t c = 0; c < axes.size(); ++c) {
        const Unit fill[] = {Unit::fill()};
        const Unit height[] = {Unit::px(40)};
        tessel::layout_row(ctx, fill, height, true);
        const tessel::Rect row = tessel::layout_next(ctx);
        // A one-pixel separator across the whole clip at the top of each 40 px row.
        tessel::draw_rect(ctx, {k.x, row.y, k.w, line}, ctx->style.color(Color_Id::Background2));
        const int32_t divider = ctx->style.size(Size_Id::Divider);
        tessel::draw_control_text(ctx, {row.x, row.y + divider, row.w, row.h - 2 * divider},
                                  fmt::format("Output {}", axes[c]), ctx->style.color(Color_Id::Text),
                                  tessel::Font_Id::Font, 0);
        const tessel::Rect lane{k.x + list_width, row.y, k.w - list_width, row.h - line};
        // Lanes with no width or lying fully above or below the clip are skipped; the label and
        // separator are still drawn.
        if (lane.w <= 0 || lane.y >= k.y + k.h || lane.y + lane.h <= k.y) continue;
        tessel::draw_rect(ctx, lane, ctx->style.color(Color_Id::Background4));
        tessel::push_clip_rect(ctx, lane, true, 0);
        const int32_t middle = lane.y + lane.h / 2;
        tessel::draw_dashed_line(ctx, {lane.x, middle}, {lane.x + lane.w, middle}, ctx->style.color(Color_Id::Dimmer),
                                 3, 3);
        std::array<float, 2> previous{};
        // The output is sampled every 3 px. t inverts the view mapping: for i 30, scroll_x 70,
        // zoom_x 100 and scale 1, t is 1 second. A value of 1 plots at the lane's top and -1 at
        // its bottom; for lane.h 39, v 0.5 gives y = lane.y + 9.75.
        for (int32_t i = 0; i + 3 <= lane.w; i += 3) {
            const double t = (i + state->scroll_x) / state->zoom_x / s;
            const double v = node->vtable->modulator_output(node, t)[c];
            const std::array<float, 2> point{float(lane.x + i), float(lane.y + (1 - v) / 2 * lane.h)};
            // The first sample only seeds `previous`; segments start from the second.
            if (i > 0) tessel::draw_line_thick(ctx, previous, point, float(s), color);
            previous = point;
        }
        tessel::pop_clip_rect(ctx);
    }
    full_width_rows(ctx);
}

// The node's rows; the header's rectangle, which stands for the node in the reorderable list.
tessel::Rect node_block(tessel::Context* ctx, Timeline_State* state, graph::Node* node, const Node_Listing& listing) {
    const Timeline_Host& host = *state->host;
    // The type's colour is pushed as Dynamic_Accent for everything drawn inside the node's block.
    const tessel::Color color = ctx->style.color(node_color(host, node));
    tessel::push_color(ctx, Color_Id::Dynamic_Accent, color);
    tessel::push_id_int(ctx, int64_t(node->id));
    tessel::push_size(ctx, Size_Id::Treenode_Indent, Unit::px(28));
    const bool open = tessel::begin_collapsible(ctx, tessel_graph_graph::node_display_label(node),
                                                node_icon(host, node), true, {}, {}, "node_context_menu", 0);
    // Read right after begin_collapsible, before the toggles draw and overwrite last_rect.
    const tessel::Rect header = ctx->last_rect;
    node_toggles(ctx, state, node, header);
    if (open) {
        if (listing.has_region && !state->curve_editor_mode)
            animation_region_rows(ctx, state, &host.animation_regions->at(node), color);
        if (listing.has_modulator_rows && !state->curve_editor_mode) modulator_rows(ctx, state, node, color);
        for (const Listed_Parameter& listed : listing.parameters) {
            // A parameter removed earlier this frame, for example from a menu in a previous block,
            // is still in the listing, so it is skipped here.
            if (!node->parameter_automation.contains(listed.parameter)) continue;
            parameter_block(ctx, state, node, listed);
        }
        tessel::end_collapsible(ctx);
    }
    tessel::pop_size(ctx);
    full_width_rows(ctx);
    // Runs after the block, so a removal chosen in the menu takes effect once the node's rows have
    // been drawn.
    node_menu(ctx, state, node, listing.has_region);
    tessel::pop_id(ctx);
    tessel::pop_color(ctx);
    return header;
}

// The reorderable list needs one item per graph node, in graph order, so the index it reports on a
// drop is an index into g->nodes.
void node_list(tessel::Context* ctx, Timeline_State* state, graph::Context* g) {
    tessel::begin_reorderable(ctx, "#timeline_reorderable");
    // Nodes not listed stand at the row that follows them, so that item indices stay
    // indices into the graph's nodes.
    int64_t unlisted = 0;
    // The loop walks a copy of the node list; `g->nodes` itself is changed only by move_element at
    // the end.
    const std::vector<graph::Node*> nodes = g->nodes;
    for (graph::Node* node : nodes) {
        const Node_Listing listing = list_node(state, node);
        if (!listing.listed) {
            ++unlisted;
            continue;
        }
        const tessel::Rect header = node_block(ctx, state, node, listing);
        // The item spans from x 0 to the header's right edge at the header's height.
        const tessel::Rect item{0, header.y, header.x + header.w, header.h};
        // For nodes [A unlisted, B unlisted, C listed], A and B both take C's header rectangle,
        // giving items 0, 1 and 2 for nodes 0, 1 and 2.
        for (; unlisted > 0; --unlisted) tessel::reorderable_item(ctx, item);
        tessel::reorderable_item(ctx, item);
    }
    const tessel::Layout& l = ctx->layout_stack.back();
    // Unlisted nodes at the end take a tall rectangle below the last row, so they still own
    // indices at the list's tail.
    const tessel::Rect below{0, l.body.y + l.next_row, l.body.x + l.body.w, 1000000};
    for (; unlisted > 0; --unlisted) tessel::reorderable_item(ctx, below);
    reorderable::move_element(ctx, &g->nodes);
}

}  // namespace

tessel::Color_Id node_color(const Timeline_Host& host, const graph::Node* node) {
    // Without a registry, or for a type the registry lacks, the colour is Text.
    if (host.node_registry == nullptr) return Color_Id::Text;
    const auto it = host.node_registry->types.find(node->info->type);
    return it == host.node_registry->types.end() ? Color_Id::Text : it->second.color;
}

tessel::Rect draw_row_background(tessel::Context* ctx, tessel::Color_Id color, bool curve_editor_mode) {
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    const tessel::Rect clip = ctx->clip_stack.back();
    // In curve-editor mode only the 330 px list column is striped, leaving the curve editor's
    // background bare.
    const int32_t width = curve_editor_mode ? tessel::resolve_unit(ctx, Unit::px(330)) : clip.w;
    tessel::draw_rect(ctx, {clip.x, cell.y, width, cell.h}, ctx->style.color(color));
    return cell;
}

// A node with no automated parameters counts as fully visible.
bool all_node_lanes_visible(graph::Node* node) {
    for (const auto& [parameter, automation] : node->parameter_automation)
        if (!all_lanes_visible(node, parameter)) return false;
    return true;
}

void timeline_main(tessel::Context* ctx, Timeline_State* state) {
    const Timeline_Host& host = *state->host;
    const tessel::Rect r = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, r);
    tessel::begin_panel(ctx, "main", 0);
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const tessel::Rect k = ctx->clip_stack.back();
    const int32_t list_width = tessel::resolve_unit(ctx, Unit::px(330));
    const int32_t pad = ctx->style.size(Size_Id::Padding_X);
    const tessel::Rect body = ctx->layout_stack.back().body;
    // The list column is inset by the horizontal padding on both sides, so its width is 330 px
    // minus two paddings.
    tessel::push_layout(ctx, {k.x + pad, body.y, list_width - 2 * pad, body.h}, {0, 0});

    // Both lists are rebuilt by the node list below; clearing them first drops keys and lanes from
    // the previous frame.
    state->drawn_keys.clear();
    state->visible_lanes.clear();
    selection::begin_items(ctx->io, &state->selection);
    if (host.graph != nullptr) node_list(ctx, state, host.graph);
    tessel::pop_layout(ctx);

    // Last frame's selected lanes stay readable in previous_selected_lanes while this frame
    // rebuilds selected_lanes.
    std::swap(state->selected_lanes, state->previous_selected_lanes);
    state->selected_lanes.clear();
    const int32_t divider = ctx->style.size(Size_Id::Divider);
    tessel::draw_rect(ctx, {r.x + list_width, r.y, divider, r.h}, ctx->style.color(Color_Id::Divider));
    // The lane area starts right after the divider. For r.x 0, r.w 1000, list 330 and divider 1,
    // it starts at x 331 with width 669, less the scrollbar width when the panel's content is
    // taller than its body.
    tessel::Rect area{r.x + list_width + divider, r.y, 0, r.h};
    area.w = r.x + r.w - area.x;
    const tessel::Panel* panel = ctx->panel_stack.back();
    if (panel->content_size[1] > panel->last_body_size[1]) area.w -= ctx->style.size(Size_Id::Scrollbar_Size);
    // The curve editor draws before the lanes, only in curve-editor mode.
    if (state->curve_editor_mode) timeline_curve_editor(ctx, state, area);
    lane_area(ctx, state, area);
    tessel::pop_size(ctx);
    tessel::end_panel(ctx, 0);
    // Overlays are drawn after the panel ends, so they are not clipped to the scrolled panel.
    lane_area_overlays(ctx, state, area);
}

}  // namespace tessel_graph_timeline
