/*
 * Builds the bit masks the rotate and scale programs read, and the model matrices of the rotate
 * gizmo's arc, arc arrow and outline circle, all from one manipulator's hot, drag and full-ring
 * state. arc_ring chooses the ring and ring_frame places it, so arc_model and arc_arrow_model
 * agree on which ring they sit on. The outline circle is placed against the eye that ring_eye
 * gives. In orthographic projection that eye is a point the view width away from the gizmo, not
 * the camera's position.
 */
#include "fumorant2/overlay/gizmo_rotate_scale.h"

#include <cmath>
#include <numbers>

#include "fumorant2/overlay/quat_math.h"
#include "fumorant2/overlay/ray_geometry.h"
#include "fumorant2/overlay/vertex_shapes_scale_lights.h"

namespace overlay {

namespace {

constexpr double PI = std::numbers::pi;

// Bits of the rotate program.
enum Rotate_Flag : int32_t {
    MANIP_ROTATE_MASK_HOVER_NONE = 1 << 2,
    // Each per-axis group names only its x bit; the y and z bits are the next two positions,
    // reached by shifting left by 1 or 2.
    MANIP_ROTATE_MASK_HOVER_X = 1 << 3,
    MANIP_ROTATE_MASK_HOVER_NX = 1 << 6,
    MANIP_ROTATE_MASK_X = 1 << 10,
    MANIP_ROTATE_MASK_AXIS_LINE = 1 << 17,
    MANIP_ROTATE_DISABLE_ON_DIR = 1 << 21,
    MANIP_ROTATE_SHOW_WHOLE_X = 1 << 23,
};

bool ring_dragged(const Manip& m) { return m.dragging && (m.axis_hot[0] || m.axis_hot[1] || m.axis_hot[2]); }

// The arc's frame: a quarter turn about y for the x ring, back about x for the y ring.
Mat4 ring_frame(int ring) {
    if (ring == 0) return rotation(PI / 2, {0, 1, 0});
    if (ring == 1) return rotation(-PI / 2, {1, 0, 0});
    // A zero translation is the identity: the z ring's arc lies in the model's own xy plane.
    return translation({0, 0, 0});
}

// Column c's first three entries, the matrices being column-major.
Vec3 column(const Mat4& m, int c) { return {m[size_t(4 * c)], m[size_t(4 * c + 1)], m[size_t(4 * c + 2)]}; }

Mat4 from_columns(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& t) {
    // a, b and c become the images of local x, y and z, and t the translation.
    return {a[0], a[1], a[2], 0, b[0], b[1], b[2], 0, c[0], c[1], c[2], 0, t[0], t[1], t[2], 1};
}

}  // namespace

int32_t rotate_hover_mask(const Manip& m) {
    int32_t mask = 0;
    for (int k = 0; k < 3; ++k)
        if (m.dragging && m.axis_hot[size_t(k)]) mask |= MANIP_ROTATE_MASK_X << k;
    // During a ring drag only the axis line is added, with no hover bits.
    if (ring_dragged(m)) {
        mask |= MANIP_ROTATE_MASK_AXIS_LINE;
    } else {
        const int n = int(m.axis_hot[0]) + int(m.axis_hot[1]) + int(m.axis_hot[2]);
        // A single hot axis picks its hover bit. Two or more hot axes set no single hover bit,
        // only the N bits of the axes that are not hot.
        if (n == 1) mask |= m.axis_hot[0] ? MANIP_ROTATE_MASK_HOVER_X : MANIP_ROTATE_MASK_HOVER_X << (m.axis_hot[1] ? 1 : 2);
        if (n == 0) mask |= MANIP_ROTATE_MASK_HOVER_NONE;
        for (int k = 0; k < 3; ++k)
            if (!m.axis_hot[size_t(k)]) mask |= MANIP_ROTATE_MASK_HOVER_NX << k;
    }
    if (has_target_dots(m.kind)) mask |= MANIP_ROTATE_DISABLE_ON_DIR;
    for (int k = 0; k < 3; ++k)
        if (m.full_ring[size_t(k)]) mask |= MANIP_ROTATE_SHOW_WHOLE_X << k;
    return mask;
}

int32_t scale_hover_mask(const Manip& m) {
    const bool x = m.axis_hot[0], y = m.axis_hot[1], z = m.axis_hot[2];
    const int n = int(x) + int(y) + int(z);
    int32_t hover = 0;
    if (!m.center_hot && n == 0) hover = MANIP_SCALE_MASK_HOVER_NONE;
    else if (n == 1) hover = x ? MANIP_SCALE_MASK_HOVER_X : y ? MANIP_SCALE_MASK_HOVER_Y : MANIP_SCALE_MASK_HOVER_Z;
    else if (n >= 2) hover = y && z ? MANIP_SCALE_MASK_HOVER_XY : x && z ? MANIP_SCALE_MASK_HOVER_YZ : MANIP_SCALE_MASK_HOVER_XZ;
    if (!(y && z)) hover |= MANIP_SCALE_MASK_HOVER_NXY;
    if (!(x && z)) hover |= MANIP_SCALE_MASK_HOVER_NYZ;
    if (!(x && y)) hover |= MANIP_SCALE_MASK_HOVER_NXZ;
    if (m.center_hot) hover |= MANIP_SCALE_MASK_HOVER_HIGHLIGHT;
    // While idle the hover bits are the whole answer.
    if (!m.dragging) return hover;
    // A centre drag scales every axis, so it returns all four moving bits and nothing else.
    if (m.center_hot) return MANIP_SCALE_MASK_MOVING_X | MANIP_SCALE_MASK_MOVING_Y | MANIP_SCALE_MASK_MOVING_Z |
                             MANIP_SCALE_MASK_MOVING_C;
    int32_t moving = 0;
    if (x) moving |= MANIP_SCALE_MASK_MOVING_X;
    if (y) moving |= MANIP_SCALE_MASK_MOVING_Y;
    if (z) moving |= MANIP_SCALE_MASK_MOVING_Z;
    // An axis drag returns only its moving bits; a drag with nothing hot keeps the hover bits, and
    // no moving bit is added.
    return n > 0 ? moving : hover | moving;
}

int arc_ring(const Manip& m) {
    // x wins over y when both are hot; hovering without a drag stays on ring 2.
    if (m.dragging && m.axis_hot[0]) return 0;
    if (m.dragging && m.axis_hot[1]) return 1;
    return 2;
}

Vec3 ring_eye(const Context& c, const Manip& m, const Mat4& view_projection) {
    if (!c.orthographic) return c.camera_position;
    const auto clip = transform_point(view_projection, m.position);
    // The gizmo's NDC, scaled by ortho_extent and then by the view width, gives its offset from
    // the camera's position across the view plane.
    const Ndc s{clip[0] / clip[3] * c.ortho_extent[0], clip[1] / clip[3] * c.ortho_extent[1]};
    const double w = c.orthographic_width;
    const Vec3 origin = c.camera_position + c.camera_right * (s[0] * w) + c.camera_up * (s[1] * w);
    // The result lies the view width from the gizmo, on the line towards that offset point.
    return m.position - normalise(m.position - origin) * w;
}

Mat4 arc_model(const Manip& m) {
    // Scale first, then the ring's turn, then the move to the gizmo.
    return multiply(translation(m.position), multiply(ring_frame(arc_ring(m)), uniform_scale(m.screen_scale)));
}

Mat4 arc_arrow_model(const Manip& m, double angle) {
    const Mat4 q = ring_frame(arc_ring(m));
    const double s = m.screen_scale, c = std::cos(angle), n = std::sin(angle);
    // radial and tangent are the ring's in-plane directions at `angle` and a quarter turn on. For
    // ring 2 at angle 0 they are (1,0,0) and (0,1,0), so local z = -1 lands at position + (s,0,0).
    const Vec3 radial = column(q, 0) * c + column(q, 1) * n;
    const Vec3 tangent = column(q, 0) * -n + column(q, 1) * c;
    const Vec3 normal = column(q, 2);
    return from_columns(tangent * (0.15 * s), normal * (-0.15 * s), radial * -s, m.position);
}

Mat4 whole_ring_model(const Manip& m, const Vec3& eye) {
    const double r = m.screen_scale, d = length(eye - m.position);
    // k is the tangent length from the eye to the sphere, h the outline's radius and z the
    // distance from the eye to the outline's centre. With r = 1 and d = 2 they are k ≈ 1.732, h ≈
    // 0.866 and z = 1.5, half a radius in front of the centre.
    const double k = std::sqrt(d * d - r * r), h = k * r / d, z = k * h / r;
    const Vec3 l = normalise(m.position - eye);
    // Looking straight along z the usual reference has no length: any other will do, the
    // outline is a circle.
    Vec3 e1 = cross(l, {0, 0, 1});
    if (length(e1) < 1e-9) e1 = cross(l, {0, 1, 0});
    e1 = normalise(e1);
    // e1 and e2 are perpendicular to the line of sight and to each other, so the xy unit circle
    // becomes a circle of radius h facing the eye.
    const Vec3 e2 = normalise(cross(l, e1));
    return from_columns(e1 * h, e2 * h, l * h, eye + l * z);
}

}  // namespace overlay
