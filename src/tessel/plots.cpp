/*
 * Draws plots. Graph axes get ticks and value labels at fixed percentages of the axis range. A 2D
 * line graph maps points in -1..1 onto the cell. The timeline frame ruler picks its label and tick
 * density from the scaled width of one frame. When frames are wide enough, it also recursively
 * labels fractions of a frame between ticks.
 */
#include "tessel/plots.h"

#include <algorithm>
#include <cmath>

#include "runtime/context.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/primitives.h"
#include "tessel/string_conversion/value_format.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

int32_t px(const Context* ctx, int32_t n) { return resolve_unit(ctx, Unit::px(n)); }

bool axis_drawn(const Graph_Axis& axis) { return axis.min != 0 || axis.max != 0 || !axis.format.empty(); }

// The axis value at `percent` of its range, through the axis format.
std::string axis_label(const Graph_Axis& axis, int32_t percent) {
    // Example: min 0, max 2 and percent 50 give 1 before formatting. The arithmetic is done in
    // double, so percent never truncates.
    return string_conversion::format_value(axis.format, axis.min + (axis.max - axis.min) * percent / 100);
}

// ---------------------------------------------------------------------------------------
// Time ruler

struct Ruler {
    Rect cell;
    int32_t thickness = 0, short_tick = 0;
};

void ruler_tick(Context* ctx, const Ruler& r, int32_t x, int32_t length, Color color) {
    // The tick grows upward from the top of the baseline, which is `thickness` high at the bottom
    // of the cell.
    draw_rect(ctx, {x, r.cell.y + r.cell.h - r.thickness - length, r.thickness, length}, color);
}

void ruler_label(Context* ctx, const Ruler& r, int32_t x, std::string_view text, Color color) {
    const int32_t t = r.thickness;
    // The label box is 40 thicknesses wide, centred on x, in the top half of the cell.
    draw_control_text(ctx, {x - 20 * t, r.cell.y, 40 * t, r.cell.h / 2}, text, color, Font_Id::Font_Small,
                      TEXT_CENTER | TEXT_NO_ELLIPSIS);
}

// Halves the span of a wide frame with a short tick and a fraction label ("12.50"), then
// each half, while the halves stay wider than 80 pixels and the step at least 0.005.
void time_ruler_subdivide(Context* ctx, const Ruler& r, double x, double span, double frame, double step) {
    // Example: span 200, frame 12, step 0.5. This labels "12.50" at x+100, then "12.25" at x+50
    // and "12.75" at x+150. The 100-pixel halves of the next level would be 50 wide, which stops
    // the recursion.
    if (span <= 80 || step < 0.005) return;
    const double half = span / 2;
    const Color color = ctx->style.color(Color_Id::Text_Dim);
    const auto at = int32_t(x + half);
    ruler_tick(ctx, r, at, r.short_tick, color);
    ruler_label(ctx, r, at, string_conversion::format_value("%.2f", frame + step), color);
    time_ruler_subdivide(ctx, r, x, half, frame, step / 2);
    time_ruler_subdivide(ctx, r, x + half, half, frame + step, step / 2);
}

