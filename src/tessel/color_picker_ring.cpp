// The picker's hue ring with the saturation/value triangle inside it, turned with the hue.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tessel/color_picker.h"
#include "tessel/color_widgets.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/renderer/primitives.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"

namespace tessel {

namespace {

using Point = std::array<double, 2>;
using tessel_renderer::Vec2;

// Hue is kept in turns and becomes the angle -TAU * hue. On a screen whose y grows downward, a
// rising hue therefore goes counterclockwise: hue 0.25 gives -π/2, straight up.
constexpr double TAU = 2 * std::numbers::pi;
// Saturation and value never reach 0, so the hue survives the round trip through RGB.
constexpr double LEAST = 0.0001;
constexpr Color WHITE{255, 255, 255, 255};
constexpr Color MARKER_EDGE{50, 50, 50, 155};

Point add(Point a, Point b) { return {a[0] + b[0], a[1] + b[1]}; }
Point sub(Point a, Point b) { return {a[0] - b[0], a[1] - b[1]}; }
Point mul(Point a, double k) { return {a[0] * k, a[1] * k}; }
double dot(Point a, Point b) { return a[0] * b[0] + a[1] * b[1]; }
double length(Point a) { return std::sqrt(dot(a, a)); }
Point direction(double angle) { return {std::cos(angle), std::sin(angle)}; }
Vec2 vec(Point p) { return {float(p[0]), float(p[1])}; }

// A NaN becomes the lower bound.
double clamp_nan_low(double x, double lo, double hi) { return std::min(x > lo ? x : lo, hi); }

// Twice the signed area of o, a, b. Its sign says on which side of the line o→a the point b lies.
double cross(Point o, Point a, Point b) { return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]); }

// Either winding.
bool inside_triangle(Point p, Point a, Point b, Point c) {
    const double d1 = cross(p, a, b), d2 = cross(p, b, c), d3 = cross(p, c, a);
    // A point on an edge or corner counts as inside, because zero passes both tests.
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// Outer and inner are the ring's radii, and half is half its width.
struct Wheel {
    Point center;
    double outer = 0, inner = 0, half = 0;
    // The triangle the drags map through, half a ring width inside the drawn one.
    Point hue_corner, black_corner, white_corner;
};

// Example, with scale 1 and Padding_X 5 in the 270 x 170 cell: outer = 85 - 5 = 80, inner = 62,
// half = 9. The mapping corners then sit at radius 53. With hue 0.25, theta is -π/2 and the hue
// corner is straight above the centre. Black follows a third of a turn further counterclockwise,
// then white.
Wheel wheel_of(const Context* ctx, Rect cell, double hue) {
    Wheel w;
    w.outer = std::min(cell.w, cell.h) / 2 - ctx->style.size(Size_Id::Padding_X);
    w.inner = w.outer - 18 * ctx->style.scale;
    w.half = (w.outer - w.inner) / 2;
    w.center = {double(cell.x + cell.w / 2), double(cell.y + cell.h / 2)};
    const double theta = -TAU * hue, map = w.inner - w.half;
    w.hue_corner = add(w.center, mul(direction(theta), map));
    w.black_corner = add(w.center, mul(direction(theta - TAU / 3), map));
    w.white_corner = add(w.center, mul(direction(theta - 2 * TAU / 3), map));
    return w;
}

// A corner of the drawn triangle, which sits on the inner circle and is larger than the mapping
// triangle.
Point corner_of(const Wheel& w, double theta, double turn) { return add(w.center, mul(direction(theta + turn), w.inner)); }

// A disc in its colour inside a white ring and a dark edge.
void draw_marker(tessel_renderer::Renderer* renderer, Point at, double radius, Color color) {
    const Vec2 c = vec(at);
    const float r = float(radius);
    // Once the renderer refuses a circle, the later ones are not tried.
    if (!tessel_renderer::add_circle(renderer, c, 0, r, color)) return;
    if (!tessel_renderer::add_circle(renderer, c, std::max(r - 2, 0.0f), r - 1, WHITE)) return;
    tessel_renderer::add_circle(renderer, c, std::max(r - 1, 0.0f), r, MARKER_EDGE);
}

Color color_bytes(double r, double g, double b, double a) {
    return {channel_byte(r), channel_byte(g), channel_byte(b), channel_byte(a)};
}

void draw_wheel(Context* ctx, const Wheel& w, const Picker_Color& color, const Color_Picker_State& state) {
    tessel_renderer::Renderer* renderer = window_layer(ctx);
    if (!tessel_renderer::add_color_ring(renderer, vec(w.center), float(w.inner), float(w.outer), 0)) return;

    const auto [h, s, v] = color.hsv;
    const float angle = -float(h * TAU);
    // -TAU/3 and -2TAU/3, giving the same hue, black, white order as wheel_of.
    const float turns[3] = {0.0f, -2.0943952f, -4.1887903f};
    std::array<Vec2, 3> corners;
    for (size_t i = 0; i < 3; ++i) {
        const float a = angle + turns[i];
        corners[i] = {float(w.center[0]) + float(w.inner) * std::cos(a), float(w.center[1]) + float(w.inner) * std::sin(a)};
    }
    const float hue = float(std::fmod(h, 1.0));
    // The vertex colours match triangle_point's weights: (h,1,1) at the hue corner, (h,1,0) at
    // black, (h,0,1) at white.
    if (!tessel_renderer::add_vertex_hsv_triangle(renderer, corners, {{{hue, 1, 1, 1}, {hue, 1, 0, 1}, {hue, 0, 1, 1}}}))
        return;

    // A dragged marker grows by three quarters and is rounded up: half 9 gives 15.75, then 16.
    const double enlarged = std::ceil(w.half * 1.75);
    const Point hue_at = add(w.center, mul(direction(-TAU * h), (w.inner + w.outer) / 2));
    const std::array<double, 3> pure = hsv_to_rgb({h, 1, 1});
    const Color hue_color = color_bytes(pure[0], pure[1], pure[2], 1);
    const Point color_at = triangle_point(w.hue_corner, w.black_corner, w.white_corner, s, v);
    const Color marker_color = color_bytes(color.rgba[0], color.rgba[1], color.rgba[2], color.rgba[3]);
    const double hue_radius = state.dragging_hue ? enlarged : w.half;
    // Only one marker grows, and a hue drag wins over a saturation/value drag.
    const double color_radius = !state.dragging_hue && state.dragging_sv ? enlarged : w.half;
    // The dragged marker stays on top.
    if (state.dragging_hue) {
        draw_marker(renderer, color_at, color_radius, marker_color);
        draw_marker(renderer, hue_at, hue_radius, hue_color);
    } else {
        draw_marker(renderer, hue_at, hue_radius, hue_color);
        draw_marker(renderer, color_at, color_radius, marker_color);
    }
}

}  // namespace

