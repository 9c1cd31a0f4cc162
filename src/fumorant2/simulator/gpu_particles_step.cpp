#include "fumorant2/simulator/gpu_particles_step.h"

#include <algorithm>

#include "fumorant2/simulator/gpu_particles_compaction.h"
#include "fumorant2/simulator/gpu_particles_physics.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "fumorant2/simulator/gpu_particles_spawn.h"
#include "fumorant2/simulator/profile_block.h"

namespace fumorant_simulator {

void do_GPU_particles_step(Context& ctx) {
    if (!ctx.sim_ctx.particles_data.has_particles || ctx.gpu_particles_ctx.ssbo == 0) return;
    Profile_Block scope("Sim: Update particles step");
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    bool cycle_finished = p.compact_blocks_cnt <= p.compact_blocks_current;
    if (p.pool_size > p.compact_actual_block_size && cycle_finished)
        pick_up_packed_count(p, packed_group_count(ctx));
    // The new particles lie outside the record until the compaction has run, so a frame
    // drawn from the yield between visits the whole pool.
    bool filled_by_steps = p.live_groups_known;
    p.live_groups_known = false;
    do_GPU_particles_spawn(ctx);
    if (ctx.yield) ctx.yield();
    p.live_groups_known = filled_by_steps;
    do_particles_compaction(ctx, std::max<int64_t>(ctx.sim_ctx.particles_data.part_trail_group, 1));
    // Every live particle was spawned by a step since the reset, and the compaction has
    // recorded where they can be.
    p.live_groups_known = true;
    do_GPU_particles_physics(ctx);
}

}  // namespace fumorant_simulator
