#include "fumorant2/setup/distance_ops_voxel.h"

#include "fumorant2/setup/camera_uniforms.h"

namespace fumorant2 {

namespace {

bool in_voxel_space(int32_t type) { return type < 100 || (type >= 110 && type <= 114); }

// One bit per parameter that holds a length; the others are counts, angles or ratios.
unsigned length_params(int32_t type) {
    switch (type) {
    case 0: return 0b1101;  // a sphere's params[1] holds its trace mode as raw bits
    case 7: return 0b1011;
    case 12: return 0b0101;
    case 15: return 0;
    case 16: return 0b0111;
    default: return 0b1111;
    }
}

}  // namespace

void distance_ops_to_voxel_space(std::span<fumorant_simulator::Distance_Op> ops, const nodes::Node_Simulation& sim) {
    const float voxel = guarded_divisor(float(sim.voxel_size));
    for (auto& op : ops) {
        if (!in_voxel_space(op.type)) continue;
        for (int i = 0; i < 3; ++i) {
            const float zero = float(sim.zero_position_in_units[i]);
            op.pos[i] = (op.pos[i] + zero) / voxel;
            op.previous_pos[i] = (op.previous_pos[i] + zero) / voxel;
        }
        const unsigned lengths = length_params(op.type);
        for (int i = 0; i < 4; ++i)
            if (lengths & (1u << i)) op.params[i] /= voxel;
    }
}

}  // namespace fumorant2
