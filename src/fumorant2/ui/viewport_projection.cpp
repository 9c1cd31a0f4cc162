/*
 * Maps a world point to pixel coordinates inside `rect` as seen by `camera`. The point's offset
 * from the camera is measured along the normalised right and up axes. For perspective it is
 * divided by depth and the half-angle tangent; for orthographic it is divided by a voxel-scaled
 * half width. The result is a -1..1 coordinate that is stretched onto the rect with y pointing
 * down.
 */
#include "fumorant2/ui/viewport_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fumorant2/ui/camera_actions.h"

namespace fumorant2 {

namespace {

// A zero-length vector comes back unchanged instead of dividing by zero.
Vec3 normalised(const Vec3& v) {
    const double length = std::sqrt(dot3(v, v));
    return length > 0 ? Vec3{v[0] / length, v[1] / length, v[2] / length} : v;
}

}  // namespace

std::array<double, 2> project_to_viewport(double voxel_size, const Vec3& point, nodes::Node_Camera* camera,
                                          bool letterboxed, tessel::Rect rect) {
    const double w = rect.w, h = rect.h;
    // Both sides are clamped to at least 1 so an empty rect still gives a finite aspect.
    const double a = std::max(w, 1.0) / std::max(h, 1.0);
    run_camera_update(camera);
    double s = 1;
    if (letterboxed) {
        const double rx = double(int64_t(camera->display_resolution.width));
        const double ry = double(int64_t(camera->display_resolution.height));
        // Example: for a 1000x500 rect and a 1920x1080 display, 2.0 is not below 1.777, so
        // frame_width = trunc(1.777*500) = 888 and s ≈ 1.126. When the rect is narrower than the
        // display, s stays 1.
        const double frame_width = w / h < rx / ry ? w : std::trunc(rx / ry * h);
        s = w / frame_width;
    }
    const double t = std::tan(camera->field_of_view * std::numbers::pi / 180 * 0.5);
    const Vec3 d = {point[0] - camera->position[0], point[1] - camera->position[1], point[2] - camera->position[2]};
    const double xv = dot3(normalised(camera->right), d), yv = dot3(normalised(camera->up), d);
    double xn = 0, yn = 0;
    if (camera->projection == fumorant_simulator::Camera_Projection::Perspective) {
        const double depth = dot3(normalised(camera->forward), d);
        xn = xv / (t * s * depth);
        // y is multiplied by the rect aspect, so the field of view spans the width and the
        // vertical spread matches it.
        yn = yv * a / (t * s * depth);
    } else {
        const double half_width = s * camera->orthographic_width * voxel_size;
        xn = xv / half_width;
        yn = yv * a / half_width;
    }
    // xn = yn = 0 lands at the rect centre; y is negated because pixel rows grow downward.
    return {rect.x + (1 + xn) * 0.5 * w, rect.y + (1 - yn) * 0.5 * h};
}

}  // namespace fumorant2
