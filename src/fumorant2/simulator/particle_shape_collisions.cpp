/*
 * Runs the particle-versus-collider pass. It picks the collision program for the colliders'
 * nesting depth, makes sure the particle and feedback buffers are large enough, and uploads the
 * collider uniforms, distance ops and particles. It then binds the field textures, dispatches over
 * the particle count and reads the feedback records back after a memory barrier. Any step that
 * cannot proceed returns nothing instead of a partial result.
 */
#include "fumorant2/simulator/particle_shape_collisions.h"

#include <epoxy/gl.h>

#include <string>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

namespace {

// Buffers are sized for at least 1024 records, so particle counts below that never trigger a
// resize.
constexpr uint64_t min_feedback_records = 1024;

// Grows a buffer to hold `bytes`; it never shrinks, so the sizes settle.
bool hold(uint32_t handle, uint64_t bytes) { return ssbo_size(handle) >= bytes || resize_ssbo(handle, bytes); }


}  // namespace

std::optional<std::vector<Particle_GPU_feedback>> run_particle_shape_collisions(Context& ctx) {
    Simulation_Context& s = ctx.sim_ctx;
    std::optional<Program_Type> type =
        depth_variant(Program_Type::Shapes_Particles_Collisions_2, s.uniforms_distance_ops_colliders_max_depth);
    // depth_variant gives nothing when the colliders nest deeper than the available program
    // variants.
    if (!type) return std::nullopt;
    uint64_t count = s.uniforms_particles.size();
    uint64_t records = std::max(count, min_feedback_records);
    if (!hold(s.ssbo_particles, records * sizeof(Particle_GPU)) ||
        !hold(s.ssbo_particles_feedback, records * sizeof(Particle_GPU_feedback)))
        return std::nullopt;
    Program_Type t = *type;
    bind_program(ctx, t);
    set_uniform_i32(ctx, t, "particles_count", int32_t(count));
    set_uniform_f32(ctx, t, "time_in_seconds", float(s.simulation_time));
    for (size_t k = 0; k < s.collision_uniforms.collider.size(); ++k)
        set_uniform_fields(ctx, t, s.collision_uniforms.collider[k], "collider[" + std::to_string(k) + "].");
    set_uniform_i32(ctx, t, "colliderCount", s.collision_uniforms.colliderCount);
    update_ssbo_offset(s.ssbo_distance_fields_collider, std::span<const Distance_Op>(s.uniforms_distance_ops_colliders), 0);
    update_ssbo_offset(s.ssbo_particles, std::span<const Particle_GPU>(s.uniforms_particles), 1);
    // At least one record's range is bound, so an empty particle list still binds a non-empty
    // range.
    bind_ssbo_range_raw(1, s.ssbo_particles, 0, std::max<uint64_t>(count, 1) * sizeof(Particle_GPU));
    bind_ssbo_range_raw(2, s.ssbo_particles_feedback, 0, std::max<uint64_t>(count, 1) * sizeof(Particle_GPU_feedback));
    constexpr Texture_Name textures[] = {
        Texture_Name::Velocity,         Texture_Name::Pressure,         Texture_Name::Animation_SDF_Velocity0,
        Texture_Name::Animation_SDF_Velocity1, Texture_Name::Animation_SDF_Velocity2,
        Texture_Name::Animation_SDF_Velocity3, Texture_Name::Animation_Mask0, Texture_Name::Animation_Mask1,
        Texture_Name::Animation_Mask2,  Texture_Name::Animation_Mask3};
    // Units 0 to 9 follow the array order. Chains that were never made are skipped and their units
    // are left as they were.
    for (uint32_t unit = 0; unit < std::size(textures); ++unit) bind_chain_if_made(ctx, textures[unit], unit);
    // Orders earlier shader writes to storage buffers before this pass reads them.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    execute_compute(ctx, t, {uint32_t(count), 1, 1}, true);
    // Makes the pass's storage writes visible to the buffer readback that follows.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<Particle_GPU_feedback> feedback(count);
    if (!get_ssbo_data(s.ssbo_particles_feedback, 0, std::as_writable_bytes(std::span(feedback)))) return std::nullopt;
    return feedback;
}

}  // namespace fumorant_simulator
