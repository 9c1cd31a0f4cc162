#pragma once
// What the line force program is given for one line force gizmo in one overlay pass: its
// matrices and the ends of its segments as the camera sees them. Pure arithmetic on the
// manipulator and the camera, so that it can be checked without a GL context.
//
// The inner and outer segments are cut to what lies in front of the eye and come in
// order along the push direction, so the push arrow keeps its way whichever end is cut.

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

struct Line_Force_Uniforms {
    Mat4 M{};          // the proxy box, mirrored
    Mat4 M_inner{};    // the end rings' radius
    Mat4 M_noscale{};  // the twist arc, in gizmo units
    Mat4 M_twist{};    // the twist arrow's head at one end of the arc
    Vec3 cam_pos_ortho{};
    Vec3 light_pos{};
    Vec3 light_axis_pos{};
    Vec3 light_pos_outer{};
    Vec3 light_to{};
    Vec3 light_axis_to{};
    Vec3 light_to_outer{};
    double light_r = 0;
    double light_r2 = 0;
    double twist = 0;
    bool infinite = false;
    double manip_scale = 0;
};

// v with its magnitude raised to at least 1; 0 stays 0.
double at_least_unit(double v);

// The angle of the twist head's turn: one end of the arc for a positive or zero twist,
// the other for a negative one.
double twist_head_angle(double twist);

// `view_projection` is the pass's jittered one; `width` and `height` the viewport's.
Line_Force_Uniforms line_force_uniforms(const Manip& force, const Context& camera, const Mat4& view_projection,
                                        double width, double height);

}  // namespace overlay
