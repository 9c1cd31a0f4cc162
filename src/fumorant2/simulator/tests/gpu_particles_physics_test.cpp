// The physics stage on a 32^3 grid, on particles written straight into the pool.

#include "fumorant2/simulator/gpu_particles_physics.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

constexpr uint32_t half_one = 0x3C00;

float half_to_float(uint32_t h) {
    uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
    float magnitude = exponent == 0 ? std::ldexp(float(mantissa), -24)
                                    : std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
    return sign ? -magnitude : magnitude;
}

class GpuParticlesPhysics : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Copy_Part,
                                     Program_Type::Particles_Physics_2}));
        Simulation_Context& s = ctx.sim_ctx;
        s.particles_data.part_trail_group = 1;
        use_particle_grid(s);
        s.timestep = 60;
        ASSERT_TRUE(create_gpu_particles(ctx));
        // The shape and force lookups address the grid through the velocity texture's size.
        ASSERT_TRUE(volume_textures::make(ctx, Texture_Name::Velocity, {32, 32, 32}));
        texture_chain_clear(ctx.textures[size_t(Texture_Name::Velocity)], 0);
    }
    void TearDown() override {
        Simulation_Context& s = ctx.sim_ctx;
        for (uint32_t* h : {&s.ssbo_distance_fields, &s.ssbo_distance_fields_collider,
                            &s.ssbo_distance_fields_particles, &s.ssbo_forces})
            delete_ssbo(*h);
        volume_textures::delete_all(ctx);
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    static GPU_particle alive_at(std::array<float, 3> position) {
        GPU_particle p;
        p.position = position;
        p.size_timeoffset = half_one;
        p.mass_physics = half_one | (half_one << 16);
        p.lifetime = 10;
        p.current_lifetime = 1;
        return p;
    }
    void put(std::span<const GPU_particle> particles) {
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, GLsizeiptr(particles.size_bytes()), particles.data());
    }
    GPU_particle slot(int64_t i) {
        GPU_particle p;
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, uint64_t(i) * sizeof p,
                                  std::as_writable_bytes(std::span(&p, 1))));
        return p;
    }
    int32_t key(int64_t i) {
        int32_t k = 0;
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_limited, uint64_t(i) * 4,
                                  std::as_writable_bytes(std::span(&k, 1))));
        return k;
    }
    // Every curve row of the curve array at `value`.
    void fill_curves(float value) {
        ASSERT_TRUE(volume_textures::make(ctx, Texture_Name::Curve_Array_Texture, {256, 64, 0}));
        const float texel[4] = {value, value, value, value};
        glClearTexImage(GLuint(ctx.textures[size_t(Texture_Name::Curve_Array_Texture)].current_handle), 0, GL_RGBA,
                        GL_FLOAT, texel);
    }
    std::array<float, 3> velocity(int64_t i) {
        GPU_particle p = slot(i);
        return {half_to_float(p.velocity_xy & 0xFFFF), half_to_float(p.velocity_xy >> 16),
                half_to_float(p.velocityz_fuel & 0xFFFF)};
    }
    // A sphere of `radius` voxels around grid position `centre`.
    static Distance_Op sphere(std::array<float, 3> centre, float radius) {
        Distance_Op op;
        op.rot = op.previous_rot = {0, 0, 0, 1};
        op.pos = op.previous_pos = centre;
        op.scale = op.previous_scale = 1;
        op.params[0] = radius;
        return op;
    }
    Context ctx;
};

// Half floats as the force's weighting words pack them, low half first.
uint32_t halves(float low, float high) {
    auto h = [](float v) { return v == 0 ? 0u : v == 1 ? 0x3C00u : 0x7BFFu; };  // 0, 1 or 65504
    return h(low) | (h(high) << 16);
}

// A force acting everywhere with the constant push (x, 0, 0).
Force constant_force(float x) {
    Force f;
    f.rot = {0, 0, 0, 1};
    f.scale = 1;
    f.type = 2;  // noise with no octaves: only its constant part
    f.params[4] = x;
    f.weighting_params = {0, halves(0, 1), halves(0, 65504), halves(0, 65504)};
    return f;
}

