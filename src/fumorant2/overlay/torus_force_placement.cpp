/*
 * Computes, in doubles, the matrices and scalars the torus force program needs for one gizmo in
 * one pass. Each part matrix is built by `chain` from the manipulator's position, its turn
 * `matrix`, the ring radius `scale[1]` and `screen_scale`, so the heads sit on the ring but keep a
 * screen-proportional size. The hover bits come from `torus_hover_mask` and the eye point from
 * `ortho_eye_point` with the pass's view-projection.
 */
#include "fumorant2/overlay/torus_force_placement.h"

#include <algorithm>
#include <numbers>

#include "fumorant2/overlay/ortho_eye_point.h"

namespace overlay {

namespace {

constexpr double QUARTER = std::numbers::pi / 2;
constexpr Vec3 X_AXIS{1, 0, 0}, Z_AXIS{0, 0, 1};


// Multiplies left to right starting from the identity, so the last factor acts first on a point:
// chain({T, S}) scales and then moves.
Mat4 chain(std::initializer_list<Mat4> factors) {
    Mat4 r = uniform_scale(1);
    for (const Mat4& f : factors) r = multiply(r, f);
    return r;
}

// Entry (row r, column c) of the column-major layout lives at 4c + r; swapping the two index roles
// transposes.
Mat4 transposed(const Mat4& m) {
    Mat4 t{};
    for (size_t c = 0; c < 4; ++c)
        for (size_t r = 0; r < 4; ++r) t[4 * c + r] = m[4 * r + c];
    return t;
}

// Zero strength gives scale 0, collapsing that head to a point; any other value, negative
// included, gives full size.
double shown(double strength) { return strength != 0 ? 1 : 0; }

}  // namespace

int32_t torus_hover_mask(const Manip& force) {
    // Bit 0 from axis_hot[0], bit 1 from axis_hot[1], bits 2–3 from the low two bits of
    // hot_index[1], bit 4 from axis_hot[2], bits 5–6 from hot_index[0], matching the Torus_Hover
    // enum.
    return int32_t(force.axis_hot[0]) + 2 * int32_t(force.axis_hot[1]) + 4 * int32_t(force.hot_index[1] & 3) +
           16 * int32_t(force.axis_hot[2]) + 32 * int32_t(force.hot_index[0] & 3);
}

Torus_Force_Uniforms torus_force_uniforms(const Manip& force, const Context& camera, const Mat4& view_projection) {
    const Vec3& p = force.position;
    const Mat4& R = force.matrix;
    const double s = force.screen_scale, r2 = force.scale[0], rho = force.scale[1];
    const double tw = force.values[0], rp = force.values[1], pu = force.values[2];
    const Mat4 at = translation(p);
    const Mat4 section = rotation(QUARTER, X_AXIS);

    Torus_Force_Uniforms u;
    u.cam_pos_ortho = ortho_eye_point(camera, view_projection, p);
    u.twist = tw;
    u.repel = std::clamp(rp, -2.0, 2.0);
    u.push = pu;
    u.hover_mask = torus_hover_mask(force);
    // Negative, which mirrors the proxy box; e.g. scale radii 1 and 0.5 give a box scale of −6.
    const double box = -4 * (r2 + rho);
    u.M = chain({at, scaling(box, box, box)});
    const double k = 0.75 * s;
    u.M_noscale = chain({at, R, translation({rho, 0, 0}), section, scaling(k, k, k)});
    const double turn = tw * QUARTER;
    // Example: tw = 1 gives turn π/2 and a = 0; tw = −1 gives turn −π/2 and again a = 0; tw = 0
    // takes the second branch, but its head has scale 0.
    const double a = tw > 0 ? -turn + QUARTER : -turn - QUARTER;
    const double head = 0.375 * s;
    u.M_twist = chain({at, R, translation({rho + 0.525 * s * std::sin(turn), 0, 0.525 * s * std::cos(turn)}), section,
                       rotation(a, Z_AXIS), section, uniform_scale(head * shown(tw))});
    u.M_repel = chain({at, R, translation({rho, 0, 0}), section, uniform_scale(head * shown(rp))});
    const double q = head * shown(pu);
    // The head is turned −pu quarter turns about the ring axis before going out to the tube; a
    // negative push negates its z scale so it points the other way.
    u.M_push = chain({at, R, rotation(-pu * QUARTER, Z_AXIS), translation({rho, 0, 0}), section,
                      scaling(q, q, pu >= 0 ? q : -q)});
    // Undoes the move and then turns back by the transpose, which inverts torus_M_ntr when R's
    // upper 3×3 is orthonormal and R has no translation.
    u.torus_M = multiply(transposed(R), translation(p * -1));
    u.torus_M_ntr = multiply(at, R);
    return u;
}

}  // namespace overlay
