/*
 * Builds the bloom pyramid only while the context's bloom_intensity is above 0. Each level is
 * filled by the colour-select compute program, reading the source chain for level 0 and the
 * previous, already blurred level for every other level. Each level is then blurred in place,
 * horizontally and then vertically. The select program's "level" and "frame_oddness" uniforms are
 * set before its dispatches.
 */
#include "fumorant2/simulator/bloom.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

// Offset 0 holds the level; offset 1 is the scratch between the two blur directions.
void blur_level(Context& ctx, Texture_Name level, std::array<uint32_t, 3> extent) {
    texture_bind_texture(ctx, level, 0, 0);
    texture_bind_image(ctx, level, 0, 1);
    execute_compute(ctx, Program_Type::Bloom_H_Blur, extent, true);
    // The vertical pass reads the horizontal result from offset 1 and writes back to offset 0, so
    // the finished level is in offset 0, where the next level reads it.
    texture_bind_texture(ctx, level, 0, 1);
    texture_bind_image(ctx, level, 0, 0);
    execute_compute(ctx, Program_Type::Bloom_V_Blur, extent, true);
}

}  // namespace

void do_bloom(Context& ctx, Texture_Name source, int64_t offset) {
    const Simulation_Context& sim = ctx.sim_ctx;
    // Written as a negated comparison so that a NaN intensity also skips the whole pass.
    if (!(sim.bloom_intensity > 0)) return;
    Profile_Block block("Render: Bloom");
    const Program_Type select = Program_Type::Bloom_Select_Color;
    set_uniform_i32(ctx, select, "frame_oddness", int32_t(sim.frame_oddness));
    // Makes earlier shader writes to the source visible to the texture fetches of the first select
    // dispatch.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    for (int k = 0; k < bloom_levels; ++k) {
        const Texture_Name level = bloom_level(k);
        const auto size = size_of(ctx, level);
        const std::array<uint32_t, 3> extent = {size[0], size[1], 1};
        set_uniform_i32(ctx, select, "level", k);
        // Level 0 reads the caller's chain at `offset`; level k reads offset 0 of level k-1 after
        // that level's blur.
        if (k == 0)
            texture_bind_texture(ctx, source, 0, offset);
        else
            texture_bind_texture(ctx, bloom_level(k - 1), 0, 0);
        texture_bind_image(ctx, level, 0, 0);
        execute_compute(ctx, select, extent, true);
        blur_level(ctx, level, extent);
    }
}

}  // namespace fumorant_simulator
