/*
 * Draws each node of the graph as a box and runs the widgets in its header. nodes_in_drawing_order
 * sorts nodes by z-index, and draw_node_boxes draws them in that order, so later boxes cover
 * earlier ones, and reports the topmost hovered node. draw_export_progress then adds bars above
 * the boxes. Each box takes its place from the cached rectangles in the editor state and registers
 * as a control before its inner widgets. It draws its body only where it meets the clip, but
 * always updates the selection and its outline. Pressing a box raises its z-index, which changes
 * the order from the next sort on.
 */
#include "tessel/graph/graph/node_boxes.h"

#include <algorithm>
#include <cmath>

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/pins_links.h"
#include "tessel/graph/graph/popups.h"
#include "tessel/graph/graph/selection_commands.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/search.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"

namespace tessel_graph_graph {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;

namespace {

constexpr std::string_view CURRENT_TOOLTIP =
    "Toggles whether this is the current node of this type to be displayed in the preview or export";
constexpr std::string_view ENABLE_TOOLTIP =
    "Enables or disables the node; while disabled the node will act as if it does not exist. If this node is "
    "shift-clicked all other nodes of this type will be disabled.";

// Strict: boxes that only share an edge do not overlap. With a at x 0, width 10, and b at x 10,
// the test is 10 < 10, which is false.
bool rects_overlap(Rect a, Rect b) {
    return std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) && std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

// Shift on a node's enable toggle: every node of its type on when any other was off,
// else every other one off; the clicked node ends on either way.
void shift_toggle(graph::Context* graph, graph::Node* clicked) {
    // The clicked node's own state is left out, because the icon toggle has already flipped it.
    // With three nodes of the type and B off, all end on; with B and C on, they end off and the
    // clicked one on.
    const bool any_other_off = std::any_of(graph->nodes.begin(), graph->nodes.end(), [&](const graph::Node* n) {
        return n != clicked && n->info->type == clicked->info->type && !n->on;
    });
    for (graph::Node* n : graph->nodes)
        if (n->info->type == clicked->info->type) n->on = any_other_off;
    clicked->on = true;
}

void header_toggle(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, Rect square) {
    Graph_Editor_Config* config = state->config;
    // When the host tracks a current node for this type, the header shows the camera toggle in
    // place of the enable toggle.
    const auto* current_nodes = config->current_nodes;
    if (current_nodes != nullptr) {
        if (const auto it = current_nodes->find(node->info->type); it != current_nodes->end()) {
            const bool was_current = it->second == node;
            // A local copy: the click does not change the node. It only asks, through
            // config->result, to make the node current, or to clear the current node when this one
            // already was.
            bool current = was_current;
            tessel::queue_rect(ctx, square);
            if (tessel::icon_toggle(ctx, "##toggle_current", &current, "camera_view_off", "camera_view_on", 0) &
                tessel::Changed) {
                Graph_Editor_Result& result = config->result;
                result = {};
                result.kind = Graph_Editor_Action::Set_Current_Node;
                result.type_id = node->info->type;
                result.node = was_current ? nullptr : node;
            }
            tessel::tooltip(ctx, CURRENT_TOOLTIP, "", false, false);
            return;
        }
    }
    // Otherwise the enable toggle appears only for toggleable types, and it writes node->on
    // directly.
    if (!node->info->toggleable) return;
    tessel::queue_rect(ctx, square);
    if (tessel::icon_toggle(ctx, "##toggle_enable", &node->on, "node_off", "node_on", 0) & tessel::Changed) {
        // Modifiers must match exactly: Shift alone applies shift_toggle to the graph's nodes, and
        // Ctrl alone sets every selected toggleable node to the new state.
        if (ctx->io.modifiers == tessel::set_of(tessel::Modifier_Key::Shift))
            shift_toggle(state->graph, node);
        else if (ctx->io.modifiers == tessel::set_of(tessel::Modifier_Key::Ctrl))
            set_selected_toggleable_nodes(state, node->on);
    }
    tessel::tooltip(ctx, ENABLE_TOOLTIP, "", false, false);
}

void draw_label(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, Rect label_rect,
                std::string_view search_text) {
    const tessel::Style& style = ctx->style;
    Color color = style.color(node->on ? Color_Id::Text : Color_Id::Text_Dim);
    // While a link is dragged, the label colour is blended toward dim by link_fade.
    if (state->drag_from_input != nullptr || state->drag_from_output != nullptr)
        color = blend_colors(style.color(Color_Id::Text_Dim), color, state->link_fade);
    tessel_renderer::Font* bold = style.fonts[size_t(tessel::Font_Id::Font_Small_Bold)];
    // Both font slots are set to the small bold face; the four pushes are popped in reverse order
    // below.
    tessel::push_font(ctx, tessel::Font_Id::Font, bold);
    tessel::push_font(ctx, tessel::Font_Id::Font_Bold, bold);
    tessel::push_size(ctx, Size_Id::Padding_X, tessel::Unit::px(0));
    tessel::push_color(ctx, Color_Id::Text, color);
    const std::string_view label = node_display_label(node);
    std::vector<tessel::Match_Range> ranges;
    // Search matches are highlighted only when there is search text.
    if (!search_text.empty()) ranges = tessel::search_match(label, search_text).ranges;
    tessel::draw_text_highlighted(ctx, label_rect, label, tessel::highlight_ranges(ranges), 0);
    tessel::pop_color(ctx);
    tessel::pop_size(ctx);
    tessel::pop_font(ctx);
    tessel::pop_font(ctx);
}

void edit_label(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, Rect box, int32_t header) {
    const int32_t p = scaled_length(4, state->scale);
    const uint64_t id = tessel::get_id_ptr(ctx, &node->label);
    // A pending rename makes this textbox the active control for one frame, and the request is
    // then spent.
    if (state->focus_rename) {
        ctx->active_id = id;
        ctx->updated_active = true;
        state->focus_rename = false;
    }
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.fonts[size_t(tessel::Font_Id::Font_Small_Bold)]);
    // The textbox fills the header to the right of the icon, inset by 4 scaled pixels, and edits
    // node->label in place.
    tessel::textbox_raw(ctx, id, {box.x + header, box.y + p, box.w - header - p, header - 2 * p}, &node->label,
                        node->info->label, 0);
    tessel::pop_font(ctx);
    // Editing ends in the first frame the textbox is no longer active.
    if (ctx->active_id != id) state->label_edit_node = nullptr;
}

void draw_body(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, uint64_t box_id, Rect box,
               std::string_view search_text) {
    const tessel::Style& style = ctx->style;
    tessel::draw_rect_rounded(ctx, box, style.color(Color_Id::Node_Background), style.size(Size_Id::Corner_Radius2),
                              tessel_renderer::ALL_CORNERS);
    // The header is one row tall; the icon and the toggle are squares of that size at its left and
    // right ends.
    const int32_t header = style.size(Size_Id::Spacing_Y) + style.size(Size_Id::Height);
    const bool has_toggle = node_has_toggle(state, node);
    const int32_t toggle_w = has_toggle ? header : 0;
    const Rect icon{box.x, box.y, header, header};
    tessel::draw_icon_state(ctx, icon, node_icon_name(state, node), tessel::Icon_State::Normal);
    if (state->label_edit_node == node) {
        edit_label(ctx, state, node, box, header);
    } else {
        // An off node's icon is veiled by its background colour at 0.8 alpha.
        if (!node->on)
            tessel::draw_rect(ctx, rect_intersect(icon, box), with_alpha(style.color(Color_Id::Node_Background), 0.8));
        draw_label(ctx, state, node, {box.x + header, box.y, box.w - header - toggle_w, header}, search_text);
    }

    const Rect header_left{box.x, box.y, box.w - toggle_w, header};
    // Only the header to the left of the toggle counts, so hovering the toggle shows the toggle's
    // own tooltip.
    const bool over_header = tessel::mouse_over_rect(ctx, header_left);
    // The description shows as the header's tooltip once the normal style is back.
    if (!node->info->description.empty() && over_header && ctx->hover_id == box_id) {
        state->tooltip = {};
        state->tooltip.id = box_id;
        state->tooltip.rect = box;
        state->tooltip.draw = node_tooltip;
        state->tooltip_node = node;
    }
    if (has_toggle) header_toggle(ctx, state, node, {box.x + box.w - header, box.y, header, header});
    // A double click on the header while the box is active runs the rename command.
    if (ctx->active_id == box_id && ctx->io.mouse_pressed.has(tessel::Mouse_Button::Left) &&
        ctx->io.click_count == 2 && over_header)
        tessel::perform_shortcut(ctx, "rename");
    draw_pin_rows(ctx, state, node);
}

// Returns whether the box is the hovered widget.
bool draw_box(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, std::string_view search_text) {
    const tessel::Style& style = ctx->style;
    // The box comes from the cached rectangles; queue_rect and layout_next make the layout give it
    // that slot.
    const Rect box = cached_rect(state, node);
    tessel::queue_rect(ctx, box);
    tessel::layout_next(ctx);
    const uint64_t box_id = tessel::push_id_ptr(ctx, node);
    // The box registers before its inner widgets, which may then take hover over it; the hover it
    // left is saved so it can be restored.
    const uint32_t flags = tessel::update_control(ctx, box_id, box, 0);
    const uint64_t hover_after_box = ctx->hover_id;
    const int64_t hover_priority_after_box = ctx->hover_priority;

    // Culling: the body is drawn only when the box meets the clip, but selection and the outline
    // run for every node.
    if (rects_overlap(box, ctx->clip_stack.back())) {
        // Four colours are replaced for dimmed nodes and popped by count after the body.
        const bool dimmed = node->disabled || !node->on;
        if (dimmed) {
            const Color dimmer = style.color(Color_Id::Dimmer);
            tessel::push_color(ctx, Color_Id::Node_Background, style.color(Color_Id::Disabled_Node_Background));
            tessel::push_color(ctx, Color_Id::Text_Dim, dimmer);
            tessel::push_color(ctx, Color_Id::Text, dimmer);
            tessel::push_color(ctx, Color_Id::Icon1, dimmer);
        }
        draw_body(ctx, state, node, box_id, box, search_text);
        // The inner widgets of a disabled node keep no hover.
        if (node->disabled) {
            ctx->hover_id = hover_after_box;
            ctx->hover_priority = hover_priority_after_box;
        }
        if (dimmed)
            for (int k = 0; k < 4; ++k) tessel::pop_color(ctx);
    }
    // last_id and last_rect point at the box again, not at its last inner widget, before the
    // selection update reads them.
    ctx->last_id = box_id;
    ctx->last_rect = box;
    const bool hovered = ctx->hover_id == box_id;
    selection::update_item(ctx, &state->selection, graph::Entity_Ptr(node), box);

    const bool selected = selection::is_selected(state->selection, graph::Entity_Ptr(node));
    // Outline priority: selected, then disabled, then hovered, else the background colour.
    Color outline = style.color(Color_Id::Background);
    if (selected)
        outline = style.color(Color_Id::Accent);
    else if (node->disabled)
        outline = style.color(Color_Id::Error);
    else if (hovered)
        outline = blend_colors(style.color(Color_Id::Background), style.color(Color_Id::Accent), 0.7);
    tessel::draw_rect_rounded_outline(ctx, box, outline, style.size(Size_Id::Corner_Radius2),
                                      tessel_renderer::ALL_CORNERS);

    const tessel::Io& io = ctx->io;
    // A left or right press on the box raises it above every other node: top_z_index grows by one
    // and the node takes that value.
    if ((flags & tessel::Pressed) &&
        (io.mouse_pressed.has(tessel::Mouse_Button::Left) || io.mouse_pressed.has(tessel::Mouse_Button::Right)))
        node->z_index = ++state->graph->top_z_index;
    tessel::pop_id(ctx);
    return hovered;
}

}  // namespace

