#include "fumorant2/export/vdb_transforms.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::CoordinateSystem;
using fumorant_simulator::Length_Units;

Mat4d scale(double s) { return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}; }

Mat4d translation(const std::array<double, 3>& t) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1}; }

// How a grid vector (voxel axes, z up) is written in the node's axes; x always stays x.
Mat4d axis_change(CoordinateSystem system) {
    switch (system) {
        case CoordinateSystem::Y_Up_Left_Handed: return {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        case CoordinateSystem::Y_Up_Right_Handed: return {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        case CoordinateSystem::Z_Up_Left_Handed: return {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        case CoordinateSystem::Z_Up_Right_Handed: break;
    }
    return mat4_identity();
}

// The world position of grid voxel 0: the simulation's zero point in the node's axes.
// Axes that count the simulation's y downwards start from the top of the grid.
std::array<double, 3> grid_origin(const Vdb_Placement& p) {
    const double x = -double(p.zero_position_in_units[0]);
    const double y = -double(p.zero_position_in_units[1]);
    const double z = -double(p.zero_position_in_units[2]);
    const double top = double(p.zero_position_in_units[1]) - double(p.voxel_size) * double(p.num_voxels[1]);
    switch (p.coordinate_system) {
        case CoordinateSystem::Y_Up_Left_Handed: return {x, z, y};
        case CoordinateSystem::Y_Up_Right_Handed: return {x, z, top};
        case CoordinateSystem::Z_Up_Left_Handed: return {x, top, z};
        case CoordinateSystem::Z_Up_Right_Handed: break;
    }
    return {x, y, z};
}

// The grid format keeps the transposed matrix: row 3 holds the translation.
void store(const Mat4d& m, assetry::Grid_Transform& out) {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) out[col][row] = m[size_t(col * 4 + row)];
}

}  // namespace

double length_unit_scale(Length_Units units) {
    switch (units) {
        case Length_Units::Millimeters: return 1000;
        case Length_Units::Centimeters: return 100;
        case Length_Units::Inches: return 39.3701;
        case Length_Units::Feet: return 3.28084;
        case Length_Units::Meters: break;
    }
    return 1.0;
}

Vdb_Grid_Transforms vdb_grid_transforms(const Vdb_Placement& p) {
    const double u = length_unit_scale(p.length_units);
    std::array<double, 3> offset = grid_origin(p);
    for (double& v : offset) v *= u;

    // Back to simulation space, through the inverse import, and out again.
    Mat4d correction = mat4_identity();
    if (p.import_inverse) {
        const Mat4d a = axis_change(p.coordinate_system);
        const Mat4d to_sim = mat4_multiply(*mat4_inverse(a), scale(1 / u));
        const Mat4d from_sim = mat4_multiply(scale(u), a);
        correction = mat4_multiply(from_sim, mat4_multiply(*p.import_inverse, to_sim));
    }
    const Mat4d placed = mat4_multiply(correction, translation(offset));
    const double velocity_voxel = double(p.voxel_size) * u;
    Vdb_Grid_Transforms out;
    store(mat4_multiply(placed, scale(velocity_voxel / double(p.upscaling + 1))), out.scalar);
    store(mat4_multiply(placed, scale(velocity_voxel)), out.velocity);
    return out;
}

}  // namespace fumorant2
