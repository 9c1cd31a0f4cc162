#pragma once
// Quaternions (x, y, z, w) of the gizmo code: q ⊗ p applies p first.

#include <cmath>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

inline Vec3 quat_rotate(const Quat& q, const Vec3& v) {
    const Vec3 u{q[0], q[1], q[2]};
    const Vec3 uv = cross(u, v), uuv = cross(u, uv);
    return v + (uv * q[3] + uuv) * 2;
}

inline Quat quat_multiply(const Quat& a, const Quat& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

// The turn by `angle` radians about the unit `axis`.
inline Quat quat_axis_angle(const Vec3& axis, double angle) {
    const double s = std::sin(angle / 2);
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
}

// The rotation of `q` as a matrix, column by column.
inline Mat4 quat_matrix(const Quat& q) {
    const Vec3 x = quat_rotate(q, {1, 0, 0}), y = quat_rotate(q, {0, 1, 0}), z = quat_rotate(q, {0, 0, 1});
    return {x[0], x[1], x[2], 0, y[0], y[1], y[2], 0, z[0], z[1], z[2], 0, 0, 0, 0, 1};
}

}  // namespace overlay
