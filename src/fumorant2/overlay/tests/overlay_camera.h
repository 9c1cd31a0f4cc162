#pragma once
// A perspective camera for the overlay's tests, as the overlay's copy of the viewing
// camera holds it: 60° across, near 0.1, far 10000.

#include <cmath>
#include <numbers>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

inline void look_from(Context& c, const Vec3& eye, const Vec3& forward, const Vec3& right, const Vec3& up,
                      double aspect) {
    c.camera_position = eye;
    c.camera_forward = forward;
    c.camera_right = right;
    c.camera_up = up;
    c.field_of_view = 60;
    c.orthographic = false;
    const double t = std::tan(std::numbers::pi / 6), n = 0.1, f = 10000;
    Mat4 view{};
    for (size_t i = 0; i < 3; ++i) {
        view[4 * i] = right[i];
        view[4 * i + 1] = up[i];
        view[4 * i + 2] = -forward[i];
    }
    view[12] = -dot(right, eye);
    view[13] = -dot(up, eye);
    view[14] = dot(forward, eye);
    view[15] = 1;
    const Mat4 projection = {1 / t, 0, 0, 0, 0, aspect / t, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    c.view_projection = multiply(projection, view);
}

// Looking at the origin from `eye`, y up.
inline void look_at_origin(Context& c, const Vec3& eye, double aspect) {
    const Vec3 f = normalise(eye * -1), r = normalise(cross(f, {0, 1, 0})), u = cross(r, f);
    look_from(c, eye, f, r, u, aspect);
}

}  // namespace overlay
