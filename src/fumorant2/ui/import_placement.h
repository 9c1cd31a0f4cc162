#pragma once
// The Import node's two placement helpers: fit the model into the simulation domain, and
// move its pivot to the centre of its bounds without moving it in the world.

#include <array>
#include <cstdint>

#include "fumorant2/nodes/import.h"
#include "fumorant2/simulator/model_records.h"

namespace fumorant2 {

// The simulation domain: voxel size (m), voxel counts, and the world origin inside it.
struct Import_Domain {
    float voxel_size = 0;
    std::array<int64_t, 3> num_voxels{};
    std::array<float, 3> zero_position{};
};

// Scales the model (without pivot or rotation change) to fill the domain along its
// tightest axis, at the world origin when it fits there, else pushed inside. An axis of
// extent 0 does not count; false, and nothing changed, when no axis gives a usable scale.
bool import_scale_and_center_to_fit(nodes::Node_Import* node, const fumorant_simulator::AABB& bounds,
                                    const Import_Domain& domain);

// The pivot moves to the centre of the model's bounds; the model keeps its place.
void import_auto_pivot(nodes::Node_Import* node, const fumorant_simulator::AABB& bounds);

}  // namespace fumorant2
