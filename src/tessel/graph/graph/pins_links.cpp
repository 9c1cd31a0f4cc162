/*
 * Draws the graph's links and pin rows with their interaction: links are hit tested against the
 * mouse, a new link can be dragged from either side of a pin, checked with validate_link and made
 * on release, and an existing link can be grabbed and pulled off its input. Pin rows record drag
 * sources, drag targets and menu requests in Graph_Editor_State. draw_links reads those, draws the
 * link in progress and then clears the targets and menu flags. end_link_drags turns the mouse
 * state into drops, ended drags, unlinks and grabs, given the nearest link that draw_links
 * returned.
 */
#include "tessel/graph/graph/pins_links.h"

#include <cmath>

#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/graph/link_rules.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace tessel_graph_graph {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;
using Point = std::array<int32_t, 2>;

namespace {

constexpr std::string_view REPLACED_MESSAGE = "The existing connection will be replaced";

Point output_end(Rect row) { return {row.x + row.w, row.y + row.h / 2}; }
Point input_end(Rect row) { return {row.x, row.y + row.h / 2}; }

// True only when the left button is the whole set, so a chord with another button never counts as
// a left press, hold or release.
bool only_left(tessel::Mouse_Buttons buttons) { return buttons == tessel::set_of(tessel::Mouse_Button::Left); }

// A pin without info counts as not singleton.
bool has_singleton_info(const graph::Pin* pin) { return pin->info != nullptr && pin->info->singleton; }

// The distance from the mouse to the drawn curve, over its 32 straight pieces.
int32_t distance_to_link(const tessel::Context* ctx, Point p0, Point p3, Point mouse) {
    // The curve is rebuilt from the same control points the drawing uses, then sampled at t = 1/32
    // up to 1, each piece running from the previous sample.
    const tessel::Bezier_Controls c = tessel::bezier_link_control_points(ctx->style.scale, p0, p3);
    const auto at = [&](int axis, double t) {
        const double u = 1 - t;
        return u * u * u * p0[axis] + 3 * u * u * t * c.c1[axis] + 3 * u * t * t * c.c2[axis] + t * t * t * p3[axis];
    };
    double ax = p0[0], ay = p0[1];
    double best = INFINITY, best_x = ax, best_y = ay;
    for (int j = 1; j <= 32; ++j) {
        const double t = j / 32.0, bx = at(0, t), by = at(1, t);
        const double ex = bx - ax, ey = by - ay, length2 = ex * ex + ey * ey;
        const double product = (mouse[0] - ax) * ex + (mouse[1] - ay) * ey;
        double px = ax, py = ay;
        // The mouse is projected onto the piece from a to b: past b it clamps to b, and before a
        // or on a zero-length piece it stays at a. For a = (0, 0), b = (10, 0) and the mouse at
        // (4, 3), product is 40 over length² 100, so the point is (4, 0) at distance 3.
        if (product > length2) {
            px = bx, py = by;
        } else if (product >= 0 && length2 > 0) {
            px = ax + ex * product / length2, py = ay + ey * product / length2;
        }
        const double dx = mouse[0] - px, dy = mouse[1] - py, d2 = dx * dx + dy * dy;
        if (d2 < best) best = d2, best_x = px, best_y = py;
        ax = bx, ay = by;
    }
    const double dx = mouse[0] - best_x, dy = mouse[1] - best_y;
    // Squared distances are compared and the root is taken once; the result is truncated toward
    // zero.
    return int32_t(std::sqrt(dx * dx + dy * dy));
}

// The message of a drag beside the pin it points at, shown once the style is back.
void drag_tooltip(tessel::Context* ctx, Graph_Editor_State* state, Rect row, std::string_view message) {
    ctx->last_id = ctx->hover_id;
    ctx->last_rect = row;
    state->tooltip = {.id = ctx->hover_id, .rect = row, .message = std::string(message), .icon = "attention_small",
                      .immediate = true};
}

void drag_from_input(tessel::Context* ctx, Graph_Editor_State* state, graph::Input_Pin* i) {
    const tessel::Style& style = ctx->style;
    // draw_links clears this before calling here, so it names the dragged input only while the
    // drag lasts.
    state->pending_link_input = i;
    Color color = style.color(Color_Id::Accent);
    // With no target the curve runs from one pixel right of the mouse to the dragged input's left
    // end.
    Point start{ctx->io.mouse_pos[0] + 1, ctx->io.mouse_pos[1]};
    bool refused_with_message = false;
    if (graph::Output_Pin* o = state->drag_target_output) {
        const Rect row = cached_rect(state, o);
        start = output_end(row);
        // The target output is whatever a pin row recorded since the last draw_links; the link is
        // made on the frame the left button is released, and the colour marks success or refusal.
        const graph::Link_Check check = validate_link(state->graph->registry, o, i, true);
        if (check.ok) {
            state->pending_link_output = o;
            if (ctx->io.mouse_released.has(tessel::Mouse_Button::Left)) graph::link_pin(o, i);
            color = style.color(Color_Id::Success);
        } else {
            color = style.color(Color_Id::Error);
            if (!check.reason.empty()) {
                drag_tooltip(ctx, state, row, check.reason);
                refused_with_message = true;
            }
        }
    }
    // A refusal with its own reason takes the tooltip; otherwise dragging into a singleton input
    // that already has a link warns at that input that its link will be replaced.
    if (!refused_with_message && has_singleton_info(i) && !i->raw_links.empty())
        drag_tooltip(ctx, state, cached_rect(state, i), REPLACED_MESSAGE);
    tessel::draw_bezier_link(ctx, start, input_end(cached_rect(state, i)), color, state->scale);
}

void drag_from_output(tessel::Context* ctx, Graph_Editor_State* state, graph::Output_Pin* o) {
    const tessel::Style& style = ctx->style;
    state->pending_link_output = o;
    // The pending input is cleared first, so it is set only while a valid target is under the
    // mouse.
    state->pending_link_input = nullptr;
    Color color = style.color(Color_Id::Accent);
    Point end = ctx->io.mouse_pos;
    if (graph::Input_Pin* i = state->drag_target_input) {
        const Rect row = cached_rect(state, i);
        end = input_end(row);
        const graph::Link_Check check = validate_link(state->graph->registry, o, i, true);
        // One tooltip at the target row: the refusal reason, or on success the replacement warning
        // when the singleton target already has a link; a refusal with an empty reason shows
        // nothing.
        std::string_view message = check.reason;
        if (check.ok) {
            state->pending_link_input = i;
            if (has_singleton_info(i) && !i->raw_links.empty()) message = REPLACED_MESSAGE;
            if (ctx->io.mouse_released.has(tessel::Mouse_Button::Left)) graph::link_pin(o, i);
            color = style.color(Color_Id::Success);
        } else {
            color = style.color(Color_Id::Error);
        }
        if (!message.empty()) drag_tooltip(ctx, state, row, message);
    }
    tessel::draw_bezier_link(ctx, output_end(cached_rect(state, o)), end, color, state->scale);
}

void draw_pin_row(tessel::Context* ctx, Graph_Editor_State* state, graph::Any_Pin_Ptr any, std::string_view label) {
    graph::Output_Pin* const* as_output = std::get_if<graph::Output_Pin*>(&any);
    const bool output = as_output != nullptr;
    // output decides which end holds the icon, which drag the row can be a target of and which
    // menu flag it raises.
    graph::Pin* pin = output ? static_cast<graph::Pin*>(*as_output) : std::get<graph::Input_Pin*>(any);
    const tessel::Style& style = ctx->style;
    const tessel::Io& io = ctx->io;
    const Rect r = cached_rect(state, pin);
    const Rect icon = output ? Rect{r.x + r.w - r.h, r.y, r.h, r.h} : Rect{r.x, r.y, r.h, r.h};
    const Rect text = output ? Rect{r.x, r.y, r.w - r.h, r.h} : Rect{r.x + r.h, r.y, r.w - r.h, r.h};
    const uint64_t id = tessel::get_id_ptr(ctx, pin);
    const uint32_t flags = tessel::update_control(ctx, id, r, 0);
    ctx->last_rect = r;
    Color color = style.color(ctx->active_id == id || ctx->hover_id == id ? Color_Id::Text : Color_Id::Text_Dim);

    // A click on a row selects the row's node.
    if (flags & tessel::Clicked)
        selection::click_item(ctx, &state->selection, graph::Entity_Ptr(pin->parent));
    // A row is a drag target only while a drag runs from the opposite side and the mouse is over
    // it; draw_links reads the target and clears it.
    const bool drag_from_other_side = output ? state->drag_from_input != nullptr : state->drag_from_output != nullptr;
    if (drag_from_other_side && tessel::mouse_over_rect(ctx, r)) {
        if (output)
            state->drag_target_output = *as_output;
        else
            state->drag_target_input = std::get<graph::Input_Pin*>(any);
        color = style.color(Color_Id::Text);
    }
    if (!pin->info->description.empty() && ctx->hover_id == id)
        state->tooltip = {.id = id, .rect = r, .message = std::string(pin->info->description), .icon = "node_graph"};
    // A press starts a drag from this pin and clears the other side's source, so only one drag
    // source is set at a time.
    if (flags & tessel::Pressed) {
        state->drag_from_output = output ? *as_output : nullptr;
        state->drag_from_input = output ? nullptr : std::get<graph::Input_Pin*>(any);
    }
    // A double click on the row, seen on its second press while it is active, removes every link
    // of the pin.
    if (ctx->active_id == id && io.mouse_pressed.has(tessel::Mouse_Button::Left) && io.click_count == 2)
        graph::unlink_all(pin);
    // A left or right click asks for the pin's menu; draw_links clears these flags, so they last
    // only until its next call.
    if (flags & (tessel::Clicked | tessel::Right_Clicked)) {
        state->menu_pin = pin;
        state->output_pin_menu = output;
        state->input_pin_menu = !output;
    }
    // While pin_rejects_drag refuses this row its colour fades toward Dimmer by link_fade;
    // otherwise, during a drag from the other side, it fades toward Text.
    if (pin_rejects_drag(state, any))
        color = blend_colors(style.color(Color_Id::Dimmer), color, state->link_fade);
    else if (drag_from_other_side)
        color = blend_colors(style.color(Color_Id::Text), color, state->link_fade);

    tessel::draw_icon_image(ctx, icon, "pin", color);
    // The rows are measured to the label's width, without padding.
    tessel::push_size(ctx, tessel::Size_Id::Padding_X, tessel::Unit::px(0));
    tessel::draw_control_text(ctx, text, label, color, tessel::Font_Id::Font_Small,
                              tessel::TEXT_NO_ELLIPSIS | (output ? tessel::TEXT_RIGHT : 0));
    tessel::pop_size(ctx);
}

}  // namespace

