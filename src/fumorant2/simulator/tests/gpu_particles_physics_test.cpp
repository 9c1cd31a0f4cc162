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
    }
    void TearDown() override {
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
    Context ctx;
};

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

}  // namespace
}  // namespace fumorant_simulator
