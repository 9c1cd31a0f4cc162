/*
 * Picks and drags the handles of node-specific gizmos: a torus force's twist, repel and push
 * handles, and the slice handles of the force-grid preview kinds. For a torus, `axis_hot` is
 * indexed by strength family and `hot_index` holds the grabbed quarter of the ring; for a preview,
 * `axis_hot` is indexed by box axis. Picking runs first in a frame and sets those flags, and
 * dragging then reads them. A drag measures mouse travel from `mouse_anchor` and writes `values`
 * as `start_values` plus a change, so each drag frame restarts from the values snapshotted while
 * idle.
 */
#include "fumorant2/overlay/manip_specific.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <vector>

namespace overlay {

namespace {

// A quarter turn: the twist and repel handles sit at ring angles 0, π/2, π and 3π/2.
constexpr double QUARTER = std::numbers::pi / 2;
constexpr double NEAR_RING = 0.4;     // of the screen scale: nearer the ring the repel handle wins
constexpr double PUSH_RADIUS = 0.3;   // of the screen scale
constexpr double SLICE_RADIUS = 15.75;  // pixels
constexpr double REPEL_GAIN = 20;     // strength per world unit
constexpr double SLICE_GAIN = 0.25;

// Indexes `values`, `start_values`, `axis_hot` and `hot_index` of a torus record.
enum Strength : size_t { TWIST, REPEL, PUSH };

// True for the seven kinds declared from Vector_Force_Grid through Simulation_Grid, so it depends
// on the enum's declaration order.
bool is_preview(Manip_Kind k) { return k >= Manip_Kind::Vector_Force_Grid && k <= Manip_Kind::Simulation_Grid; }

// The record's orientation applied to a direction.
Vec3 turned(const Manip& m, const Vec3& v) {
    // Uses the upper-left 3×3 of `matrix`, read column-major, so any translation is left out.
    const Mat4& r = m.matrix;
    return {r[0] * v[0] + r[4] * v[1] + r[8] * v[2], r[1] * v[0] + r[5] * v[1] + r[9] * v[2],
            r[2] * v[0] + r[6] * v[1] + r[10] * v[2]};
}

// The normal of the tube's cross-section at ring angle `angle`: the ring's direction there.
Vec3 section_normal(const Manip& m, double angle) { return turned(m, {-std::sin(angle), std::cos(angle), 0}); }

// Where the ray crosses the plane, if it does ahead of its origin.
std::optional<Vec3> crossing(const Ray& ray, const Vec3& point, const Vec3& normal) {
    const double along = dot(ray.direction, normal);
    // A ray parallel to the plane never crosses it.
    if (along == 0) return std::nullopt;
    const double t = dot(point - ray.origin, normal) / along;
    // Written as a negation so that a NaN `t` is refused too; crossings at or behind the origin
    // are dropped.
    if (!(t > 0)) return std::nullopt;
    return ray.origin + ray.direction * t;
}

// One handle under the ray; `near` marks a crossing within NEAR_RING screen scales of the ring
// point, which settles a shared twist/repel spot.
struct Candidate {
    Strength family;
    int64_t quarter;  // -1 for the push handle
    Vec3 point;
    bool near = false;
};

void pick_torus(Context& overlay, const Frame& f, Manip& m) {
    // A held handle keeps its flags for the whole drag.
    if (any_axis(m) && m.dragging) return;
    m.axis_hot = {};
    if (overlay.camera_moving) {
        m.center_hot = false;
        return;
    }
    if (!f.inside) return;
    const Ray ray = mouse_ray(overlay, f.ndc, f.width, f.height);
    const double s = m.screen_scale;
    std::vector<Candidate> found;
    for (const Strength family : {TWIST, REPEL}) {
        // A zero strength has no handle to pick.
        if (m.values[family] == 0) continue;
        // Each quarter tests where the ray crosses the tube's cross-section plane. A crossing
        // within one screen scale of the ring point counts, and within 0.4 of it is near: with
        // `screen_scale` 1, a crossing 0.3 away is a near candidate.
        for (int64_t k = 0; k < 4; ++k) {
            const Vec3 p = torus_ring_point(m, double(k) * QUARTER);
            const std::optional<Vec3> x = crossing(ray, p, section_normal(m, double(k) * QUARTER));
            if (!x) continue;
            const double d = length(*x - p);
            if (d < s) found.push_back({family, k, p, d < NEAR_RING * s});
        }
    }
    if (m.values[PUSH] != 0) {
        // The push handle rides the ring at minus its strength in quarter turns, so strength 1
        // puts it at −π/2. It is hit when it lies ahead of the ray and within 0.3 screen scales of
        // the ray's line.
        const Vec3 p = torus_ring_point(m, -m.values[PUSH] * QUARTER);
        const Vec3 to = p - ray.origin;
        if (dot(to, ray.direction) > 0 && length(cross(to, ray.direction)) < PUSH_RADIUS * s)
            found.push_back({PUSH, -1, p});
    }
    // A twist and a repel handle share their ring point: the crossing's distance decides.
    for (int64_t k = 0; k < 4; ++k) {
        const auto at = [&](Strength family) {
            return std::find_if(found.begin(), found.end(),
                                [&](const Candidate& c) { return c.family == family && c.quarter == k; });
        };
        const auto twist = at(TWIST);
        if (twist == found.end() || at(REPEL) == found.end()) continue;
        // Both candidates share the point and the crossing, so `near` is the same for both: near
        // keeps repel, far keeps twist. `at` searches again after each erase rather than keeping
        // an iterator.
        found.erase(twist->near ? twist : at(REPEL));
    }
    // Among the survivors, the one with the smallest `pixel_distance` wins.
    const Candidate* winner = nullptr;
    double nearest = NO_HIT;
    for (const Candidate& c : found)
        if (const double d = pixel_distance(overlay, f, c.point); d < nearest) {
            nearest = d;
            winner = &c;
        }
    // A hovered transform gizmo takes precedence over these handles.
    if (winner == nullptr || overlay.transform_hovered) return;
    m.axis_hot[winner->family] = true;
    // The push handle stores −1 here.
    m.hot_index[winner->family] = winner->quarter;
}

void pick_slice(Context& overlay, const Frame& f, Manip& m, bool drag_under_way) {
    // A held slice handle keeps its flag, while another record's drag clears it.
    if (m.dragging) return;
    m.axis_hot = {};
    if (drag_under_way) return;
    if (overlay.camera_moving) {
        m.center_hot = false;
        return;
    }
    // Slice handles exist only in display mode 1. The first axis in x, y, z order whose face lies
    // within SLICE_RADIUS pixels wins.
    if (m.display_mode != 1 || !f.inside) return;
    for (int axis = 0; axis < 3; ++axis)
        if (pixel_distance(overlay, f, slice_handle_point(m, axis)) < SLICE_RADIUS) {
            m.axis_hot[size_t(axis)] = true;
            return;
        }
}

// Along the screen direction in which the strength's arc grows: the mouse's travel in
// scaled NDC.
double along_arc(const Context& overlay, const Frame& f, const Manip& m, Ndc m0, Ndc m1) {
    // For twist, the arc is the cross-section circle around the grabbed ring point; otherwise
    // (push) it is the ring itself about `position`, in the torus's own plane.
    const bool twist = m.axis_hot[TWIST];
    const double angle = double(m.hot_index[TWIST]) * QUARTER;
    const Vec3 centre = twist ? torus_ring_point(m, angle) : m.position;
    const Vec3 n = twist ? section_normal(m, angle) * -1 : turned(m, {0, 0, 1});
    // The anchor's ray meets the arc's plane at `g`. The tangent there, projected into scaled NDC,
    // gives the screen direction of growth, and the travel is projected onto its unit length. With
    // no crossing or a zero-length tangent there is no change.
    const std::optional<Vec3> g = crossing(mouse_ray_scaled(overlay, m0, f.width, f.height), centre, n);
    if (!g) return 0;
    const Vec3 tangent = normalise(cross(normalise(*g - centre), n));
    const Ndc ahead = project_scaled_ndc(overlay, *g + tangent);
    const double tx = ahead[0] - m0[0], ty = ahead[1] - m0[1], tl = std::hypot(tx, ty);
    if (!(tl > 0)) return 0;
    return ((m1[0] - m0[0]) * tx + (m1[1] - m0[1]) * ty) / tl;
}

// How far the ring point of the repel handle lies from the line through the camera and
// the mouse ray's direction taken as a point. That line turns slowly with the mouse,
// which keeps the strength from racing; in orthographic projection it does not turn.
double repel_reach(const Context& overlay, const Frame& f, const Manip& m, Ndc mouse) {
    // A change of 0.05 in this distance between anchor and mouse lowers repel by 1 in drag_torus,
    // through REPEL_GAIN 20.
    const Vec3 p = torus_ring_point(m, double(m.hot_index[REPEL]) * QUARTER);
    const Vec3 towards = mouse_ray_scaled(overlay, mouse, f.width, f.height).direction - overlay.camera_position;
    const Vec3 to_p = p - overlay.camera_position;
    const double l = length(towards);
    // With a zero direction, the plain distance to the camera stands in.
    return l > 0 ? length(cross(to_p, towards)) / l : length(to_p);
}

void drag_torus(const Context& overlay, const Frame& f, Manip& m, Ndc m0, Ndc m1) {
    if (m.axis_hot[TWIST] || m.axis_hot[PUSH]) {
        const Strength family = m.axis_hot[TWIST] ? TWIST : PUSH;
        // Start value plus the travel in scaled NDC; a non-finite result leaves the strength as it
        // was.
        const double v = m.start_values[family] + along_arc(overlay, f, m, m0, m1);
        if (std::isfinite(v)) m.values[family] = v;
    } else if (m.axis_hot[REPEL]) {
        // Moving the mouse so that the line passes further from the ring point lowers repel.
        const double v = m.start_values[REPEL] - REPEL_GAIN * (repel_reach(overlay, f, m, m1) - repel_reach(overlay, f, m, m0));
        if (std::isfinite(v)) m.values[REPEL] = v;
    }
}

// Moving the mouse from a face towards the box's centre on screen raises the offset.
void drag_slice(const Context& overlay, Manip& m, Ndc p0, Ndc p1) {
    // Measures along the record's `axis`, clamped to 0..2. The pixel travel is dotted with the NDC
    // vector from face to centre, times 0.25, over the span: travel (10, 0), face-to-centre (0.2,
    // 0) and span 2 give 0.25.
    const size_t a = size_t(std::clamp<int64_t>(m.axis, 0, 2));
    const double span = m.size[a];
    Vec3 half{};
    half[a] = -span / 2;
    const Ndc hn = project_ndc(overlay, m.position + turned(m, half));
    const Ndc cn = project_ndc(overlay, m.position);
    const double j = SLICE_GAIN * ((p1[0] - p0[0]) * (cn[0] - hn[0]) + (p1[1] - p0[1]) * (cn[1] - hn[1])) / span;
    // A zero span gives a non-finite step, and the frame is skipped.
    if (!std::isfinite(j)) return;
    // Every hot axis gets the same step, kept within 0 to 1.
    for (size_t k = 0; k < 3; ++k)
        if (m.axis_hot[k]) m.values[k] = std::clamp(m.start_values[k] + j, 0.0, 1.0);
}

}  // namespace

Vec3 torus_ring_point(const Manip& m, double angle) {
    // The ring radius is `scale[1]`, laid in the torus's local xy plane.
    const double rho = m.scale[1];
    return m.position + turned(m, {rho * std::cos(angle), rho * std::sin(angle), 0});
}

Vec3 slice_handle_point(const Manip& m, int axis) {
    Vec3 face{};
    // Handles sit on the negative face of each axis, except the z handle of preview kinds other
    // than Vector_Force_Grid, which sits on the positive face.
    const double sign = axis == 2 && m.kind != Manip_Kind::Vector_Force_Grid ? 1 : -1;
    face[size_t(axis)] = sign * m.size[size_t(axis)] / 2;
    return m.position + turned(m, face);
}

void pick_specific_manips(Context& overlay, const Frame& f, bool drag_under_way) {
    // Domain boxes have no handles to hover; kinds outside these branches keep their flags.
    for (Manip& m : overlay.specific_manips) {
        if (m.kind == Manip_Kind::Torus_Force) pick_torus(overlay, f, m);
        else if (is_preview(m.kind)) pick_slice(overlay, f, m, drag_under_way);
        else if (m.kind == Manip_Kind::Domain_Box) m.axis_hot = {};
    }
    // Hover follows the axis flags only; `center_hot` plays no part here.
    for (Manip& m : overlay.specific_manips) m.hovered = any_axis(m);
}

void drag_specific_manips(Context& overlay, const Frame& f, const Manip_Input& in) {
    for (Manip& m : overlay.specific_manips) {
        const bool torus = m.kind == Manip_Kind::Torus_Force;
        if (!torus && !is_preview(m.kind)) continue;
        // A drag starts on a press over a hot handle and lasts while the left button stays held.
        if (!(any_axis(m) && (in.left_pressed || (m.dragging && in.left_held)))) {
            m.dragging = false;
            m.mouse_anchor = {double(in.mouse[0]), double(in.mouse[1])};
            // While idle, the anchor follows the mouse and the values are snapshotted, so a press
            // measures from here.
            m.start_values = m.values;
            if (torus) m.handle_hot = false;
            continue;
        }
        // Travel restarts only on the first frame of a drag.
        if (!m.dragging) m.mouse_travel = {};
        m.dragging = true;
        if (torus) m.handle_hot = true;
        // The anchor stays in window coordinates and is mapped into the viewport each frame.
        const Ndc p0 = viewport_pixels(f.viewport, m.mouse_anchor);
        const Ndc p1 = viewport_pixels(f.viewport, {double(in.mouse[0]), double(in.mouse[1])});
        // Torus drags work in scaled NDC, slice drags in viewport pixels.
        if (torus)
            drag_torus(overlay, f, m, scaled(overlay, pixels_to_ndc(p0, f.width, f.height)),
                       scaled(overlay, pixels_to_ndc(p1, f.width, f.height)));
        else
            drag_slice(overlay, m, p0, p1);
    }
}

}  // namespace overlay
