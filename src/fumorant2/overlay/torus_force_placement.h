#pragma once
// What the torus force program is given for one torus force gizmo in one overlay pass:
// the placement of its proxy box, arcs, spokes and heads, the frame of the torus, and
// which arrow is hovered. Pure arithmetic on the manipulator and the camera, so that it
// can be checked without a GL context.

#include <cstdint>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

struct Torus_Force_Uniforms {
    Mat4 M{};          // the proxy box, mirrored and not turned
    Mat4 M_noscale{};  // the tube's cross-section at ring angle 0: twist arcs and repel spokes
    Mat4 M_twist{};    // the twist head at the end of its arc
    Mat4 M_repel{};    // the repel heads
    Mat4 M_push{};     // the push head at the end of the push arc
    Mat4 torus_M{};    // world to torus space
    Mat4 torus_M_ntr{};  // torus space to world
    Vec3 cam_pos_ortho{};
    double twist = 0, repel = 0, push = 0;
    int32_t hover_mask = 0;
};

// Bits of `hover_mask`.
enum Torus_Hover : int32_t {
    MANIP_TORUS_HOVER_TWIST = 1 << 0,
    MANIP_TORUS_HOVER_REPEL = 1 << 1,
    MANIP_TORUS_HOVER_REPEL_P = 3 << 2,  // the hovered repel handle's quarter
    MANIP_TORUS_HOVER_PUSH = 1 << 4,
    MANIP_TORUS_HOVER_TWIST_P = 3 << 5,  // the hovered twist handle's quarter
};

int32_t torus_hover_mask(const Manip& force);

// `view_projection` is the pass's jittered one.
Torus_Force_Uniforms torus_force_uniforms(const Manip& force, const Context& camera, const Mat4& view_projection);

}  // namespace overlay