std::vector<graph::Node*> nodes_in_drawing_order(const graph::Context* graph) {
    std::vector<graph::Node*> order = graph->nodes;
    // Stable, so nodes with equal z-index keep their order in the graph.
    std::stable_sort(order.begin(), order.end(), node_z_index_less);
    return order;
}

uint64_t draw_node_boxes(tessel::Context* ctx, Graph_Editor_State* state, std::span<graph::Node* const> drawing_order,
                         std::string_view search_text) {
    uint64_t hovered_node_id = 0;
    for (graph::Node* node : drawing_order)
        if (draw_box(ctx, state, node, search_text)) hovered_node_id = node->id;
    return hovered_node_id;
}

void draw_export_progress(tessel::Context* ctx, const Graph_Editor_State* state,
                          std::span<graph::Node* const> drawing_order) {
    const tessel::Style& style = ctx->style;
    const int32_t radius = style.size(Size_Id::Corner_Radius);
    const int32_t t = scaled_length(4, state->scale);
    for (const graph::Node* node : drawing_order) {
        const double progress = node->export_progress;
        // Only exports in progress get a bar: 0 and 1 are skipped.
        if (progress == 0 || progress == 1) continue;
        const Rect box = cached_rect(state, node);
        // A track in the text colour at 0.2 alpha, t tall and 2t above the box. The fill is
        // progress × width, truncated, so 0.25 of 200 gives 50.
        tessel::draw_rect_rounded(ctx, {box.x, box.y - 2 * t, box.w, t}, with_alpha(style.color(Color_Id::Text), 0.2),
                                  radius, tessel_renderer::ALL_CORNERS);
        tessel::draw_rect_rounded(ctx, {box.x, box.y - 2 * t, int32_t(progress * box.w), t},
                                  style.color(Color_Id::Success), radius, tessel_renderer::ALL_CORNERS);
    }
}

}  // namespace tessel_graph_graph
