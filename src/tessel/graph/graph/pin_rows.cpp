/*
 * Draws the graph's links and each node's pin rows from the rectangles already stored in
 * state->rects_cache. draw_links walks the nodes in the order it is given and joins each output
 * row's right middle to each linked input row's left middle with a curve. draw_pin_row registers a
 * row as a control only so that hovering or activity can light it and its description can show as
 * a tooltip; rows here start no drags and open no menus.
 */
#include "tessel/graph/graph/pin_rows.h"

#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/style_stack.h"

namespace tessel_graph_graph {

using tessel::Color_Id;
using tessel::Rect;

namespace {

// The right end at half height: a row {10, 20, 80, 16} gives (90, 28), and input_end gives (10,
// 28) for the same row.
std::array<int32_t, 2> output_end(Rect row) { return {row.x + row.w, row.y + row.h / 2}; }
std::array<int32_t, 2> input_end(Rect row) { return {row.x, row.y + row.h / 2}; }

void draw_pin_row(tessel::Context* ctx, Graph_Editor_State* state, const graph::Pin* pin, std::string_view label,
                  bool output) {
    const Rect r = cached_rect(state, pin);
    // The icon is a square as tall as the row, at the right for outputs and the left for inputs,
    // and the label takes the rest: an output row {10, 20, 80, 16} gets icon {74, 20, 16, 16} and
    // text {10, 20, 64, 16}.
    const Rect icon = output ? Rect{r.x + r.w - r.h, r.y, r.h, r.h} : Rect{r.x, r.y, r.h, r.h};
    const Rect text = output ? Rect{r.x, r.y, r.w - r.h, r.h} : Rect{r.x + r.h, r.y, r.w - r.h, r.h};
    const uint64_t id = tessel::get_id_ptr(ctx, pin);
    tessel::update_control(ctx, id, r, 0);
    ctx->last_rect = r;
    const bool lit = ctx->active_id == id || ctx->hover_id == id;
    const tessel::Color color = ctx->style.color(lit ? Color_Id::Text : Color_Id::Text_Dim);
    // The tooltip is set only while this row is hovered and its pin has a non-empty description.
    if (!pin->info->description.empty() && ctx->hover_id == id)
        state->tooltip = {.id = id, .rect = r, .message = std::string(pin->info->description), .icon = "node_graph"};
    tessel::draw_icon_image(ctx, icon, "pin", color);
    // The rows are measured to the label's width, without padding.
    tessel::push_size(ctx, tessel::Size_Id::Padding_X, tessel::Unit::px(0));
    tessel::draw_control_text(ctx, text, label, color, tessel::Font_Id::Font_Small,
                              tessel::TEXT_NO_ELLIPSIS | (output ? tessel::TEXT_RIGHT : 0));
    tessel::pop_size(ctx);
}

}  // namespace

void draw_links(tessel::Context* ctx, Graph_Editor_State* state, std::span<graph::Node* const> drawing_order) {
    const tessel::Color color = ctx->style.color(Color_Id::Text_Dim);
    for (const graph::Node* node : drawing_order)
        for (const graph::Output_Pin* output : node->outputs) {
            const Rect from = cached_rect(state, output);
            // The output's own rect is taken from the cache directly, but each linked input is
            // looked up first, and an input missing from the cache is skipped.
            for (const graph::Pin* input : output->raw_links) {
                const auto to = state->rects_cache.find(input);
                if (to == state->rects_cache.end()) continue;  // a pin of another graph
                tessel::draw_bezier_link(ctx, output_end(from), input_end(to->second), color, state->scale);
            }
        }
}

void draw_pin_rows(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node) {
    for (const graph::Output_Pin* pin : node->outputs) draw_pin_row(ctx, state, pin, pin->info->label, true);
    for (const graph::Input_Pin* pin : node->inputs) draw_pin_row(ctx, state, pin, input_pin_label(pin), false);
}

}  // namespace tessel_graph_graph
