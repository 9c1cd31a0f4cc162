/*
 * Draws a scaled overview of the graph over a corner of the canvas and lets the user pan the
 * canvas through it. minimap_rect places the widget from the settings' anchor and size factor.
 * minimap_fit maps the node bounds into the widget's inset area, and minimap draws groups, nodes
 * and the visible view through that mapping. While the widget is the active control, navigate
 * turns pointer positions in the minimap back into panel scroll, using the same fit and the canvas
 * zoom.
 */
#include "tessel/graph/graph/minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tessel/draw.h"
#include "tessel/graph/graph/graph_view.h"
#include "tessel/graph/graph/group.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/renderer/primitives.h"
#include "tessel/style_stack.h"

namespace tessel_graph_graph {

using tessel::Color;
using tessel::Color_Id;
using tessel::Rect;

namespace {

// The floor for the size factor, so the minimap never shrinks below a tenth of its base 192 × 112.
constexpr double MIN_SIZE_FACTOR = 0.1;

struct Box {
    std::array<double, 2> pos, size;
};

// A node's box in graph units, when the minimap shows it.
std::optional<Box> node_box(const Graph_Editor_State* state, const graph::Node* node) {
    // Reroute nodes and nodes with no cached rectangle are left out, both from the drawing and
    // from the bounds that set the scale.
    if (node->info->label == "Reroute" || !state->rects_cache.contains(node)) return std::nullopt;
    return Box{{double(float(node->pos[0])), double(float(node->pos[1]))}, item_size_in_graph_units(state, node)};
}

// Applies the fit: positions are scaled and offset, sizes only scaled.
Box mapped(const Minimap_Fit& fit, const Box& box) {
    return {{box.pos[0] * fit.f + fit.o[0], box.pos[1] * fit.f + fit.o[1]}, {box.size[0] * fit.f, box.size[1] * fit.f}};
}

Color alpha(Color c, uint8_t a) {
    c.a = a;
    return c;
}

constexpr Color WHITE{255, 255, 255, 255};

void fill(tessel::Context* ctx, const Box& box, Color color, float rounding) {
    tessel_renderer::add_rect_rounded(tessel::window_layer(ctx), {float(box.pos[0]), float(box.pos[1])},
                                      {float(box.size[0]), float(box.size[1])}, color, rounding,
                                      tessel_renderer::ALL_CORNERS);
}

void outline(tessel::Context* ctx, const Box& box, Color color, float rounding) {
    tessel_renderer::add_rect_rounded_outline(tessel::window_layer(ctx), {float(box.pos[0]), float(box.pos[1])},
                                              {float(box.size[0]), float(box.size[1])}, color, rounding,
                                              float(ctx->style.scale), tessel_renderer::ALL_CORNERS);
}

// Half-open: the right and bottom edges lie outside.
bool contains(const Box& box, std::array<int32_t, 2> p) {
    return p[0] >= box.pos[0] && p[0] < box.pos[0] + box.size[0] && p[1] >= box.pos[1] &&
           p[1] < box.pos[1] + box.size[1];
}

// Scroll is truncated toward zero, and the target gets the same value so the two agree.
void set_scroll(tessel::Panel* panel, std::array<double, 2> scroll) {
    for (int k = 0; k < 2; ++k) {
        panel->scroll[k] = int32_t(std::trunc(scroll[k]));
        panel->scroll_target[k] = panel->scroll[k];
    }
}

// The press centres the view on the pointer when it lands outside the view rectangle or
// is a double click, and remembers the scroll it starts from; holding drags the view.
// A press and its release may fall in one frame: the press still centres the view.
void navigate(tessel::Context* ctx, tessel::Panel* panel, const Minimap_Fit& fit, const Box& view,
              double pixels_per_unit, bool pressed) {
    tessel::Io& io = ctx->io;
    // Converts minimap pixels to scroll pixels: dividing by f gives graph units, and multiplying
    // by pixels per unit gives scroll. With f 0.1 and 2 pixels per unit, k is 20, so a 5-pixel
    // drag scrolls 100.
    const double k = pixels_per_unit / fit.f;
    if (pressed) {
        // Centring puts the view box's top-left half a view size above and to the left of the
        // pointer.
        if (!contains(view, io.mouse_pos) || io.click_count == 2)
            set_scroll(panel, {(io.mouse_pos[0] - fit.o[0] - view.size[0] * 0.5) * k,
                               (io.mouse_pos[1] - fit.o[1] - view.size[1] * 0.5) * k});
        // The scroll at the press, after any centring, is the base that each later drag offset
        // adds to.
        io.active_in_value = {double(panel->scroll[0]), double(panel->scroll[1])};
    }
    // The drag goes on only while the left button is the only one held.
    if (io.mouse_down != tessel::set_of(tessel::Mouse_Button::Left)) return;
    set_scroll(panel, {io.active_in_value[0] + (io.mouse_pos[0] - io.mouse_pressed_pos[0]) * k,
                       io.active_in_value[1] + (io.mouse_pos[1] - io.mouse_pressed_pos[1]) * k});
}

}  // namespace

Rect minimap_rect(Rect canvas, double size_factor, tessel::Anchor anchor, double style_scale) {
    // At size factor 1 and scale 1 the margin is 16 and the size 192 × 112. In an 800 × 600 canvas
    // at the origin, the bottom-right corner gives x 592 and y 472. A factor of 0.05 counts as
    // 0.1, giving trunc(19.2) = 19 pixels wide before scaling.
    const double k = std::max(size_factor, MIN_SIZE_FACTOR);
    const int32_t m = int32_t(std::round(16 * style_scale));
    const int32_t w = std::max(1, int32_t(std::round(std::trunc(192 * k) * style_scale)));
    const int32_t h = std::max(1, int32_t(std::round(std::trunc(112 * k) * style_scale)));
    const int32_t left = canvas.x + m, right = canvas.x + canvas.w - m - w;
    const int32_t top = canvas.y + m, bottom = canvas.y + canvas.h - m - h;
    // Centred between the margins; integer division drops the half pixel of an odd leftover.
    const int32_t centre_x = canvas.x + m + (canvas.w - 2 * m - w) / 2;
    const int32_t centre_y = canvas.y + m + (canvas.h - 2 * m - h) / 2;
    using tessel::Anchor;
    switch (anchor) {
        case Anchor::Center: return {centre_x, centre_y, w, h};
        case Anchor::Top: return {centre_x, top, w, h};
        case Anchor::Left: return {left, centre_y, w, h};
        case Anchor::Bottom: return {centre_x, bottom, w, h};
        case Anchor::Right: return {right, centre_y, w, h};
        case Anchor::Top_Left: return {left, top, w, h};
        case Anchor::Top_Right: return {right, top, w, h};
        case Anchor::Bottom_Left: return {left, bottom, w, h};
        // Bottom_Right, and any value that no case names, ends at the bottom-right corner below.
        case Anchor::Bottom_Right: break;
    }
    return {right, bottom, w, h};
}

std::optional<Minimap_Fit> minimap_fit(const Graph_Editor_State* state, const graph::Context* graph, Rect inner) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::array<double, 2> lo{INF, INF}, hi{-INF, -INF};
    for (const graph::Node* n : graph->nodes)
        if (const std::optional<Box> box = node_box(state, n))
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], box->pos[k]);
                hi[k] = std::max(hi[k], box->pos[k] + box->size[k]);
            }
    const std::array<double, 2> extent{hi[0] - lo[0], hi[1] - lo[1]};
    // No boxes leave the extent -inf; a NaN position leaves it NaN. Either way nothing fits.
    if (!(extent[0] > 0) || !(extent[1] > 0) || !std::isfinite(extent[0]) || !std::isfinite(extent[1]))
        return std::nullopt;
    Minimap_Fit fit;
    // The smaller ratio wins so the whole extent fits, and the offset centres the other axis. For
    // bounds of 400 × 200 from the origin in a 160 × 100 inner area at (10, 10): f = min(0.4, 0.5)
    // = 0.4, and o = (10, 10 + (100 − 80) / 2) = (10, 20).
    fit.f = std::min(inner.w / extent[0], inner.h / extent[1]);
    fit.o = {(inner.w - extent[0] * fit.f) * 0.5 + inner.x - lo[0] * fit.f,
             (inner.h - extent[1] * fit.f) * 0.5 + inner.y - lo[1] * fit.f};
    return fit;
}