TEST_F(GpuParticlesPhysics, GravityLowersVelocityByItsStepShare) {
    GPU_Particle_Emitter e;
    e.part_gravity_intensity = 9.8f;
    ctx.sim_ctx.gpu_particles_emitters_data = {e};
    GPU_particle p = alive_at({0, 0, 1.6f});
    put(std::span(&p, 1));
    for (int step = 1; step <= 3; ++step) {
        do_GPU_particles_physics(ctx);
        float vz = half_to_float(slot(0).velocityz_fuel & 0xFFFF);
        EXPECT_NEAR(vz, -9.8f / 60.0f * float(step), 2e-3f) << step;
    }
    EXPECT_GE(key(0), 1);
    EXPECT_LE(key(0), 255);
    EXPECT_EQ(key(1), -1);  // a dead slot
}

// The size curves are layers of a one-dimensional array texture; a curve at 0.5 halves
// the displayed size.
TEST_F(GpuParticlesPhysics, DisplaySizeFollowsTheSizeCurve) {
    fill_curves(0.5f);
    GPU_Particle_Emitter e;
    e.size_curve = 3;
    ctx.sim_ctx.gpu_particles_emitters_data = {e};
    GPU_particle p = alive_at({0, 0, 1.6f});
    put(std::span(&p, 1));
    do_GPU_particles_physics(ctx);
    EXPECT_EQ(slot(0).occlusion_displaysize >> 16, 0x3800u);  // half 0.5
}

TEST_F(GpuParticlesPhysics, GroundBounceAtRestStaysFinite) {
    GPU_Particle_Emitter e;
    e.part_ground_type = int32_t(Particle_OOB_Type::Bounce);
    e.part_bound_type = int32_t(Particle_OOB_Type::Bounce);
    e.part_bounce_randomization = 0.5f;
    ctx.sim_ctx.gpu_particles_emitters_data = {e};
    GPU_particle p = alive_at({0, 0, -0.5f});
    put(std::span(&p, 1));
    do_GPU_particles_physics(ctx);
    GPU_particle after = slot(0);
    for (float v : {half_to_float(after.velocity_xy & 0xFFFF), half_to_float(after.velocity_xy >> 16),
                    half_to_float(after.velocityz_fuel & 0xFFFF)})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(after.position[2], 0.0f);
    EXPECT_GT(after.lifetime, 0);
}

TEST_F(GpuParticlesPhysics, NewbornOutsideUnderStopIsKilled) {
    GPU_Particle_Emitter e;
    e.part_bound_type = int32_t(Particle_OOB_Type::Stop);
    ctx.sim_ctx.gpu_particles_emitters_data = {e};
    GPU_particle p = alive_at({5, 0, 1});
    p.current_lifetime = 0;
    put(std::span(&p, 1));
    do_GPU_particles_physics(ctx);
    EXPECT_LT(slot(0).lifetime, 0);
    EXPECT_EQ(key(0), -1);
}

// A frozen particle at grid (16, 16, 16) is released by a strong enough particle force
// or, with the mask flag, by lying inside the emitter's mask shape; otherwise it keeps
// its place and velocity.
TEST_F(GpuParticlesPhysics, FrozenParticlesUnfreezeByForceOrMask) {
    struct Case {
        float force;
        float threshold;
        float mask_radius;  // 0: no mask shape
        int32_t flags;
        bool released;
    } cases[] = {
        {1, 0.5f, 0, 0, true},
        {1, 2, 0, 0, false},
        {0, 1, 3, PARTICLES_EMITTER_FLAG_UNFREEZE_WITH_MASK, true},
        {0, 1, 0.2f, PARTICLES_EMITTER_FLAG_UNFREEZE_WITH_MASK, false},
        {0, 1, 3, 0, false},
    };
    Simulation_Context& s = ctx.sim_ctx;
    for (const Case& c : cases) {
        GPU_Particle_Emitter e;
        e.part_unfreeze_min_particles_force = c.threshold;
        e.part_unfreeze_min_simulation_force = 1;
        e.flags = c.flags;
        s.uniforms_distance_ops_particles.clear();
        if (c.mask_radius > 0) {
            s.uniforms_distance_ops_particles = {sphere({17, 17, 17}, c.mask_radius)};
            e.num_shapes = 1;
        }
        s.gpu_particles_emitters_data = {e};
        s.uniforms_particles_forces.clear();
        if (c.force != 0) s.uniforms_particles_forces = {constant_force(c.force)};
        GPU_particle p = alive_at({0, 0, 1.6f});
        p.packed_bounciness_sliding = 1u << 15;
        put(std::span(&p, 1));
        do_GPU_particles_physics(ctx);
        GPU_particle after = slot(0);
        EXPECT_EQ((after.packed_bounciness_sliding >> 15) & 1, c.released ? 0u : 1u) << c.force << " " << c.mask_radius;
        // The push is force x dt x units scale (voxel size x 100).
        EXPECT_NEAR(velocity(0)[0], c.released ? c.force / 60 * 10 : 0, 1e-3f);
        EXPECT_EQ(after.position[0] != 0, c.released && c.force != 0);
    }
}

