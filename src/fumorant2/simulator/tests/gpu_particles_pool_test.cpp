// The particle pool's buffers on the GPU: reset, resizes that keep particles, the cap.

#include "fumorant2/simulator/gpu_particles_pool.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

// Fixture that builds only the init and copy programs, marks the scene as having particles and
// creates the pool at its default size.
class GpuParticlesPool : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Copy_Part}));
        ctx.sim_ctx.particles_data.has_particles = true;
        ASSERT_TRUE(create_gpu_particles(ctx));
    }
    void TearDown() override {
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }

    GPU_particle slot(int64_t i) {
        GPU_particle p;
        // Slot i starts at i x sizeof(GPU_particle) bytes, 96 per record by the sizes checked
        // below.
        EXPECT_TRUE(get_ssbo_data(pool().ssbo, uint64_t(i) * sizeof(GPU_particle),
                                  std::as_writable_bytes(std::span(&p, 1))));
        return p;
    }
    void put(int64_t i, float lifetime) {
        // Only the lifetime differs from a default record, so reading it back shows whether the
        // slot's contents were carried over.
        GPU_particle p;
        p.lifetime = lifetime;
        glNamedBufferSubData(pool().ssbo, GLintptr(i * int64_t(sizeof(GPU_particle))), sizeof p, &p);
    }
    GPU_Particles_Context& pool() { return ctx.gpu_particles_ctx; }

    Context ctx;
};

TEST_F(GpuParticlesPool, CreationLeavesEveryBufferAtItsSizeAndEverySlotDead) {
    EXPECT_EQ(pool().pool_size, 131072);
    // 25165824 is 131072 x 2 x 96: the particle buffer holds two records per pool slot, as the
    // 65536 check below also shows.
    EXPECT_EQ(ssbo_size(pool().ssbo), 25165824u);
    EXPECT_EQ(ssbo_size(pool().ssbo_emitter), 1408u);
    EXPECT_EQ(ssbo_size(pool().ssbo_counter), 12u);
    EXPECT_GE(pool().pool_cap, 1 << 20);
    // The first, an interior and the last slot are sampled, rather than every slot.
    for (int64_t i : {int64_t(0), int64_t(77), pool().pool_size - 1}) {
        GPU_particle p = slot(i);
        EXPECT_EQ(p.lifetime, -1.0f);
        EXPECT_EQ(p.current_lifetime, 1.0f);
        EXPECT_EQ(p.color_xy, 0x3C003C00u);  // half 1.0 twice
    }
}

TEST_F(GpuParticlesPool, ResizeKeepsWhatBothPoolsHold) {
    put(0, 5);
    put(131071, 6);
    // Growing to 262144 keeps both the first slot and the old last slot (131071).
    ASSERT_TRUE(resize_ssbo_keep_data(ctx, 262144));
    EXPECT_EQ(slot(0).lifetime, 5.0f);
    EXPECT_EQ(slot(131071).lifetime, 6.0f);
    put(262143, 7);
    // Shrinking to 65536 keeps slot 0; slot 262143 lies past the new end.
    ASSERT_TRUE(resize_ssbo_keep_data(ctx, 65536));
    EXPECT_EQ(pool().pool_size, 65536);
    EXPECT_EQ(ssbo_size(pool().ssbo), (65536u + 65536u) * 96u);
    EXPECT_EQ(ssbo_size(pool().ssbo_compact), 65536u * 4u);
    EXPECT_EQ(slot(0).lifetime, 5.0f);
    // After a resize the temporary buffer is left at 4 bytes.
    EXPECT_EQ(ssbo_size(pool().ssbo_tmp), 4u);
    // Reinitialising returns the pool to 131072 slots with every slot dead again, discarding the
    // kept data.
    init_GPU_particles_pool(ctx);
    EXPECT_EQ(pool().pool_size, 131072);
    EXPECT_EQ(slot(0).lifetime, -1.0f);
}

TEST_F(GpuParticlesPool, LoweredDeviceLimitCapsThePool) {
    // A 64 MiB device limit; 1 << 22 wanted particles at 192 bytes each would far exceed it, so
    // the cap must apply.
    constexpr int64_t limit = 64ll << 20;
    pool().pool_cap = pool_cap_for(limit);
    testsupport::Log_Capture log;
    int64_t wanted = account_emission(pool(), 1 << 22);
    ASSERT_TRUE(resize_ssbo_keep_data(ctx, wanted));
    // A second request for the same count gets the same capped answer.
    EXPECT_EQ(account_emission(pool(), 1 << 22), wanted);
    // Across both requests only one line is logged.
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_LE(int64_t(ssbo_size(pool().ssbo)), limit);
}

}  // namespace
}  // namespace fumorant_simulator
