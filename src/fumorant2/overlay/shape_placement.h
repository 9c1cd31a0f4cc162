#pragma once
// What the shape program is given for one emission shape gizmo: the placement of its
// wireframe and of its proxy cube, the way back into the primitive's own frame, and the
// primitive's numbers. Pure arithmetic on the manipulator, checked without a GL context.

#include <cstdint>
#include <optional>

#include "fumorant2/overlay/overlay_context.h"

namespace overlay {

struct Shape_Uniforms {
    Mat4 M{};                // the wireframe: placed, turned, scaled by the extents and mirrored
    Mat4 M_overprovision{};  // the proxy cube: every axis scaled to twice the largest extent
    Mat4 M_inv{};            // world to the primitive's unscaled, unmirrored frame
    Mat4 M_no_z_scale{};     // as M with local z scaled like x: the capsule's round caps
    Vec3 scale{};            // the extents the rays meet, a tenth of a percent beyond the lines
    double box_bevel = 0;
    std::array<double, 2> torus_radius{};
    Vec3 spiral_vals{};
    int32_t shape_mode = 0;
};

// None when an extent is zero: the proxy cube's scale divides by each extent, and the
// primitive would have no volume to outline anyway.
std::optional<Shape_Uniforms> shape_uniforms(const Manip& shape);

}  // namespace overlay