// Links within this many pixels of the mouse can be hit, and a grabbed link must move further than
// this on one axis to come off.
int32_t link_hit_width(const Graph_Editor_State* state) { return scaled_length(6, state->scale); }

Nearest_Link draw_links(tessel::Context* ctx, Graph_Editor_State* state, std::span<graph::Node* const> drawing_order) {
    const tessel::Style& style = ctx->style;
    const tessel::Io& io = ctx->io;
    // Links are hit tested only when the mouse is inside the current clip rect, no control is
    // hovered, and either no button is held or one was just pressed, so a drag that began
    // elsewhere never picks up a link.
    const bool hit_test = tessel::mouse_over_rect(ctx, ctx->clip_stack.back()) && ctx->hover_id == 0 &&
                          (io.mouse_down.empty() || !io.mouse_pressed.empty());
    const int32_t hit_width = link_hit_width(state);
    Nearest_Link nearest;
    for (const graph::Node* node : drawing_order)
        for (graph::Output_Pin* output : node->outputs) {
            const Point from = output_end(cached_rect(state, output));
            for (graph::Pin* linked : output->raw_links) {
                const auto to = state->rects_cache.find(linked);
                if (to == state->rects_cache.end()) continue;  // a pin of another graph
                auto* input = static_cast<graph::Input_Pin*>(linked);
                Color_Id color = Color_Id::Text_Dim;
                // The hovered link is lit; a link at a pending pin of a singleton side is drawn in
                // the error colour. The pending pins here are those set by the previous call,
                // since they are cleared only after this loop.
                if (output == state->hovered_link_output && input == state->hovered_link_input)
                    color = Color_Id::Text;
                else if ((output == state->pending_link_output && has_singleton_info(output)) ||
                         (input == state->pending_link_input && has_singleton_info(input)))
                    color = Color_Id::Error;  // the link the drag would replace
                const Point end = input_end(to->second);
                tessel::draw_bezier_link(ctx, from, end, style.color(color), state->scale);
                if (!hit_test) continue;
                const int32_t d = distance_to_link(ctx, from, end, io.mouse_pos);
                // The nearest link strictly under hit_width wins; at equal distance the first in
                // drawing order stays.
                if (d < hit_width && d < nearest.distance) nearest = {output, input, d};
            }
        }

    // Cleared before the drag helpers, which set them again only while a drag has a pending pin.
    state->pending_link_output = nullptr;
    state->pending_link_input = nullptr;
    if (state->drag_from_input != nullptr)
        drag_from_input(ctx, state, state->drag_from_input);
    else if (state->drag_from_output != nullptr)
        drag_from_output(ctx, state, state->drag_from_output);
    const Color dim = style.color(Color_Id::Text_Dim);
    // A drag dropped over nothing leaves a dim curve between the last click and the pin it started
    // from.
    if (state->dropped_input != nullptr)
        tessel::draw_bezier_link(ctx, {state->last_click[0] + 1, state->last_click[1]},
                                 input_end(cached_rect(state, state->dropped_input)), dim, state->scale);
    if (state->dropped_output != nullptr)
        tessel::draw_bezier_link(ctx, output_end(cached_rect(state, state->dropped_output)), state->last_click, dim,
                                 state->scale);
    // Menu flags and drag targets live from the pin rows to this point; clearing them here drops a
    // target the mouse has left.
    state->output_pin_menu = false;
    state->input_pin_menu = false;
    state->drag_target_input = nullptr;
    state->drag_target_output = nullptr;
    return nearest;
}

