/*
 * Tests for the CPU particle code: the random sequence it draws, and a node stepped at a fixed
 * timestep inside a grid from -100 to 100. Each node test builds an emitting node with long-lived
 * particles, resets it, and calls step_cpu_particles with step numbers built by step_number. The
 * tests check the burst and continuous spawn counts, the per-node particle limit, and what each
 * collision type does to a particle crossing the floor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/setup/cpu_particle_random.h"
#include "fumorant2/setup/cpu_particles.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Particles_Collision_Type;
using fumorant_simulator::Particles_Spawn_Type;

TEST(CpuParticleRandom, SequenceFromAFixedState) {
    struct Case {
        int64_t state;
        std::vector<float> expected;
        int64_t final_state;
    };
    // Worked out with exact integers and float32 rounding outside this code; the third
    // case overflows the 64-bit state.
    const Case cases[] = {
        {1000, {0.379939288f, 0.304316223f, 0.483890712f, 0.847197771f}, 4936},
        {639034, {0.848124087f, 0.179000303f, 0.992305994f, 0.811322331f}, 5024831},
        {INT64_MAX - 4,
         {0.843100309f, 0.874480247f, 0.800682783f, 0.601675153f},
         -7823558474923300355},
        {-5, {0.156899691f, 0.156899691f, 0.156899691f, 0.156899691f}, -5},
    };
    // Four draws from each start state, compared exactly along with the state left behind; a state
    // of -5 stays at -5 and yields the same value every time.
    for (const Case& c : cases) {
        int64_t state = c.state;
        std::vector<float> got;
        for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(next_cpu_particle_random(state));
        EXPECT_EQ(got, c.expected) << c.state;
        EXPECT_EQ(state, c.final_state) << c.state;
    }
    // The expected state is the sum 150 + 7 × 91273 + 30, which is 639091.
    EXPECT_EQ(cpu_particle_random_state(2.5, 7.9, 3), 150 + 7 * 91273 + 30);
}

// A node that emits long-lived particles in the middle of a large grid.
nodes::Node_Shape_Particles emitting_node(Particles_Spawn_Type type) {
    nodes::Node_Shape_Particles n;
    n.shape_active = true;
    n.emission = true;
    n.spawn_type = type;
    n.life_range = {100, 100};
    n.size_range = {0.1, 0.1};
    reset_cpu_particles(n);
    return n;
}

// Step 1 runs at time 0 and each later step adds 1/60 second, at a fixed dt of 1/60.
Cpu_Particle_Step step_number(int64_t steps) {
    Cpu_Particle_Step s;
    s.dt = 1.0f / 60.0f;
    s.steps = steps;
    s.simulation_time = double(steps - 1) / 60.0;
    s.grid_min = {-100, -100, -100};
    s.grid_max = {100, 100, 100};
    return s;
}

TEST(CpuParticles, SingleBurstFiresOnceAfterAReset) {
    nodes::Node_Shape_Particles n = emitting_node(Particles_Spawn_Type::Single_Burst);
    n.burst_size = 50;
    std::vector<size_t> sizes;
    for (int64_t s = 1; s <= 4; ++s) {
        step_cpu_particles(n, step_number(s));
        sizes.push_back(n.simulation_particles.size());
    }
    // A single burst adds its 50 particles on the first step after the reset and none on later
    // steps.
    EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 50, 50}));
}

TEST(CpuParticles, ContinuousRateCarriesFractions) {
    nodes::Node_Shape_Particles n = emitting_node(Particles_Spawn_Type::Continuous);
    n.spawn_rate = 25;
    size_t before = 0;
    // At 25 per second over 60 steps of 1/60 second, each step adds at most one particle, the
    // fractions add up across steps, and the total reaches exactly 25.
    for (int64_t s = 1; s <= 60; ++s) {
        step_cpu_particles(n, step_number(s));
        size_t added = n.simulation_particles.size() - before;
        EXPECT_LE(added, 1u) << s;
        before = n.simulation_particles.size();
    }
    EXPECT_EQ(n.simulation_particles.size(), 25u);
}

TEST(CpuParticles, SpawnStopsAtTheNodeLimit) {
    nodes::Node_Shape_Particles n = emitting_node(Particles_Spawn_Type::Single_Burst);
    n.burst_size = 100;
    nodes::Particle_CPU alive;
    alive.init_lifetime = 100;
    n.simulation_particles.assign(1000, alive);
    step_cpu_particles(n, step_number(1));
    // 1000 live particles plus a burst of 100 stop at 1024.
    EXPECT_EQ(n.simulation_particles.size(), 1024u);
}

TEST(CpuParticles, FloorFace) {
    struct Case {
        Particles_Collision_Type floor;
        size_t particles_left;
        float impact_intensity;
    };
    const Case cases[] = {
        {Particles_Collision_Type::Kill, 0, 0},
        {Particles_Collision_Type::Kill_and_Generate_Impacts, 1, 1},
        {Particles_Collision_Type::Collide, 1, 0},
        {Particles_Collision_Type::Ignore, 1, 0},
    };
    for (const Case& c : cases) {
        nodes::Node_Shape_Particles n = emitting_node(Particles_Spawn_Type::Single_Burst);
        n.emission = false;
        n.gravity = -9.8;
        n.impact_decay = 1;
        n.collisions_z_minus = c.floor;
        nodes::Particle_CPU p;
        p.init_lifetime = 100;
        p.init_size = p.size = 0.1f;
        // The particle starts 0.001 above the floor plus its size of 0.1; one step at -1 per
        // second moves it about 0.017, so it crosses the floor within the step.
        p.position = {0, 0, -100 + 0.1f + 0.001f};
        p.velocity = {0, 0, -1};
        n.simulation_particles = {p};
        step_cpu_particles(n, step_number(2));
        ASSERT_EQ(n.simulation_particles.size(), c.particles_left) << int(c.floor);
        if (c.particles_left == 0) continue;
        const nodes::Particle_CPU& q = n.simulation_particles[0];
        EXPECT_EQ(q.impact_intensity, c.impact_intensity) << int(c.floor);
        if (c.floor == Particles_Collision_Type::Collide) {
            EXPECT_TRUE(cpu_particle_alive(q));
            // Collide puts the centre back at the floor plus the particle's size and leaves its
            // vertical velocity at zero or above.
            EXPECT_FLOAT_EQ(q.position[2], -100 + 0.1f);
            EXPECT_GE(q.velocity[2], 0);
        }
    }
}

}  // namespace
}  // namespace fumorant2
