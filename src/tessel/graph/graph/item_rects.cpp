/*
 * Builds a map from each node, pin, group and note pointer to its screen rectangle, and answers
 * later queries from that map alone. update_rects_cache clears the map and refills it: nodes are
 * sized from their label and pin-label widths in the small font, while groups and notes use their
 * stored position and size. Every position is scaled by the zoom and offset by the canvas origin.
 * cached_rect, the group-membership lists and item_size_in_graph_units read only the map, so they
 * reflect the last update. Label, icon and colour helpers sit alongside.
 */
#include "tessel/graph/graph/item_rects.h"

#include <algorithm>
#include <cmath>

#include "graph/parameter.h"
#include "tessel/renderer/font.h"

namespace tessel_graph_graph {

using tessel::Rect;
using tessel::Size_Id;

namespace {

// The widest line, plus one line break's width when there is more than one line.
int32_t text_width(tessel_renderer::Font* font, std::string_view text) {
    float widest = 0;
    bool broken = false;
    // Each line between breaks is measured in turn; on the last line `end` is npos and substr
    // clamps the length to the rest of the text, so "ab\ncdef" measures "ab", then "cdef", and
    // adds one "\n" width.
    for (size_t start = 0;;) {
        const size_t end = text.find('\n', start);
        widest = std::max(widest, tessel_renderer::measure_text(font, text.substr(start, end - start)));
        if (end == std::string_view::npos) break;
        broken = true;
        start = end + 1;
    }
    if (broken) widest += tessel_renderer::measure_text(font, "\n");
    return int32_t(widest);
}

// Truncates toward zero, so 10.7 becomes 10 and -2.5 becomes -2, not -3.
int32_t graph_to_screen(double v, double scale) { return int32_t(std::trunc(v * scale)); }

void store_from_position_and_size(Graph_Editor_State* state, const void* item, std::array<double, 2> pos,
                                  std::array<double, 2> size, std::array<int32_t, 2> origin) {
    const double s = state->scale;
    state->rects_cache[item] = {graph_to_screen(pos[0], s) + origin[0], graph_to_screen(pos[1], s) + origin[1],
                                graph_to_screen(size[0], s), graph_to_screen(size[1], s)};
}

// Widths of every pin label: a node may carry any number of pins.
struct Pin_Widths {
    std::vector<int32_t> inputs, outputs;
};

void store_node(tessel::Context* ctx, Graph_Editor_State* state, graph::Node* node, std::array<int32_t, 2> origin,
                Pin_Widths* widths) {
    const tessel::Style& style = ctx->style;
    tessel_renderer::Font* font = style.fonts[size_t(tessel::Font_Id::Font_Small)];
    const int32_t height = style.size(Size_Id::Height), pad_x = style.size(Size_Id::Padding_X),
                  pad_y = style.size(Size_Id::Padding_Y);

    // The vectors are reused across nodes, so clearing keeps their capacity and drops the previous
    // node's widths.
    widths->inputs.clear();
    widths->outputs.clear();
    for (const graph::Input_Pin* pin : node->inputs) widths->inputs.push_back(text_width(font, input_pin_label(pin)));
    for (const graph::Output_Pin* pin : node->outputs) widths->outputs.push_back(text_width(font, pin->info->label));
    // Inputs and outputs share rows, so the taller side sets the row count; width_at counts a
    // missing pin on the shorter side as 0.
    const size_t rows = std::max(node->inputs.size(), node->outputs.size());
    auto width_at = [](const std::vector<int32_t>& list, size_t i) { return i < list.size() ? list[i] : 0; };

    int32_t w = style.size(Size_Id::Node_Width);
    // Title width is the label plus one row height and padding on both sides; a toggle adds
    // another padding and height.
    int32_t title = text_width(font, node_display_label(node)) + height + 2 * pad_x;
    if (node_has_toggle(state, node)) title += pad_x + height;
    w = std::max(w, title);
    for (size_t i = 0; i < rows; ++i)
        w = std::max(w, 3 * height + width_at(widths->inputs, i) + width_at(widths->outputs, i));
    // One header row, one row per pin row, and one and a half vertical paddings: 3 rows at height
    // 20 with pad_y 6 gives 4×20+6+3 = 89.
    const int32_t h = int32_t(rows + 1) * height + pad_y + pad_y / 2;
    const int32_t x = graph_to_screen(node->pos[0], state->scale) + origin[0];
    const int32_t y = graph_to_screen(node->pos[1], state->scale) + origin[1];
    state->rects_cache[node] = {x, y, w, h};

    // Pin rows start below the header row and its padding.
    const int32_t y0 = y + height + pad_y;
    for (size_t i = 0; i < node->inputs.size(); ++i)
        state->rects_cache[node->inputs[i]] = {x, y0 + int32_t(i) * height, widths->inputs[i] + height, height};
    for (size_t i = 0; i < node->outputs.size(); ++i) {
        const int32_t row_w = widths->outputs[i] + height;
        // Output rows are right-aligned to the node's right edge.
        state->rects_cache[node->outputs[i]] = {x + w - row_w, y0 + int32_t(i) * height, row_w, height};
    }
}

// Shared edges count as inside.
bool inside(Rect r, Rect g) { return r.x >= g.x && r.y >= g.y && r.x + r.w <= g.x + g.w && r.y + r.h <= g.y + g.h; }

template <typename Item>
std::vector<Item*> items_in_group(const std::vector<Item*>& items, const Graph_Editor_State* state,
                                  const graph::Group* group) {
    const Rect g = cached_rect(state, group);
    std::vector<Item*> out;
    for (Item* item : items)
        if (static_cast<const void*>(item) != group && inside(cached_rect(state, item), g)) out.push_back(item);
    return out;
}

}  // namespace

std::string_view node_display_label(const graph::Node* node) {
    // An empty own label falls back to the type's label.
    return node->label.empty() ? node->info->label : std::string_view(node->label);
}

std::string_view input_pin_label(const graph::Input_Pin* pin) {
    // A param_idx of 0 means no parameter; otherwise it is one-based, and an empty override falls
    // back to the pin's label.
    if (pin->info->param_idx != 0) {
        const std::string_view label = graph::get_parameter_label(pin->parent, pin->info->param_idx - 1);
        if (!label.empty()) return label;
    }
    return pin->info->label;
}

void update_rects_cache(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph) {
    // Clearing first removes entries for items deleted since the last frame.
    state->rects_cache.clear();
    // The origin is the top-left of the current layout's body, so a layout must be pushed before
    // this is called.
    const Rect body = ctx->layout_stack.back().body;
    const std::array<int32_t, 2> origin{body.x, body.y};
    Pin_Widths widths;
    for (graph::Node* node : graph->nodes) store_node(ctx, state, node, origin, &widths);
    for (const graph::Group* group : graph->groups)
        store_from_position_and_size(state, group, group->pos, group->size, origin);
    for (const graph::Note* note : graph->notes) store_from_position_and_size(state, note, note->pos, note->size, origin);
}

bool node_has_toggle(const Graph_Editor_State* state, const graph::Node* node) {
    if (node->info->toggleable) return true;
    const Graph_Editor_Config* config = state->config;
    // Without a config or current-node set, only the toggleable flag counts.
    return config != nullptr && config->current_nodes != nullptr && config->current_nodes->contains(node->info->type);
}

tessel::Rect cached_rect(const Graph_Editor_State* state, const void* item) {
    const auto it = state->rects_cache.find(item);
    return it == state->rects_cache.end() ? Rect{} : it->second;
}

std::vector<graph::Node*> get_nodes_in_group(graph::Context* graph, const Graph_Editor_State* state,
                                             const graph::Group* group) {
    return items_in_group(graph->nodes, state, group);
}

std::vector<graph::Group*> get_groups_in_group(graph::Context* graph, const Graph_Editor_State* state,
                                               const graph::Group* group) {
    return items_in_group(graph->groups, state, group);
}

std::vector<graph::Note*> get_notes_in_group(graph::Context* graph, const Graph_Editor_State* state,
                                             const graph::Group* group) {
    return items_in_group(graph->notes, state, group);
}

std::array<double, 2> item_size_in_graph_units(const Graph_Editor_State* state, const void* item) {
    const auto it = state->rects_cache.find(item);
    if (it == state->rects_cache.end()) return {0, 0};
    // A 200-pixel width at scale 2 gives 100 graph units.
    return {double(it->second.w) / state->scale, double(it->second.h) / state->scale};
}

tessel::Color blend_colors(tessel::Color a, tessel::Color b, double t) {
    // t = 1 yields a and t = 0 yields b; with t = 0.25, a.r = 200 and b.r = 0, the result is 50.
    const auto mix = [&](uint8_t x, uint8_t y) { return uint8_t(x * t + y * (1 - t)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

tessel::Color with_alpha(tessel::Color c, double fraction) {
    // Alpha 255 with fraction 0.5 gives 127.
    return {c.r, c.g, c.b, uint8_t(c.a * fraction)};
}

std::string node_icon_name(const Graph_Editor_State* state, const graph::Node* node) {
    return node->disabled ? "attention_small" : node_own_icon_name(state, node);
}

std::string node_own_icon_name(const Graph_Editor_State* state, const graph::Node* node) {
    const Ui_Node_Registry* registry = state->config->registry;
    if (registry != nullptr && registry->node_icon != nullptr) {
        const std::string_view own = registry->node_icon(node);
        // Only a non-empty registry icon is used, with "_small" appended; otherwise the type's
        // icon name is returned.
        if (!own.empty()) return std::string(own) + "_small";
    }
    return type_icon_name(registry, node->info->type);
}

}  // namespace tessel_graph_graph