void draw_pin_rows(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node) {
    for (graph::Output_Pin* pin : node->outputs) draw_pin_row(ctx, state, pin, pin->info->label);
    for (graph::Input_Pin* pin : node->inputs) draw_pin_row(ctx, state, pin, input_pin_label(pin));
}

void end_link_drags(tessel::Context* ctx, Graph_Editor_State* state, const Nearest_Link& nearest) {
    const tessel::Io& io = ctx->io;
    // A left-only release over no control records the drag as dropped; any button state other than
    // the left alone ends the drag.
    if (only_left(io.mouse_released) && ctx->hover_id == 0) {
        if (state->drag_from_input != nullptr) state->dropped_input = state->drag_from_input;
        if (state->drag_from_output != nullptr) state->dropped_output = state->drag_from_output;
    }
    if (!only_left(io.mouse_down)) {
        state->drag_from_output = nullptr;
        state->drag_from_input = nullptr;
    }

    // While a control is active it owns the mouse, so no link is grabbed or unlinked.
    if (ctx->active_id != 0) return;
    if (nearest.output != nullptr && only_left(io.mouse_pressed)) {
        // On the nearest link a double click removes the link; a single press grabs it and stops
        // the selection rectangle.
        if (io.click_count == 2) {
            graph::unlink_pins(nearest.output, nearest.input);
        } else {
            state->grabbed_link_output = nearest.output;
            state->grabbed_link_input = nearest.input;
            state->grabbed_link_distance = nearest.distance;
            state->selection.rect_active = false;
        }
    }
    const auto end_grab = [&] {
        state->grabbed_link_output = nullptr;
        state->grabbed_link_input = nullptr;
    };
    if (state->grabbed_link_output != nullptr && only_left(io.mouse_down)) {
        const int32_t reach = link_hit_width(state);
        // Moving past the hit width on either axis detaches the link and turns the grab into a
        // drag from its output: with reach 6 and a press at (100, 100), the mouse at (107, 101)
        // detaches, at (106, 106) it does not.
        if (std::abs(io.mouse_pos[0] - io.mouse_pressed_pos[0]) > reach ||
            std::abs(io.mouse_pos[1] - io.mouse_pressed_pos[1]) > reach) {
            graph::unlink_pins(state->grabbed_link_output, state->grabbed_link_input);
            state->drag_from_output = state->grabbed_link_output;
            end_grab();
        }
    }
    // A grab also ends on release or when another button joins, so a press that never moves far
    // enough leaves the link in place.
    if (!only_left(io.mouse_down) || io.mouse_released.has(tessel::Mouse_Button::Left)) end_grab();
}

}  // namespace tessel_graph_graph
