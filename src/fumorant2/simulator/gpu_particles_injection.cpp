/*
 * Fills the per-voxel accumulation buffer from the particles and adds the fluid deposits into the
 * velocity and advected textures. Each entry point first has resize_accumulation_ssbo make the
 * buffer match the grid. clear_and_deposit then clears the buffer with one program and lets the
 * particles write into it with another. Only do_inject_particles goes on to run the inject
 * program, which reads the buffer over the velocity grid. The colour, shadow and fluid paths share
 * the one buffer, and each clears it before depositing.
 */
#include "fumorant2/simulator/gpu_particles_injection.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

// Makes the accumulation writes visible to later storage reads, and also to texture fetches,
// buffer updates and query-buffer reads.
constexpr GLbitfield injection_barriers = GL_SHADER_STORAGE_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT |
                                          GL_BUFFER_UPDATE_BARRIER_BIT | GL_QUERY_BUFFER_BARRIER_BIT;

bool any_emitter_injects(const Simulation_Context& s) {
    for (const Particles_Emitter_Data& e : s.particles_emitters_data)
        if (e.part_injection) return true;
    return false;
}

// Only Lit emitters count; an occluding emitter of any other type does not start the shadow pass.
bool any_emitter_occludes(const Simulation_Context& s) {
    for (const Particles_Emitter_Data& e : s.particles_emitters_data)
        if (e.part_inject_occlusion && e.part_type == Particle_Type::Lit) return true;
    return false;
}

// This 32-bit count sizes the clear dispatch and the programs' voxel_count. The buffer's byte size
// is computed separately, in 64 bits.
uint32_t voxel_count(const Simulation_Context& s) {
    return uint32_t(s.num_voxels[0] * s.num_voxels[1] * s.num_voxels[2]);
}

// Clears one block of the accumulation buffer, then lets every live particle write its
// voxels with `update`, visiting only the groups that can be live where that is known.
void clear_and_deposit(Context& ctx, Program_Type clear, Program_Type update) {
    Simulation_Context& s = ctx.sim_ctx;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    uint32_t voxels = voxel_count(s);
    // Binding 0 holds the pool, 1 the accumulation buffer and 2 the emitter records, which are
    // refreshed from the current emitter data before either program runs.
    bind_ssbo_raw(0, p.ssbo);
    bind_ssbo_raw(1, p.ssbo_accumulation);
    update_ssbo_offset(p.ssbo_emitter, std::span<const GPU_Particle_Emitter>(s.gpu_particles_emitters_data), 2);
    set_uniform_u32(ctx, clear, "voxel_count", voxels);
    // Earlier storage writes must land before the clear overwrites the buffer.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, clear, {voxels, 1, 1}, true);
    // The clear must be complete before any particle deposits, or deposits could be wiped.
    glMemoryBarrier(injection_barriers);
    set_uniform_i32x3(ctx, update, "voxel_size",
                      {int32_t(s.num_voxels[0]), int32_t(s.num_voxels[1]), int32_t(s.num_voxels[2])});
    set_particle_bounds_uniforms(ctx, update);
    set_uniform_i32(ctx, update, "simulation_mode", int32_t(s.simulation_mode));
    set_uniform_u32(ctx, update, "particles_count", uint32_t(p.pool_size));
    set_uniform_u32(ctx, update, "voxel_count", voxels);
    // A trail group below 1 counts as 1. The live-groups path needs a known record built for this
    // same group size. Otherwise every pool slot gets one invocation.
    if (live_groups_only(ctx, std::max<int64_t>(s.particles_data.part_trail_group, 1))) {
        dispatch_over_live_groups(ctx, update, Live_Dispatch::Per_Slot);
    } else {
        set_uniform_bool(ctx, update, "over_live_groups", false);
        execute_compute(ctx, update, {uint32_t(p.pool_size), 1, 1}, true);
    }
    glMemoryBarrier(injection_barriers);
}

}  // namespace

void do_inject_particles_color(Context& ctx) {
    // Colour injection is gated by no emitter setting, only by having particles and a buffer.
    if (!ctx.sim_ctx.particles_data.has_particles || !resize_accumulation_ssbo(ctx)) return;
    Profile_Block scope("Particles: Inject values color");
    clear_and_deposit(ctx, Program_Type::Particles_Injection_Init, Program_Type::Particles_Injection_Color_Update);
}

