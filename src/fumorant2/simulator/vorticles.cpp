#include "fumorant2/simulator/vorticles.h"

#include <epoxy/gl.h>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "runtime/log.h"

namespace fumorant_simulator {

void init_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Init");
    bind_ssbo_raw(0, ctx.sim_ctx.ssbo_vorticles);
    runtime::log_info("Init vorticles");
    execute_compute(ctx, Program_Type::Vorticles_Init, {uint32_t(vorticles_pool_size), 1, 1}, false);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

void inject_vorticles(Context& ctx) {
    Profile_Block block("Sim: Vorticles Injection");
    const Simulation_Context& s = ctx.sim_ctx;
    const Texture_Swap_Chain& velocity = ctx.textures[size_t(Texture_Name::Velocity)];
    bind_ssbo_raw(0, s.ssbo_vorticles);
    texture_chain_bind_texture(velocity, 0, 0);
    texture_chain_bind_image(velocity, 0, 0);
    Program_Type p = Program_Type::Vorticles_Injection;
    set_uniform_i32(ctx, p, "u_vorticles_count", s.vorticles_count);
    set_uniform_f32(ctx, p, "u_vorticles_ramp", s.vorticles_ramp);
    execute_compute(ctx, p, velocity.size, true);
}

}  // namespace fumorant_simulator