// A particle falling at 1 unit/s into a sphere collider that holds it: a particle
// collider turns it back up and lifts it out; a collider that acts only on the fluid, or
// one switched off, lets it fall on.
TEST_F(GpuParticlesPhysics, ParticleCollidersBounceWhatFallsIntoThem) {
    struct Case {
        uint32_t flags;
        float active;
        bool bounced;
    } cases[] = {{32, 1, true}, {16, 1, false}, {32, 0, false}};
    Simulation_Context& s = ctx.sim_ctx;
    s.uniforms_distance_ops_colliders = {sphere({16.5f, 16.5f, 8.5f}, 8)};
    s.collision_uniforms.colliderCount = 1;
    s.collision_uniforms.collider[0].num_shapes = 1;
    for (const Case& c : cases) {
        s.collision_uniforms.collider[0].flags = c.flags;
        s.collision_uniforms.collider[0].collider_active = c.active;
        ctx.sim_ctx.gpu_particles_emitters_data = {GPU_Particle_Emitter{}};
        GPU_particle p = alive_at({0, 0, 1.5f});
        p.size_timeoffset = 0x211E;  // size 0.01
        p.velocityz_fuel = 0xBC00;   // vz -1
        p.packed_bounciness_sliding = 0xFFu << 16;  // bounciness 1, sliding 0
        put(std::span(&p, 1));
        do_GPU_particles_physics(ctx);
        EXPECT_NEAR(velocity(0)[2], c.bounced ? 1.0f : -1.0f, 1e-3f) << c.flags << " " << c.active;
        EXPECT_EQ(slot(0).position[2] > 1.5f, c.bounced);
    }
}

// A follow trail of 8 with folding 2: four masters each hand their place to the next,
// and one interpolated copy sits behind every master.
TEST_F(GpuParticlesPhysics, FollowTrailPassesPlacesDownTheGroup) {
    Simulation_Context& s = ctx.sim_ctx;
    s.particles_data.part_trail_group = 8;
    s.particles_data.part_trail_folding = 2;
    s.particles_data.part_trail_type = Particles_Trail_Type::Follow;
    s.gpu_particles_emitters_data = {GPU_Particle_Emitter{}};
    std::vector<GPU_particle> group(8, alive_at({0, 0, 1}));
    for (GPU_particle& p : group) p.velocityz_fuel = 0x3C00;  // vz 1
    put(group);
    do_GPU_particles_physics(ctx);
    const float step = 1.0f / 60;
    const float expected[8] = {1 + step, 1 + step, 1, 1, 1 + step, 1 + step / 2, 1, 1 - step / 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(slot(i).position[2], expected[i], 1e-5f) << i;
        EXPECT_EQ(slot(i).lifetime, 10) << i;
        EXPECT_GE(key(i), 1) << i;
    }
}

// A sphere trail of 8 around a leader at rest: the members sit on a sphere of the trail
// radius times the display size, and live as long as the leader.
TEST_F(GpuParticlesPhysics, SphereTrailSurroundsTheLeader) {
    fill_curves(1);
    Simulation_Context& s = ctx.sim_ctx;
    s.particles_data.part_trail_group = 8;
    s.particles_data.part_trail_type = Particles_Trail_Type::Sphere;
    s.particles_data.part_trail_sphere_radius = 0.5f;
    s.particles_data.part_trail_sphere_stretch = 1;
    s.gpu_particles_emitters_data = {GPU_Particle_Emitter{}};
    std::vector<GPU_particle> group(8, alive_at({0, 0, 1.6f}));
    put(group);
    do_GPU_particles_physics(ctx);
    const GPU_particle leader = slot(0);
    for (int i = 1; i < 8; ++i) {
        const GPU_particle m = slot(i);
        float d = std::hypot(m.position[0] - leader.position[0], m.position[1] - leader.position[1],
                             m.position[2] - leader.position[2]);
        EXPECT_NEAR(d, 0.5f, 1e-4f) << i;
        EXPECT_EQ(m.lifetime, leader.lifetime) << i;
        EXPECT_NE(m.position, slot(i == 1 ? 2 : 1).position) << i;
    }
}

}  // namespace
}  // namespace fumorant_simulator
