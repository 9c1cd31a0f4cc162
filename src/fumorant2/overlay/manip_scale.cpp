// Scale mode: the move gizmo's arrows and plane handles turned with the node, and a centre
// box; a drag gives factors from how far the mouse has gone from the projected centre
// against where it started.

#include <optional>

#include "fumorant2/overlay/manip_frame.h"

namespace overlay {

namespace {

constexpr double CENTRE_RADIUS = 34.99965;  // pixels
// Closer to the centre than this a start would make the factors jump or blow up.
constexpr double MIN_START = 4;  // pixels

// The screen direction, in pixels, that the drag measures along: the projected axis (or
// diagonal) of the flagged handles; none for the centre.
std::optional<Vec3> drag_axis(const Manip& m) {
    if (m.center_hot) return std::nullopt;
    Vec3 a{};
    for (int k = 0; k < 3; ++k)
        if (m.axis_hot[size_t(k)]) a = a + gizmo_axis(m, k, true);
    return a;
}

// How far the mouse point `p` lies from the projected centre, in pixels: along the
// projected axis, or in any direction for the centre.
double reach(const Context& o, const Frame& f, const Manip& m, const std::optional<Vec3>& axis, Ndc p) {
    const Ndc c = project_pixels(o, m.position, f.width, f.height);
    const Ndc from{p[0] - c[0], p[1] - c[1]};
    if (!axis) return std::hypot(from[0], from[1]);
    const Ndc e = project_pixels(o, m.position + *axis * m.screen_scale, f.width, f.height);
    const double l = std::hypot(e[0] - c[0], e[1] - c[1]);
    return std::abs(from[0] * (e[0] - c[0]) + from[1] * (e[1] - c[1])) / l;
}

}  // namespace

void pick_scale(Context& o, const Frame& f, Manip& m) {
    m.center_hot = false;
    m.hovered = false;
    if (!f.inside) {
        m.axis_hot = {};
        return;
    }
    m.axis_hot = {};
    const Ray ray = mouse_ray(o, f.ndc, f.width, f.height);
    const Arrow_Pick arrows = pick_move_arrows(m, ray, true);
    const Plane_Pick planes = pick_plane_handles(m, ray, true);
    const bool some_arrow = arrows.hit[0] || arrows.hit[1] || arrows.hit[2];
    if (some_arrow && arrows.nearest < planes.nearest) {
        const auto& d = arrows.distance;
        const auto& h = arrows.hit;
        m.axis_hot[h[0] && d[0] <= d[1] && d[0] <= d[2] ? 0 : h[1] && (!h[2] || d[1] <= d[2]) ? 1 : 2] = true;
    } else if (planes.any) {
        static constexpr std::array<std::array<size_t, 2>, 3> plane_axes = {{{0, 1}, {1, 2}, {0, 2}}};
        for (size_t k : plane_axes[planes.hit[0] ? 0 : planes.hit[1] ? 1 : 2]) m.axis_hot[k] = true;
    } else {
        pick_axis_lines(o, m, ray, f.pixels, f.width, f.height, true);
    }
    if (pixel_distance(o, f, m.position) <= CENTRE_RADIUS) {
        m.center_hot = true;
        m.axis_hot = {};
    }
    if (o.camera_moving) {
        m.axis_hot = {};
        m.center_hot = false;
    }
    m.hovered = any_flag(m);
    o.transform_hovered = o.transform_hovered || m.hovered;
}

void drag_scale(Context& o, const Frame& f, const Manip_Input& in, Manip& m) {
    const bool moved = in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0;
    if (!any_flag(m) || !in.left_held || !(moved || m.dragging)) {
        m.dragging = false;
        m.mouse_anchor = f.pixels;
        return;
    }
    m.dragging = true;
    const std::optional<Vec3> axis = drag_axis(m);
    const double start = reach(o, f, m, axis, m.mouse_anchor);
    if (!(start >= MIN_START)) {
        // Not yet far enough from the centre to measure against: start from here.
        m.mouse_anchor = f.pixels;
        m.scale = {1, 1, 1};
        return;
    }
    const Ndc q = project_scaled_ndc(o, m.position);
    const Ndc m1 = scaled(o, f.ndc);
    const Ndc m0 = scaled(o, pixels_to_ndc(m.mouse_anchor, f.width, f.height));
    if (!axis) {
        const double factor = std::hypot(m1[0] - q[0], m1[1] - q[1]) / std::hypot(m0[0] - q[0], m0[1] - q[1]);
        m.scale = {factor, factor, factor};
        return;
    }
    const double factor = axis_drag_ratio(o, m, *axis, m0, m1, q);
    for (size_t k = 0; k < 3; ++k) m.scale[k] = m.axis_hot[k] ? factor : 1;
}

}  // namespace overlay
