/*
 * Keeps the canvas view: pan is the canvas panel's scroll in pixels, zoom is state->zoom applied
 * by scaling the whole style between push_zoomed_style and restore_style, and state->scale, pixels
 * per graph unit, is set each frame by follow_panel_changes. Every zoom change rescales the scroll
 * so that one screen point stays fixed: the mouse for the wheel, the canvas centre for a reset.
 */
#include "tessel/graph/graph/graph_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tessel/draw.h"
#include "tessel/interaction.h"
#include "tessel/graph/graph/bulk.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/shortcuts.h"
#include "tessel/style_stack.h"

namespace tessel_graph_graph {

using tessel::Rect;

// E.g. 14 at scale 1.5 gives 21; 0.3 at scale 1 rounds to 0 and gives 1.
int32_t scaled_length(double length, double scale) {
    const double v = std::round(length * scale);
    if (v == 0) return 1;
    return int32_t(v);
}

void follow_panel_changes(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* panel, Rect canvas,
                          bool state_is_new) {
    const std::array<int32_t, 2> size{canvas.w, canvas.h};
    // Shifts the scroll by half the size change so the centre stays: width 800 to 1000 moves the
    // scroll by 400 − 500 = −100. Skipped for a fresh state, whose last size is still 0×0.
    if (size != state->last_panel_size && !state_is_new)
        for (size_t k = 0; k < 2; ++k) panel->scroll[k] += state->last_panel_size[k] / 2 - size[k] / 2;
    state->last_panel_size = size;
    const double style_scale = ctx->style.scale;
    if (state->last_style_scale != style_scale) {
        // Scales the scroll by the ratio of the UI scales, truncating toward zero: 300 at scale 1
        // becomes 450 at 1.5.
        for (int32_t& s : panel->scroll) s = int32_t(std::trunc(s * style_scale / state->last_style_scale));
        state->last_style_scale = style_scale;
    }
    state->scale = style_scale * state->zoom;
}

tessel::Style push_zoomed_style(tessel::Context* ctx, double zoom) {
    tessel::Style saved = ctx->style;
    tessel::Style& style = ctx->style;
    style.scale *= zoom;
    // Sizes stay at least 1 pixel; font sizes only round, and then the fonts are reloaded at the
    // new sizes.
    for (int32_t& size : style.sizes) size = std::max(1, int32_t(std::round(size * zoom)));
    for (int64_t& size : style.font_sizes) size = int64_t(std::round(double(size) * zoom));
    tessel::reload_resized_fonts(ctx);
    return saved;
}

void restore_style(tessel::Context* ctx, const tessel::Style& saved) {
    ctx->style = saved;
    tessel::reload_resized_fonts(ctx);
}

void draw_grid(tessel::Context* ctx, Grid_Type type, std::array<int32_t, 2> origin) {
    if (type == Grid_Type::None) return;
    const double scale = ctx->style.scale;
    const int32_t s = scaled_length(14, scale);
    const Rect clip = ctx->clip_stack.back();
    // C++ % keeps the dividend's sign: origin x −30 with spacing 14 gives 30 % 14 = 2, so lines
    // start 2 pixels left of the clip.
    const int32_t mx = -origin[0] % s, my = -origin[1] % s;
    if (type == Grid_Type::Grid) {
        // Lines closer than 6 pixels apart are not drawn at all.
        if (s < 6) return;
        const int32_t t = scaled_length(1, scale);
        const tessel::Color color = ctx->style.color(tessel::Color_Id::Grid_Line);
        for (int32_t x = clip.x - mx; x < clip.x + clip.w + mx; x += s) tessel::draw_rect(ctx, {x, clip.y, t, clip.h}, color);
        for (int32_t y = clip.y - my; y < clip.y + clip.h + my; y += s) tessel::draw_rect(ctx, {clip.x, y, clip.w, t}, color);
        return;
    }
    // A dot count the renderer can take: every second or fourth dot on a large, far-out view.
    constexpr int64_t MAX_DOTS = 32'000;
    const auto dots = [&](int64_t g) { return ((clip.h + g + my) / g) * ((clip.w + g + mx) / g); };
    int64_t g = s;
    // The spacing doubles, then quadruples, until the estimated dot count drops under MAX_DOTS; if
    // even four times the spacing is too dense, no dots are drawn.
    if (dots(g) >= MAX_DOTS) {
        g = 2 * s;
        if (dots(g) >= MAX_DOTS) {
            g = 4 * s;
            if (dots(g) > MAX_DOTS - 1) return;
        }
    }
    if (g < 6) return;
    const int32_t e = scaled_length(2, scale);
    const tessel::Color color = ctx->style.color(tessel::Color_Id::Grid_Dot);
    for (int64_t y = clip.y - my; y < clip.y + clip.h + g; y += g)
        for (int64_t x = clip.x - mx; x < clip.x + clip.w + g; x += g)
            tessel::draw_rect(ctx, {int32_t(x), int32_t(y), e, e}, color);
}

void wheel_zoom(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* panel, Rect canvas) {
    const tessel::Io& io = ctx->io;
    const int32_t dy = io.scroll_delta[1];
    if (dy == 0 || !tessel::mouse_over_rect(ctx, canvas)) return;
    const bool emulated = io.use_scroll_wheel_emulation &&
                          io.mouse_down == tessel::set_of(tessel::Mouse_Button::Left, tessel::Mouse_Button::Middle);
    // With wheel emulation on and left plus middle held, the zoom centres on where the press
    // began.
    const std::array<int32_t, 2> p = emulated ? io.mouse_pressed_pos : io.mouse_pos;
    const double old_zoom = state->zoom;
    // Each wheel step multiplies the zoom: dy 30 at zoom 1 gives 1.1, clamped to
    // MIN_ZOOM..MAX_ZOOM.
    const double new_zoom = std::min(std::max((dy / 300.0 + 1) * old_zoom, MIN_ZOOM), MAX_ZOOM);
    state->zoom = new_zoom;
    const std::array<int32_t, 2> d{p[0] - canvas.x, p[1] - canvas.y};
    for (size_t k = 0; k < 2; ++k) {
        // Keeps the graph point under p fixed: scroll 100, offset 200, zoom 1 to 2 gives (100 +
        // 200) × 2 − 200 = 400.
        panel->scroll[k] = int32_t(std::trunc((panel->scroll[k] + d[k]) * new_zoom / old_zoom - d[k]));
        panel->scroll_target[k] = panel->scroll[k];
    }
}

void view_commands(tessel::Context* ctx, Graph_Editor_State* state, tessel::Panel* panel, Rect canvas) {
    if (tessel::shortcut_performed(ctx, "reset-graph-zoom")) {
        const double f = 1 / state->zoom;
        state->zoom = 1;
        const std::array<int32_t, 2> h{canvas.w / 2, canvas.h / 2};
        for (size_t k = 0; k < 2; ++k) {
            // The same rule about the canvas centre, with factor 1/zoom.
            panel->scroll[k] = int32_t(std::trunc(f * (panel->scroll[k] + h[k]) - h[k]));
            panel->scroll_target[k] = panel->scroll[k];
        }
    }
    // Ignored on an empty graph, which center_view_on_items cannot take.
    if (tessel::shortcut_performed(ctx, "center-graph") && !state->graph->nodes.empty())
        center_view_on_items(state, panel, canvas, state->graph->nodes);
    if (tessel::shortcut_performed(ctx, "center-graph-on-selection")) {
        const std::vector<graph::Node*> selected = get_selected_nodes(state);
        if (!selected.empty()) center_view_on_items(state, panel, canvas, selected);
    }
}

void center_view_on_items(Graph_Editor_State* state, tessel::Panel* panel, Rect panel_rect,
                          std::span<graph::Node* const> nodes) {
    std::array<int64_t, 2> sum{};
    for (const graph::Node* node : nodes) {
        const Rect r = cached_rect(state, node);
        sum[0] += r.x + r.w / 2;
        sum[1] += r.y + r.h / 2;
    }
    const int64_t n = int64_t(nodes.size());
    // Integer mean; both callers in this file pass a non-empty list, so n is never 0 here.
    const std::array<int64_t, 2> mean{sum[0] / n, sum[1] / n};
    // E.g. mean x 900, panel x 100, width 600: the scroll grows by 800 − 300 = 500.
    panel->scroll[0] += int32_t(mean[0] - panel_rect.x) - panel_rect.w / 2;
    panel->scroll[1] += int32_t(mean[1] - panel_rect.y) - panel_rect.h / 2;
}

}  // namespace tessel_graph_graph