// The weights sv, 1-v and v(1-s) always sum to 1. For example, s = v = 1 is the hue corner, v = 0
// is black, and s = 0, v = 1 is white.
std::array<double, 2> triangle_point(Point hue, Point black, Point white, double s, double v) {
    return add(add(mul(hue, s * v), mul(black, 1 - v)), mul(white, v * (1 - s)));
}

// Inverts triangle_point. Relative to origin (black moved by half of white minus hue), a point is
// v·up + (v(s-0.5)+0.5)·across. In the equilateral triangle that wheel_of builds, across is
// perpendicular to up, so the two projections separate v and t. Example: the white corner gives q
// = up, so v = 1, t = 0 and s = 0.
std::array<double, 2> triangle_saturation_value(Point hue, Point black, Point white, Point point) {
    const Point origin = add(black, mul(sub(white, hue), 0.5));
    const Point across = sub(hue, white);
    const Point up = sub(mul(add(hue, white), 0.5), black);
    const Point q = sub(point, origin);
    const double t = dot(q, across) / dot(across, across);
    const double v = dot(q, up) / dot(up, up);
    // v = 0 with t = 0.5 is 0 / 0: a NaN, which the clamp turns into the least saturation.
    return {clamp_nan_low((t - 0.5) / v + 0.5, LEAST, 1), clamp_nan_low(v, LEAST, 1)};
}

void hue_ring_and_triangle(Context* ctx, Rect cell, Picker_Color* color, Color_Picker_State* state) {
    // Built from the hue the frame began with; only the drawing follows this frame's drag.
    const Wheel w = wheel_of(ctx, cell, color->hsv[0]);
    const Point mouse{double(ctx->io.mouse_pos[0]), double(ctx->io.mouse_pos[1])};
    const uint32_t result = update_control(ctx, get_id(ctx, "color_picker_interaction"), cell, 0);

    if (result & Pressed) {
        // A press picks the drag by its place. In the ring it turns the hue. Inside the drawn
        // triangle, or within half a ring width of the colour marker, it sets saturation and
        // value. Anywhere else in the cell it starts neither.
        const double d = length(sub(mouse, w.center));
        const double theta = -TAU * color->hsv[0];
        const Point a = corner_of(w, theta, 0), b = corner_of(w, theta, -TAU / 3), c = corner_of(w, theta, -2 * TAU / 3);
        const Point marker = triangle_point(w.hue_corner, w.black_corner, w.white_corner, color->hsv[1], color->hsv[2]);
        if (w.inner < d && d < w.outer)
            state->dragging_hue = true;
        else if (inside_triangle(mouse, a, b, c) || length(sub(mouse, marker)) < w.half)
            state->dragging_sv = true;
    } else if (result & Released) {
        state->dragging_hue = false;
        state->dragging_sv = false;
    }

    std::array<double, 3>& hsv = color->hsv;
    if (state->dragging_hue) {
        // atan2 lies in (-π, π], so the hue lands in [-0.5, 0.5). Straight above the centre,
        // atan2(-1, 0) = -π/2 gives 0.25. Below the centre the hue is negative.
        hsv[0] = std::atan2(mouse[1] - w.center[1], mouse[0] - w.center[0]) / -TAU;
        // Starting a hue drag from grey or black lifts a zero saturation or value, so the new hue
        // shows in the RGB written below.
        hsv[1] = clamp_nan_low(hsv[1], LEAST, 1);
        hsv[2] = clamp_nan_low(hsv[2], LEAST, 1);
    } else if (state->dragging_sv) {
        const Point sv = triangle_saturation_value(w.hue_corner, w.black_corner, w.white_corner, mouse);
        hsv[1] = sv[0];
        hsv[2] = sv[1];
    }
    if (state->dragging_hue || state->dragging_sv) {
        const std::array<double, 3> rgb = hsv_to_rgb(hsv);
        // Only red, green and blue are replaced; alpha keeps its value.
        std::copy(rgb.begin(), rgb.end(), color->rgba.begin());
    }

    // Nothing is drawn when the innermost clip has collapsed below one pixel wide.
    if (ctx->clip_stack.empty() || ctx->clip_stack.back().w >= 1) draw_wheel(ctx, w, *color, *state);
}

}  // namespace tessel
