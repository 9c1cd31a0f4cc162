/*
 * Moves particle-shape particles between world units and the grid's voxel units for the GPU.
 * particle_shapes_gpu_list flattens the particles of active nodes into one list.
 * apply_particle_feedback walks the same nodes in the same order to hand back per-particle
 * results. Both set each node's particle_offset to its start index. For feedback to reach the
 * right particle, both calls must see the same nodes, shape_active states and particle counts.
 */
#include "fumorant2/setup/particle_shapes_gpu.h"

#include <algorithm>

#include "fumorant2/setup/cpu_particles.h"

namespace fumorant2 {

namespace {

// Written as is, not divided by voxel_size like the sizes of living particles.
constexpr float dead_particle_size = -10000.0f;

// Adds the grid's zero offset, then divides by voxel size. With offset 10, voxel 0.5 and p 2, the
// result is 24, and to_world turns 24 back into 2.
std::array<float, 3> to_voxels(const std::array<float, 3>& p, const Particle_Grid_Frame& f) {
    return {(p[0] + f.zero_position_in_units[0]) / f.voxel_size, (p[1] + f.zero_position_in_units[1]) / f.voxel_size,
            (p[2] + f.zero_position_in_units[2]) / f.voxel_size};
}

std::array<float, 3> to_world(const std::array<float, 3>& p, const Particle_Grid_Frame& f) {
    return {p[0] * f.voxel_size - f.zero_position_in_units[0], p[1] * f.voxel_size - f.zero_position_in_units[1],
            p[2] * f.voxel_size - f.zero_position_in_units[2]};
}

// The per-step rotation composed Z·Y·X, as the node transforms compose theirs.
std::array<float, 4> step_rotation(const std::array<float, 3>& radians) {
    nodes::Quat q = nodes::quaternion_from_euler(radians);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

std::vector<fumorant_simulator::Particle_GPU> particle_shapes_gpu_list(
    std::span<nodes::Node_Shape_Particles* const> shapes, const Particle_Grid_Frame& frame) {
    std::vector<fumorant_simulator::Particle_GPU> list;
    for (nodes::Node_Shape_Particles* n : shapes) {
        // Set even for inactive nodes, which get the start index of the next node's particles.
        n->particle_offset = int32_t(list.size());
        if (!n->shape_active) continue;
        for (const nodes::Particle_CPU& p : n->simulation_particles) {
            fumorant_simulator::Particle_GPU g;
            g.position = to_voxels(p.position, frame);
            g.size = cpu_particle_alive(p) ? p.size / frame.voxel_size : dead_particle_size;
            g.velocity = {p.velocity[0] * frame.voxel_size, p.velocity[1] * frame.voxel_size,
                          p.velocity[2] * frame.voxel_size};
            g.current_life = p.current_life;
            g.rotational_speed = step_rotation(p.rotational_speed);
            g.impact_position = to_voxels(p.impact_position, frame);
            // Stored size × impact_scale as a percentage × intensity, floored at 0, in voxels. For
            // example, 2 × 50% × 1 with voxel 0.5 gives 2.
            g.impact_size =
                std::max(0.0f, p.impact_stored_size * float(n->impact_scale) * 0.01f * p.impact_intensity) /
                frame.voxel_size;
            list.push_back(g);
        }
    }
    return list;
}

void apply_particle_feedback(std::span<nodes::Node_Shape_Particles* const> shapes,
                             std::span<const fumorant_simulator::Particle_GPU_feedback> feedback,
                             const Particle_Grid_Frame& frame) {
    // Running index into feedback across all nodes, matching the flat list order.
    size_t next = 0;
    for (nodes::Node_Shape_Particles* n : shapes) {
        n->particle_offset = int32_t(next);
        if (!n->shape_active) continue;
        for (nodes::Particle_CPU& p : n->simulation_particles) {
            // Stopping here also leaves particle_offset unchanged for every node not yet reached.
            if (next >= feedback.size()) return;
            const fumorant_simulator::Particle_GPU_feedback& f = feedback[next++];
            p.feedback_collision = f.collision > 0;
            p.feedback_velocity = {f.local_velocity[0] * frame.voxel_size, f.local_velocity[1] * frame.voxel_size,
                                   f.local_velocity[2] * frame.voxel_size};
            p.feedback_normal = f.normal_at_collision;
            p.feedback_position = to_world(f.position, frame);
        }
    }
}

}  // namespace fumorant2