// Exact comparison; the ruler passes whole frame numbers, kept exact in double.
bool multiple_of(double n, double step) { return std::fmod(n, step) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Graph axes

void draw_graph_axes(Context* ctx, Rect graph, Rect area, const Graph_Axis& x_axis, const Graph_Axis& y_axis) {
    // An all-zero area means the graph rectangle itself.
    if (area.x == 0 && area.y == 0 && area.w == 0 && area.h == 0) area = graph;
    // Sets the padding for the labels drawn below; it is popped at the end.
    push_size(ctx, Size_Id::Padding_X, Unit::px(5));
    const Color color = ctx->style.color(Color_Id::Dimmer);
    const int32_t one = px(ctx, 1), tick = px(ctx, 3), label_h = px(ctx, 20);

    if (axis_drawn(y_axis)) {
        for (int32_t k = 0; k <= 100; k += 10) {
            // k counts up from the bottom: k 0 lands on the graph's last pixel row, and k 100 on
            // its top row.
            const int32_t y = graph.y + int32_t((100 - k) * double(graph.h - one) / 100);
            // The end ticks, and ticks outside the area, are skipped, but labels at 0, 50 and 100
            // percent are drawn regardless. The labels are right-aligned in a 1000-pixel box that
            // ends at the area's left edge.
            if (k != 0 && k != 100 && area.y < y && y < area.y + area.h)
                draw_rect(ctx, {area.x, y, k % 50 == 0 ? 2 * tick : tick, one}, color);
            if (k % 50 == 0)
                draw_control_text(ctx, {area.x - 1000, y - label_h / 2, 1000, label_h}, axis_label(y_axis, k), color,
                                  Font_Id::Font_Small, TEXT_RIGHT);
        }
    }
    if (axis_drawn(x_axis)) {
        // Narrow graphs label only every 50 percent, wider ones every 10. Ticks come every 2
        // percent, with labelled ones twice as long.
        const int32_t label_step = graph.w < px(ctx, 280) ? 50 : 10;
        for (int32_t k = 0; k <= 100; k += 2) {
            const int32_t x = graph.x + int32_t(double(graph.w - one) * k / 100);
            const bool labelled = k % label_step == 0;
            const int32_t length = labelled ? 2 * tick : tick;
            if (k != 0 && k != 100 && area.x < x && x < area.x + area.w)
                draw_rect(ctx, {x, area.y + area.h - length, one, length}, color);
            if (labelled)
                draw_control_text(ctx, {x - 500, area.y + area.h, 1000, label_h}, axis_label(x_axis, k), color,
                                  Font_Id::Font_Small, TEXT_CENTER);
        }
    }
    pop_size(ctx);
}

// ---------------------------------------------------------------------------------------
// Line graph

void line_graph_2d(Context* ctx, std::span<const std::array<double, 2>> points, std::array<double, 2> crosshair) {
    const Rect cell = draw_crosshair_box(ctx, crosshair);
    push_clip_rect(ctx, cell, true, Square_Corners);
    const double cx = cell.x + cell.w / 2.0, cy = cell.y + cell.h / 2.0;
    // The screen points live in the frame's temporary allocator. x grows right from the cell
    // centre, and y is negated so that positive values go up.
    std::span<tessel_renderer::Vec2> screen =
        runtime::temp_allocator().alloc_array<tessel_renderer::Vec2>(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        screen[i] = {float(cx + points[i][0] * cell.w / 2), float(cy - points[i][1] * cell.h / 2)};
    // The line width is the style scale rounded up, so it is at least one pixel at any positive
    // scale.
    tessel_renderer::add_poly_line_aa(window_layer(ctx), screen, ctx->style.color(Color_Id::Text),
                                      float(std::ceil(ctx->style.scale)));
    pop_clip_rect(ctx);
}

// ---------------------------------------------------------------------------------------
// Time ruler

void time_ruler(Context* ctx, double offset, double frame_width) {
    const Rect cell = layout_next(ctx);
    update_control(ctx, get_id(ctx, "#timeruler"), cell, 0);
    const double d = frame_width * ctx->style.scale;  // pixels per frame
    // The negated comparison also rejects a NaN width.
    if (!(d > 0) || !std::isfinite(d) || !std::isfinite(offset)) return;

    // Frames between labels: 1 for wide frames, else 5, doubling as frames narrow.
    double label_step = d > 40 ? 1 : 5;
    // Example: d 3 starts at 5, doubles to 10 under limit 10 and to 20 under limit 5, then stops
    // at 2.5. The 1e15 cap bounds the loop for tiny widths.
    for (double limit = 10; d < limit && label_step < 1e15; limit /= 2) label_step *= 2;
    const Ruler r{cell, px(ctx, 1), px(ctx, 2)};
    const int32_t long_tick = px(ctx, 7);
    const Color tick_color = ctx->style.color(Color_Id::Text_Dim), label_color = ctx->style.color(Color_Id::Text);

    // n is the first frame at or left of the cell's edge, and x its position. Example: offset 250
    // and d 100 give n 2 at cell.x-50.
    double n = std::trunc(offset / d);
    double x = cell.x - std::fmod(offset, d);
    // A negative offset puts frame 0 inside the cell. Example: offset -150 and d 100 give n -1 and
    // x cell.x+50, which moves to frame 0 at cell.x+150.
    if (n < 0) {
        x += -n * d;
        n = 0;
    }
    // The baseline starts at this first frame, before alignment to the stride moves x.
    const int32_t first_x = int32_t(x);
    // Narrow frames show only every 5th, or only every label_step-th frame (a multiple of
    // 5): stepping by that keeps the work proportional to what is drawn.
    const double stride = d > 6 ? 1 : d > 0.8 ? 5 : label_step;
    // Example: n 7 with stride 5 aligns to 10, and x moves right by three frame widths.
    const double aligned = std::ceil(n / stride) * stride;
    x += (aligned - n) * d;
    n = aligned;
    for (; x < cell.x + cell.w; n += stride, x += stride * d) {
        const bool labelled = multiple_of(n, label_step);
        // Between labels, every 5th frame still gets a long tick once frames are at least 5 pixels
        // wide.
        const bool long_one = labelled || (d >= 5 && multiple_of(n, 5));
        ruler_tick(ctx, r, int32_t(x), long_one ? long_tick : r.short_tick, tick_color);
        if (labelled) ruler_label(ctx, r, int32_t(x), string_conversion::format_value("%v", n), label_color);
        // It only draws for frames wider than 80 pixels.
        time_ruler_subdivide(ctx, r, x, d, n, 0.5);
    }
    const int32_t baseline_w = cell.x + cell.w - first_x;
    if (baseline_w > 0) draw_rect(ctx, {first_x, cell.y + cell.h - r.thickness, baseline_w, r.thickness}, tick_color);
}

}  // namespace tessel
