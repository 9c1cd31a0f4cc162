/*
 * In perspective, gives the camera position. Otherwise it projects `p` to NDC, places the matching
 * point on the camera plane using `ortho_extent` and the width, and steps from `p` towards that
 * point by `orthographic_width`.
 */
#include "fumorant2/overlay/ortho_eye_point.h"

namespace overlay {

Vec3 ortho_eye_point(const Context& o, const Mat4& view_projection, const Vec3& p) {
    if (!o.orthographic) return o.camera_position;
    const std::array<double, 4> clip = transform_point(view_projection, p);
    const double w = o.orthographic_width;
    const double nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    const Vec3 q = o.camera_position + o.camera_right * (nx * o.ortho_extent[0] * w) +
                   o.camera_up * (ny * o.ortho_extent[1] * w);
    const Vec3 away = p - q;
    return p - away * (w / length(away));
}

}  // namespace overlay
