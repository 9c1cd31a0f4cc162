#pragma once
// The particle-shape particles as the GPU sees them: the shape list the shaders read,
// and the collision feedback the GPU hands back for the next step. The feedback holds
// one record per particle of all nodes together, in the list's order.

#include <span>
#include <vector>

#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_records.h"

namespace fumorant2 {

// Where the grid lies in world units and how large a voxel is.
struct Particle_Grid_Frame {
    std::array<float, 3> zero_position_in_units = {};
    float voxel_size = 1;
};

// The particles of the active nodes, in node order, in voxel units; dead particles get
// the size the shaders skip. Sets every node's `particle_offset`.
std::vector<fumorant_simulator::Particle_GPU> particle_shapes_gpu_list(
    std::span<nodes::Node_Shape_Particles* const> shapes, const Particle_Grid_Frame& frame);

// Hands each particle of the active nodes its record of `feedback`, in world units.
// Particles without a record (a short read-back) keep their previous feedback.
void apply_particle_feedback(std::span<nodes::Node_Shape_Particles* const> shapes,
                             std::span<const fumorant_simulator::Particle_GPU_feedback> feedback,
                             const Particle_Grid_Frame& frame);

}  // namespace fumorant2