void do_inject_shadow_particles(Context& ctx) {
    const Simulation_Context& s = ctx.sim_ctx;
    // The occlusion check comes first, so no buffer is made when nothing occludes.
    if (!any_emitter_occludes(s) || !s.particles_data.has_particles || !resize_accumulation_ssbo(ctx)) return;
    Profile_Block scope("Particles: Inject shadows");
    clear_and_deposit(ctx, Program_Type::Particles_Shadow_Injection_Init,
                          Program_Type::Particles_Shadow_Injection_Update);
}

bool resize_accumulation_ssbo(Context& ctx) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    const Simulation_Context& s = ctx.sim_ctx;
    std::array<int32_t, 3> size = {int32_t(s.num_voxels[0]), int32_t(s.num_voxels[1]), int32_t(s.num_voxels[2])};
    // The grid is unchanged, so the buffer and its contents are kept.
    if (p.ssbo_accumulation != 0 && size == p.ssbo_accumulation_size) return true;
    if (p.ssbo_accumulation != 0) delete_ssbo(p.ssbo_accumulation);
    // Cleared before the create, so after a failed create the size no longer matches and the next
    // call tries again.
    p.ssbo_accumulation_size = {};
    uint64_t voxels = uint64_t(s.num_voxels[0]) * uint64_t(s.num_voxels[1]) * uint64_t(s.num_voxels[2]);
    // 12 bytes per voxel; a 128 by 128 by 128 grid gives 2,097,152 voxels and 25,165,824 bytes.
    std::optional<uint32_t> made = create_ssbo(voxels * 12);
    if (!made) return false;
    p.ssbo_accumulation = *made;
    p.ssbo_accumulation_size = size;
    return true;
}

bool accumulate_particle_injection(Context& ctx) {
    Simulation_Context& s = ctx.sim_ctx;
    // Checked before resizing, so no buffer is made when nothing injects.
    if (!any_emitter_injects(s) || !s.particles_data.has_particles) return false;
    if (!resize_accumulation_ssbo(ctx)) return false;
    // The substep update program reads curves on unit 0.
    bind_chain_if_made(ctx, Texture_Name::Curve_Array_Texture, 0);
    clear_and_deposit(ctx, Program_Type::Particles_Injection_Init, Program_Type::Particles_Injection_Update_Substeps);
    return true;
}

void do_inject_particles(Context& ctx) {
    Profile_Block scope("Particles: Inject values");
    if (!accumulate_particle_injection(ctx)) return;
    Simulation_Context& s = ctx.sim_ctx;
    const Texture_Swap_Chain& velocity = ctx.textures[size_t(Texture_Name::Velocity)];
    const Texture_Swap_Chain& advection = ctx.textures[size_t(Texture_Name::Advection)];
    const Texture_Swap_Chain& upscaled = ctx.textures[size_t(Texture_Name::Advection_Upscaled)];
    // Without velocity or advection textures the deposits stay in the buffer and are not applied.
    // The upscaled texture is optional and is bound only when made.
    if (velocity.current_handle == 0 || advection.current_handle == 0) return;
    constexpr Program_Type t = Program_Type::Particles_Injection_Inject;
    bind_program(ctx, t);
    int32_t upscaling = int32_t(s.upscaling);
    // Upscaling values 0 to 3 are sent as 1 to 4; 4 and above are sent as 0.
    set_uniform_i32(ctx, t, "upscale", upscaling < 4 ? upscaling + 1 : 0);
    set_uniform_i32(ctx, t, "simulation_mode", int32_t(s.simulation_mode));
    set_uniform_i32x3(ctx, t, "voxel_size",
                      {int32_t(s.num_voxels[0]), int32_t(s.num_voxels[1]), int32_t(s.num_voxels[2])});
    bind_ssbo_raw(1, ctx.gpu_particles_ctx.ssbo_accumulation);
    texture_chain_bind_image(velocity, 0, 0);
    texture_chain_bind_image(advection, 1, 0);
    if (upscaled.current_handle != 0) texture_chain_bind_image(upscaled, 2, 0);
    // One invocation per velocity texel, sized from the velocity texture rather than num_voxels.
    execute_compute(ctx, t, {velocity.size[0], velocity.size[1], velocity.size[2]}, true);
    glMemoryBarrier(injection_barriers | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
}

}  // namespace fumorant_simulator