void minimap(tessel::Context* ctx, Graph_Editor_State* state, graph::Context* graph, tessel::Panel* panel,
             Rect canvas) {
    const Minimap_Settings* settings = state->config->minimap;
    if (settings == nullptr || !settings->enabled) return;
    const double s = ctx->style.scale;
    const Rect r = minimap_rect(canvas, settings->scale, settings->anchor, s);
    // Everything drawn here is clipped to the minimap rectangle; the clip is popped last.
    tessel::push_clip_rect(ctx, r, true, 0);
    const uint64_t id = tessel::get_id(ctx, "#minimap");
    const uint32_t interaction = tessel::update_control(ctx, id, r, 0);
    // The background and border use the corner radius that push_size returns.
    const int32_t radius = tessel::push_size(ctx, tessel::Size_Id::Corner_Radius, tessel::Unit::px(15));
    const tessel::Style& style = ctx->style;
    tessel::draw_rect_rounded(ctx, r, style.color(Color_Id::Background3), radius, tessel_renderer::ALL_CORNERS);

    const int32_t inset = int32_t(std::round(16 * s));
    // Nodes fit inside an inset of 16 × scale; with no fit, only the background and border are
    // drawn and no navigation runs.
    const Rect inner{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
    if (const std::optional<Minimap_Fit> fit = minimap_fit(state, graph, inner)) {
        // Groups are drawn first, so nodes draw over them.
        for (const graph::Group* g : graph->groups) {
            const Box box = mapped(*fit, {g->pos, g->size});
            const Color color = group_color(ctx, g->color_idx);
            fill(ctx, box, alpha(color, 60), 0.2f);
            outline(ctx, box, alpha(color, 100), 0.2f);
        }
        for (const graph::Node* n : graph->nodes) {
            const std::optional<Box> box = node_box(state, n);
            if (!box) continue;
            const Box m = mapped(*fit, *box);
            // A node takes its type's colour from the UI registry when one is set and knows the
            // type, else the text colour.
            const Ui_Node_Registry* registry = state->config->registry;
            Color_Id color_id = Color_Id::Text;
            if (registry != nullptr)
                if (const auto it = registry->types.find(n->info->type); it != registry->types.end())
                    color_id = it->second.color;
            fill(ctx, m, alpha(style.color(color_id), 120), 0.2f);
            if (selection::is_selected(state->selection, graph::Entity_Ptr(const_cast<graph::Node*>(n))))
                outline(ctx, m, alpha(WHITE, 180), 0.2f);
        }
        const double pixels_per_unit = s * state->zoom;
        const Rect body = ctx->layout_stack.back().body;
        // The view box holds the canvas's offset from the layout body and its size, in graph
        // units, mapped like any node.
        const Box view = mapped(*fit, {{(canvas.x - body.x) / pixels_per_unit, (canvas.y - body.y) / pixels_per_unit},
                                       {canvas.w / pixels_per_unit, canvas.h / pixels_per_unit}});
        fill(ctx, view, alpha(WHITE, 15), 0.15f);
        outline(ctx, view, alpha(WHITE, 120), 0.15f);
        // Navigation runs in the press frame of a left click on the minimap, and later while the
        // minimap stays active and the left button alone is held.
        const bool left_pressed = (interaction & tessel::Pressed) && ctx->io.mouse_pressed.has(tessel::Mouse_Button::Left);
        if (ctx->active_id == id && (left_pressed || ctx->io.mouse_down == tessel::set_of(tessel::Mouse_Button::Left)))
            navigate(ctx, panel, *fit, view, pixels_per_unit, left_pressed);
    }

    // The border brightens while the minimap is hovered or active.
    const bool lit = ctx->active_id == id || ctx->hover_id == id;
    tessel::draw_rect_rounded_outline(ctx, r, alpha(WHITE, lit ? 40 : 20), radius, tessel_renderer::ALL_CORNERS);
    tessel::pop_size(ctx);
    tessel::pop_clip_rect(ctx);
}

}  // namespace tessel_graph_graph
