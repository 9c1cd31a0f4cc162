/*
 * Computes the shape program's matrices and parameters for one emission shape from its manipulator
 * alone, with no GL calls.
 */
#include "fumorant2/overlay/shape_placement.h"

#include <algorithm>

namespace overlay {

namespace {


// Transposes a column-major 4 × 4 matrix, element (r, c) at index 4·c + r.
Mat4 transpose(const Mat4& m) {
    Mat4 t{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t[4 * r + c] = m[4 * c + r];
    return t;
}

}  // namespace

std::optional<Shape_Uniforms> shape_uniforms(const Manip& shape) {
    const Vec3& p = shape.position;
    const Vec3& S = shape.size;
    if (S[0] == 0 || S[1] == 0 || S[2] == 0) return std::nullopt;
    const Mat4& W = shape.matrix;
    const double largest = std::max({S[0], S[1], S[2]});

    Shape_Uniforms u;
    // The negative scale mirrors every axis while scaling it by its extent.
    u.M = multiply(multiply(translation(p), W), scaling(-S[0], -S[1], -S[2]));
    // Each axis ends at twice the largest extent: extents (1, 2, 4) give factors (8, 4, 2), so
    // every axis reaches 8.
    u.M_overprovision = multiply(u.M, scaling(2 * largest / S[0], 2 * largest / S[1], 2 * largest / S[2]));
    // The transpose stands for W's inverse, which holds only while W is a pure rotation.
    u.M_inv = multiply(transpose(W), translation(p * -1));
    u.M_no_z_scale = u.M;
    // Column 2 times S[0]/S[2] makes local z scale like x, e.g. extents (1, 1, 3) shrink z from 3
    // to 1.
    for (int r = 0; r < 4; ++r) u.M_no_z_scale[8 + r] *= S[0] / S[2];
    u.scale = S * 1.001;
    u.box_bevel = shape.scale[0];
    u.torus_radius = {shape.scale[0], shape.scale[1]};
    u.spiral_vals = shape.offset;
    u.shape_mode = int32_t(shape.display_mode);
    return u;
}

}  // namespace overlay
