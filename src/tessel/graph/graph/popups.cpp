/*
 * Builds the editor's small windows outside the canvas. It opens a menu at the mouse, places a
 * group's comment window from the group's cached rectangle, and writes a node's header tooltip.
 * The tooltip text depends on whether the node is disabled and whether its type's instance limit
 * leaves room to enable it. The comment window's placement reuses the window's current height, so
 * its size follows what the window measured before. node_tooltip draws a two-column row inside
 * pushed size, layout and colour styles and pops them in reverse order.
 */
#include "tessel/graph/graph/popups.h"

#include <algorithm>
#include <string>

#include "graph/graph.h"
#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/popup.h"
#include "tessel/renderer/font.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace tessel_graph_graph {

using tessel::Rect;
using tessel::Size_Id;

namespace {

constexpr std::string_view DISABLED_SENTENCE =
    "This node has been disabled as it exceeds the maximum number of instances allowed for this node type.";
constexpr std::string_view ENABLE_HINT =
    "The node can be enabled by right clicking it and selecting the \"Enable\" option";

}  // namespace

tessel::Window* open_menu_at_mouse(tessel::Context* ctx, std::string_view name) {
    tessel::open_popup(ctx, name);
    // The window is looked up by the id of the same name with No_Create, so only a window that
    // already exists is returned.
    return tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), tessel::No_Create);
}

Comment_Window_Place place_group_comment_window(tessel::Context* ctx, const Graph_Editor_State* state, Rect panel,
                                                std::string_view name, const graph::Group* group, bool fit_to_text) {
    tessel::Window* window = tessel::get_window_by_id(ctx, tessel::get_id(ctx, name), 0);
    const auto cached = state->rects_cache.find(group);
    // A group missing from the rects cache has not been drawn yet: the window gets an empty
    // rectangle and the caller a zero width.
    if (cached == state->rects_cache.end()) {
        window->rect = {};
        return {};
    }
    const Rect g = cached->second;
    const tessel::Style& style = ctx->style;
    // At scale 1 a 250-pixel group gives a 300-pixel window and a 520-pixel group a 400-pixel one;
    // anything in between keeps the group's width.
    int32_t width = std::clamp(g.w, scaled_length(300, style.scale), scaled_length(400, style.scale));
    if (fit_to_text && !group->comment.empty()) {
        const float text = tessel_renderer::measure_text(style.fonts[size_t(tessel::Font_Id::Font)], group->comment);
        // Fitting to the text only narrows: the text's width plus Padding_X on both sides, never
        // more than the clamped width.
        width = std::min(width, int32_t(text) + 2 * style.size(Size_Id::Padding_X));
    }
    int32_t x = g.x + (g.w - width) / 2;
    const int32_t height = window->rect.h;
    // The window's bottom sits Padding_Y above the group's top edge.
    int32_t y = g.y - (style.size(Size_Id::Padding_Y) + height);
    bool below = false;
    // No room above inside the panel: the window moves below the group's header, one Height plus
    // Padding_Y under the group's top.
    if (y < panel.y) {
        y = g.y + style.size(Size_Id::Height) + style.size(Size_Id::Padding_Y);
        below = true;
    }
    // max before min, so a window wider than the panel keeps its right edge inside and starts left
    // of panel.x.
    x = std::min(std::max(x, panel.x), panel.x + panel.w - width);
    y = std::min(std::max(y, panel.y), panel.y + panel.h - height);
    window->rect = {x, y, width, height};
    return {width, below};
}

bool node_can_be_enabled(const graph::Context* graph, const graph::Node* node) {
    const int64_t limit = node->info->max_instances;
    // A limit of 1 or none (zero or negative) always allows enabling.
    if (limit == 1 || limit <= 0) return true;
    // The type's nodes are counted from the root graph; with a limit of 3, two counted allow
    // enabling and three do not.
    return graph::count_nodes_of_type(graph::root_graph_of(graph), node->info->type) < limit;
}

std::string node_tooltip_body(const graph::Context* graph, const graph::Node* node) {
    if (!node->disabled) return std::string(node->info->description);
    // A disabled node whose type is full gets only the reason, with no hint to enable it.
    if (!node_can_be_enabled(graph, node)) return std::string(DISABLED_SENTENCE);
    return std::string(DISABLED_SENTENCE) + " " + std::string(ENABLE_HINT);
}

void node_tooltip(tessel::Context* ctx, Graph_Editor_State* state) {
    const graph::Node* node = state->tooltip_node;
    if (node == nullptr) return;
    const tessel::Style& style = ctx->style;
    tessel::push_size(ctx, Size_Id::Spacing_Y, tessel::Unit::px(0));
    const tessel::Unit columns[] = {tessel::Unit::px(scaled_length(24, style.scale)),
                                    tessel::Unit::px(scaled_length(170, style.scale))};
    tessel::layout_row(ctx, columns, {}, true);

    // The layout's row height is Height; the text column grows it by its lines.
    const Rect icon_cell = tessel::layout_next(ctx);
    // The icon is square: its side is the cell width or the row Height, whichever is smaller.
    const int32_t side = std::min(icon_cell.w, style.size(Size_Id::Height));
    tessel::draw_icon(ctx, 0, {icon_cell.x, icon_cell.y, side, side}, node_icon_name(state, node), 0);

    // The second column becomes its own layout, so the title and the body stack inside the 170
    // scaled pixels.
    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    tessel::text(ctx, node->disabled ? "Disabled Node" : node->info->label, tessel::Font_Id::Font_Bold);
    const std::string body = node_tooltip_body(state->graph, node);
    // Only the body is dimmed; the title keeps the normal text colour.
    tessel::push_color(ctx, tessel::Color_Id::Text, style.color(tessel::Color_Id::Text_Dim));
    tessel::text(ctx, body, tessel::Font_Id::Font);
    tessel::pop_color(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_size(ctx);
}

}  // namespace tessel_graph_graph
