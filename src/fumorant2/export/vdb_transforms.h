#pragma once
// Where the grids of a VDB frame sit in the exported world: the index-to-world transform
// of the scalar and the velocity grids, for the node's axes and length unit.
//
//   Z-up right-handed, metres, voxel 0.1, zero at (1, 2, 3): voxel (i, j, k) of the
//   velocity grid is at (0.1 i - 1, 0.1 j - 2, 0.1 k - 3)

#include <array>
#include <cstdint>
#include <optional>

#include "assetry/volume.h"
#include "fumorant2/export/import_inverse.h"
#include "fumorant2/simulator/types_enums.h"

namespace fumorant2 {

struct Vdb_Placement {
    fumorant_simulator::CoordinateSystem coordinate_system{};
    fumorant_simulator::Length_Units length_units{};
    int64_t upscaling = 0;  // 0 or 1: the scalar voxels are half the velocity voxels
    float voxel_size = 0;
    std::array<int64_t, 3> num_voxels{};
    std::array<float, 3> zero_position_in_units{};
    std::optional<Mat4d> import_inverse;  // of a linked Import node
};

struct Vdb_Grid_Transforms {
    assetry::Grid_Transform scalar;
    assetry::Grid_Transform velocity;
};

// Millimetres 1000, centimetres 100, inches 39.3701, feet 3.28084, anything else 1.
double length_unit_scale(fumorant_simulator::Length_Units units);

Vdb_Grid_Transforms vdb_grid_transforms(const Vdb_Placement& placement);

}  // namespace fumorant2
