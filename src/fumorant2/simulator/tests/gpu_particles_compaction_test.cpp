// One compaction cycle over a pool of two blocks.

#include "fumorant2/simulator/gpu_particles_compaction.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

// Builds only the init, copy and compaction programs. has_particles is set before
// create_gpu_particles, which sizes the pool that the test then expects to be two compaction
// blocks.
class GpuParticlesCompaction : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Copy_Part,
                                     Program_Type::Particles_Compact, Program_Type::Particles_Accumulate_Counter,
                                     Program_Type::Particles_Write_Compacted,
                                     Program_Type::Particles_Compacted_Copy}));
        ctx.sim_ctx.particles_data.has_particles = true;
        ASSERT_TRUE(create_gpu_particles(ctx));
    }
    void TearDown() override {
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    // Reads the whole pool back, one GPU_particle per slot.
    std::vector<GPU_particle> pool_slots() {
        std::vector<GPU_particle> slots(size_t(ctx.gpu_particles_ctx.pool_size));
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, 0, std::as_writable_bytes(std::span(slots))));
        return slots;
    }
    Context ctx;
};

TEST_F(GpuParticlesCompaction, ACyclePacksTheLiveGroupsInOrderPerWorkgroup) {
    constexpr int64_t g = 4;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    ASSERT_EQ(p.pool_size, 2 * p.compact_actual_block_size);
    std::vector<GPU_particle> slots = pool_slots();
    // Every third group lives; ids count the slots from 1.
    int64_t live_groups = 0;
    // Groups 0, 3, 6 and so on get lifetime 2. A slot's id is its index plus one, so id - 1
    // recovers where the particle started.
    for (int64_t group = 0; group * g < p.pool_size; ++group) {
        if (group % 3 != 0) continue;
        ++live_groups;
        for (int64_t k = 0; k < g; ++k) {
            GPU_particle& s = slots[size_t(group * g + k)];
            s.lifetime = 2;
            s.id = uint32_t(group * g + k + 1);
        }
    }
    glNamedBufferSubData(p.ssbo, 0, GLsizeiptr(slots.size() * sizeof(GPU_particle)), slots.data());

    // The test expects these two calls to finish one cycle over both blocks, leaving the block
    // cursor equal to the block count.
    do_particles_compaction(ctx, g);
    do_particles_compaction(ctx, g);
    EXPECT_EQ(p.compact_blocks_current, p.compact_blocks_cnt);
    EXPECT_EQ(packed_group_count(ctx), uint32_t(live_groups));

    std::vector<GPU_particle> packed = pool_slots();
    std::map<uint32_t, int64_t> position_of_id;
    // Compaction must leave the live slots as one unbroken prefix of live_groups * g slots, with
    // every slot behind it dead.
    for (int64_t i = 0; i < p.pool_size; ++i) {
        const GPU_particle& s = packed[size_t(i)];
        bool inside = i < live_groups * g;
        ASSERT_EQ(s.lifetime > 0, inside) << i;
        if (inside) position_of_id[s.id] = i;
    }
    ASSERT_EQ(int64_t(position_of_id.size()), live_groups * g);
    // The 1024 groups of one workgroup keep their order and their particles stay together.
    constexpr int64_t slots_per_workgroup = 1024 * g;
    // Walking ids upward: ids from the same 4096-slot workgroup span must keep their order, and
    // ids of one group of four (1 to 4, 5 to 8, ...) must land in consecutive slots. Order across
    // workgroups is not checked.
    for (auto it = position_of_id.begin(); std::next(it) != position_of_id.end(); ++it) {
        auto next = std::next(it);
        bool same_workgroup = (it->first - 1) / slots_per_workgroup == (next->first - 1) / slots_per_workgroup;
        if (same_workgroup) {
            EXPECT_LT(it->second, next->second) << it->first;
        }
        if ((it->first - 1) / g == (next->first - 1) / g) {
            EXPECT_EQ(next->second, it->second + 1);
        }
    }
}

}  // namespace
}  // namespace fumorant_simulator
