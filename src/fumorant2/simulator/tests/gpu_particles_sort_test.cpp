// The counting sort of the particles' camera-distance keys.

#include "fumorant2/simulator/gpu_particles_sort.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

class GpuParticlesSort : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Only the init and three radix programs are built. Particles are switched on in the
        // experimental rendering mode before create_gpu_particles makes the pool.
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Particles_Presort_Radix,
                                     Program_Type::Particles_Radix_Sum_Indices, Program_Type::Particles_Sort_Radix}));
        ctx.sim_ctx.particles_data.has_particles = true;
        ctx.sim_ctx.particles_data.main_rendering_mode = Main_Rendering_Mode::Particles_Experimental;
        ASSERT_TRUE(create_gpu_particles(ctx));
    }
    void TearDown() override {
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    // Writes one int32 key per slot into ssbo_limited, starting at slot 0; the tests use -1 for a
    // dead slot.
    void keys(const std::vector<int32_t>& k) {
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo_limited, 0, GLsizeiptr(k.size() * 4), k.data());
    }
    // Reads the first four words of the indirect draw buffer. The second word is the live count, 5
    // in the ordering test.
    std::array<uint32_t, 4> draw_record() {
        std::array<uint32_t, 4> r{};
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_indirect, 0, std::as_writable_bytes(std::span(r))));
        return r;
    }
    Context ctx;
};

TEST_F(GpuParticlesSort, AllDeadDrawsNothing) {
    keys(std::vector<int32_t>(size_t(ctx.gpu_particles_ctx.pool_size), -1));
    do_GPU_particles_sort(ctx);
    // With every slot dead, the record keeps its leading 4 and a zero count.
    EXPECT_EQ(draw_record(), (std::array<uint32_t, 4>{4, 0, 0, 0}));
}

TEST_F(GpuParticlesSort, LiveSlotsComeOutInKeyOrder) {
    // Slot 131071 is used, so the pool is expected to hold at least 131072 slots.
    std::vector<int32_t> k(size_t(ctx.gpu_particles_ctx.pool_size), -1);
    k[5] = 200;
    k[9] = 3;
    k[70000] = 3;
    k[131071] = 255;
    k[12] = 1;
    keys(k);
    do_GPU_particles_sort(ctx);
    EXPECT_EQ(draw_record()[1], 5u);
    std::array<uint32_t, 5> sorted{};
    // The sorted slot indices are read starting 256 words into ssbo_indices, in ascending key
    // order.
    ASSERT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_indices, 256 * 4, std::as_writable_bytes(std::span(sorted))));
    EXPECT_EQ(sorted[0], 12u);
    // Slots 9 and 70000 share key 3, so either order between them is accepted.
    EXPECT_TRUE((sorted[1] == 9u && sorted[2] == 70000u) || (sorted[1] == 70000u && sorted[2] == 9u));
    EXPECT_EQ(sorted[3], 5u);
    EXPECT_EQ(sorted[4], 131071u);
}

}  // namespace
}  // namespace fumorant_simulator
