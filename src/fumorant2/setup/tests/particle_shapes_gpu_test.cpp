/*
 * Tests particle_shapes_gpu_list and apply_particle_feedback. The first packs every particle of
 * each active particle shape node into one GPU list and records where each node starts. The second
 * walks the same layout to copy collision and position back onto each particle. An inactive node
 * adds no records but still gets an offset, and a feedback list shorter than the particles leaves
 * the rest untouched.
 */
#include "fumorant2/setup/particle_shapes_gpu.h"

#include <gtest/gtest.h>

#include <vector>

namespace fumorant2 {
namespace {

// Builds a node with count particles of lifetime 10 and size 0.5, placed at x = 0, 1, 2 and so on.
nodes::Node_Shape_Particles node_with(size_t count, bool active) {
    nodes::Node_Shape_Particles n;
    n.shape_active = active;
    nodes::Particle_CPU p;
    p.init_lifetime = 10;
    p.size = 0.5f;
    n.simulation_particles.assign(count, p);
    for (size_t i = 0; i < count; ++i) n.simulation_particles[i].position = {float(i), 0, 0};
    return n;
}

TEST(ParticleShapesGpu, ListAndFeedbackCoverEveryParticleOfEveryNode) {
    nodes::Node_Shape_Particles a = node_with(1024, true);
    nodes::Node_Shape_Particles off = node_with(5, false);
    nodes::Node_Shape_Particles b = node_with(76, true);
    b.simulation_particles[75].current_life = 20;  // dead
    std::vector<nodes::Node_Shape_Particles*> shapes = {&a, &off, &b};
    // Particle 1 at (1,0,0) is expected at (4,4,6) with size 1, which matches adding {1,2,3} and
    // then dividing by 0.5.
    Particle_Grid_Frame frame{{1, 2, 3}, 0.5f};

    std::vector<fumorant_simulator::Particle_GPU> list = particle_shapes_gpu_list(shapes, frame);
    // 1024 + 76 = 1100, because the inactive node's 5 particles are left out.
    ASSERT_EQ(list.size(), 1100u);
    EXPECT_EQ(a.particle_offset, 0);
    // The inactive node gets the offset at which it would start, 1024, the same as b.
    EXPECT_EQ(off.particle_offset, 1024);
    EXPECT_EQ(b.particle_offset, 1024);
    EXPECT_EQ(list[1].position, (std::array<float, 3>{4, 4, 6}));
    EXPECT_EQ(list[1].size, 1.0f);
    // The last particle, dead because its life of 20 is past its lifetime of 10, is marked with
    // size -10000.
    EXPECT_EQ(list[1099].size, -10000.0f);

    std::vector<fumorant_simulator::Particle_GPU_feedback> feedback(list.size());
    for (size_t i = 0; i < feedback.size(); ++i) {
        // Odd-numbered records report a collision.
        feedback[i].collision = i % 2 ? 1.0f : 0.0f;
        feedback[i].position = list[i].position;
    }
    apply_particle_feedback(shapes, feedback, frame);
    EXPECT_TRUE(a.simulation_particles[1].feedback_collision);
    // Record 1099 is b's particle 75, since 1024 + 75 = 1099.
    EXPECT_TRUE(b.simulation_particles[75].feedback_collision);  // record 1099
    EXPECT_FALSE(b.simulation_particles[74].feedback_collision);
    EXPECT_EQ(b.simulation_particles[75].feedback_position, b.simulation_particles[75].position);
    // The inactive node's particles get no feedback.
    EXPECT_FALSE(off.simulation_particles[1].feedback_collision);
}

TEST(ParticleShapesGpu, ShortFeedbackLeavesTheRestUntouched) {
    nodes::Node_Shape_Particles a = node_with(3, true);
    std::vector<nodes::Node_Shape_Particles*> shapes = {&a};
    std::vector<fumorant_simulator::Particle_GPU_feedback> feedback(2);
    // There are only two feedback records for three particles, so particle 2 keeps its false.
    feedback[0].collision = feedback[1].collision = 1;
    apply_particle_feedback(shapes, feedback, {});
    EXPECT_TRUE(a.simulation_particles[1].feedback_collision);
    EXPECT_FALSE(a.simulation_particles[2].feedback_collision);
}

}  // namespace
}  // namespace fumorant2
