#include "fumorant2/overlay/line_force_placement.h"

#include <numbers>

#include "fumorant2/overlay/gizmo_placement.h"
#include "fumorant2/overlay/ortho_eye_point.h"

namespace overlay {

namespace {


// The clipped segment's ends in order along `d`; two zeros stay zeros.
std::array<Vec3, 2> along(std::array<Vec3, 2> ends, const Vec3& d) {
    if (dot(ends[1] - ends[0], d) < 0) std::swap(ends[0], ends[1]);
    return ends;
}

}  // namespace

double at_least_unit(double v) {
    if (v == 0) return 0;
    return v < 0 ? std::min(v, -1.0) : std::max(v, 1.0);
}

double twist_head_angle(double twist) { return twist >= 0 ? 5.78 : 9.98; }

Line_Force_Uniforms line_force_uniforms(const Manip& force, const Context& camera, const Mat4& view_projection,
                                        double width, double height) {
    const Vec3& p = force.position;
    const Vec3& r1 = force.size;
    const Vec3& r2 = force.scale;
    const double s = force.screen_scale, length = std::abs(force.max_magnitude);
    const double sigma = force.max_magnitude < 0 ? -1 : 1;
    const Vec3 d = force.offset - p;
    const Vec3 eye = ortho_eye_point(camera, view_projection, p);
    const Vec3& f = camera.camera_forward;

    Line_Force_Uniforms u;
    u.cam_pos_ortho = eye;
    u.light_r = r1[0];
    u.light_r2 = r2[0];
    u.twist = force.values[0];
    u.infinite = force.heatmap;
    u.manip_scale = s;

    const Vec3 a0 = p - d * (length / 2), a1 = p + d * (length / 2);
    const Vec3 grow = {(r2[0] - r1[0]) * d[0], (r2[1] - r1[1]) * d[1], (r2[2] - r1[2]) * d[2]};
    // The near cut lies half the outer radius in front of the eye.
    const Vec3 cut = eye + f * (r2[0] / 2);
    const auto inner = along(clip_segment_in_front(a0, a1, camera, cut, f, eye), d);
    const auto outer = along(clip_segment_in_front(a0 - grow, a1 + grow, camera, cut, f, eye), d);
    u.light_pos = u.infinite ? a0 : inner[0];
    u.light_to = u.infinite ? a1 : inner[1];
    u.light_pos_outer = outer[0];
    u.light_to_outer = outer[1];
    const double reach = 10 * std::numbers::sqrt3 * s;
    // Cut by the unjittered view: a pass's sub-pixel shift would take the crossings at the
    // view's edges beyond the cut's tolerance on a narrow viewport, and the axis would
    // vanish from that pass.
    const Screen_Segment axis =
        clip_segment_to_screen(p - d * reach, p + d * reach, camera.view_projection, camera, eye, width, height);
    u.light_axis_pos = axis.world[0];
    u.light_axis_to = axis.world[1];

    const Mat4 placed = multiply(translation(p), force.matrix);
    u.M = multiply(placed, scaling(at_least_unit(-10 * r2[0]), at_least_unit(-10 * r2[1]), at_least_unit(-5 * length * r2[2])));
    u.M_inner = multiply(placed, scaling(-r1[0], -r1[1], -0.5 * length * r1[2]));
    u.M_noscale = multiply(placed, scaling(s, s, sigma * s));
    const double head = force.values[0] != 0 ? 0.5 * s : 0;
    const Mat4 end_of_arc = translation({-0.603 * s, (force.values[0] >= 0 ? 0.356 : -0.356) * s, 0});
    const Mat4 turn = multiply(rotation(twist_head_angle(force.values[0]), {0, 0, 1}), rotation(std::numbers::pi / 2, {1, 0, 0}));
    u.M_twist = multiply(placed, multiply(end_of_arc, multiply(turn, uniform_scale(head))));
    return u;
}

}  // namespace overlay
