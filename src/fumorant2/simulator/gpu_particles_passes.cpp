/*
 * Helpers shared by the particle passes. They set uniforms for the simulation bounds and the
 * camera-distance range of the sort keys, and choose a program variant by shape nesting depth.
 * They also choose between a dispatch over the whole pool and an indirect dispatch over the live
 * groups the compaction recorded. run_over_pool binds the pool, the limited buffer and the emitter
 * records, then takes one of those two dispatch paths. The indirect path is used only when
 * live_groups_only finds a record that is known and built for the same trail group size.
 */
#include "fumorant2/simulator/gpu_particles_passes.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_chain.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

// The camera-distance range the sort keys quantise.
struct Camera_Distance_Range {
    std::array<float, 3> camera_position_fixed = {};
    float min_dist = 0;
    float inv_range_dist = 0;
};

// A 100-voxel cube with voxel size 0.1 gives extents of 10 and a radius of 5. A camera at voxel
// (30,40,0) gives k of (3,4,0) and d of 5, so min_dist is 0 and inv_range_dist is 0.1.
Camera_Distance_Range camera_distance_range(const Simulation_Context& s) {
    std::array<float, 3> extent{}, k{};
    float radius = 0;
    for (size_t a = 0; a < 3; ++a) {
        extent[a] = float(s.num_voxels[a]) * s.voxel_size;
        radius = std::max(radius, extent[a] / 2);
        k[a] = s.cam_pos[a] * s.voxel_size;
    }
    float d = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
    Camera_Distance_Range r;
    // Shifted by the same half extent and zero position as the bounds' centre, while d is measured
    // from the unshifted k.
    for (size_t a = 0; a < 3; ++a) r.camera_position_fixed[a] = k[a] + extent[a] / 2 - s.zero_position_in_units[a];
    // Clamped at zero when the camera is within the radius of the origin.
    r.min_dist = std::max(d - radius, 0.0f);
    r.inv_range_dist = 1.0f / ((radius + d) - r.min_dist);
    return r;
}

}  // namespace

void set_particle_bounds_uniforms(Context& ctx, Program_Type type) {
    const Simulation_Context& s = ctx.sim_ctx;
    std::array<float, 3> lo{}, hi{};
    for (int a = 0; a < 3; ++a) {
        float extent = float(s.num_voxels[size_t(a)]) * s.voxel_size;
        float centre = extent / 2 - s.zero_position_in_units[size_t(a)];
        // This reduces to lo = -zero and hi = extent - zero; an extent of 10 with zero at 2 gives
        // -2 to 8.
        lo[size_t(a)] = centre - extent / 2;
        hi[size_t(a)] = centre + extent / 2;
    }
    set_uniform_f32x3(ctx, type, "min_bounds", lo);
    set_uniform_f32x3(ctx, type, "max_bounds", hi);
    set_uniform_f32(ctx, type, "units_scale", s.voxel_size * 100.0f);
    set_uniform_f32x3(ctx, type, "center_pos", s.zero_position_in_units);
    set_uniform_f32(ctx, type, "to_voxel_scale", 1.0f / s.voxel_size);
    set_uniform_f32(ctx, type, "time_in_seconds", float(s.simulation_time));
}

void set_camera_distance_uniforms(Context& ctx, Program_Type type) {
    Camera_Distance_Range range = camera_distance_range(ctx.sim_ctx);
    set_uniform_f32x3(ctx, type, "camera_position_fixed", range.camera_position_fixed);
    set_uniform_f32(ctx, type, "min_dist", range.min_dist);
    set_uniform_f32(ctx, type, "inv_range_dist", range.inv_range_dist);
}

bool live_groups_only(const Context& ctx, int64_t group) {
    const GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // The record lists groups of the compaction's size, so any other group size must visit the
    // whole pool.
    return ctx.skip_idle_work && p.live_groups_known && p.compact_group_size == group;
}

void dispatch_from_live_record(Context& ctx, Program_Type type, Live_Dispatch arguments) {
    // Indexed by the Live_Dispatch value, so its enumerators must follow the order of these
    // offsets.
    constexpr GLintptr offsets[] = {offsetof(GPU_live_groups, group_dispatch), offsetof(GPU_live_groups, slot_dispatch),
                                    offsetof(GPU_live_groups, kept_words_dispatch)};
    bind_program(ctx, type);
    glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, ctx.gpu_particles_ctx.ssbo_live_groups);
    // The compaction's counter pass wrote the arguments.
    glMemoryBarrier(GL_COMMAND_BARRIER_BIT | GL_SHADER_STORAGE_BARRIER_BIT);
    glDispatchComputeIndirect(offsets[size_t(arguments)]);
    // As execute_compute's barrier: image stores visible to the next pass's fetches.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
}

// The shader reads the record on binding 8 to map each invocation to a live group or slot.
void dispatch_over_live_groups(Context& ctx, Program_Type type, Live_Dispatch arguments) {
    set_uniform_bool(ctx, type, "over_live_groups", true);
    bind_ssbo_raw(8, ctx.gpu_particles_ctx.ssbo_live_groups);
    dispatch_from_live_record(ctx, type, arguments);
}

void run_over_pool(Context& ctx, Program_Type type, int64_t group) {
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    bind_ssbo_raw(0, p.ssbo);
    bind_ssbo_raw(1, p.ssbo_limited);
    update_ssbo_offset(p.ssbo_emitter, std::span<const GPU_Particle_Emitter>(ctx.sim_ctx.gpu_particles_emitters_data),
                       2);
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    if (live_groups_only(ctx, group)) {
        dispatch_over_live_groups(ctx, type, Live_Dispatch::Per_Group);
    } else {
        set_uniform_bool(ctx, type, "over_live_groups", false);
        // One invocation per trail group, by integer division: 131072 slots in groups of 4 give
        // 32768 invocations.
        execute_compute(ctx, type, {uint32_t(p.pool_size / group), 1, 1}, true);
    }
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
}

std::optional<Program_Type> depth_variant(Program_Type variant_2, int64_t depth) {
    // Depth 3 selects variant_2 plus 1, depth 21 plus 3, and 22 none; depths of 2 or less, zero
    // included, select variant_2. The variants must be consecutive enumerators.
    int offset = depth <= 2 ? 0 : depth <= 4 ? 1 : depth <= 8 ? 2 : depth <= 21 ? 3 : -1;
    if (offset < 0) return std::nullopt;
    return Program_Type(int(variant_2) + offset);
}

std::optional<Program_Type> depth_variant_or_warn(Program_Type variant_2, int64_t depth, bool& warned,
                                                  std::string_view shapes, std::string_view consequence) {
    std::optional<Program_Type> type = depth_variant(variant_2, depth);
    if (!type && !warned) runtime::log_warn("The {} nest {} deep, more than 21: {}", shapes, depth, consequence);
    // Reset whenever a variant exists, so each new run of too-deep frames warns once.
    warned = !type;
    return type;
}

void bind_chain_if_made(Context& ctx, Texture_Name name, uint32_t unit) {
    const Texture_Swap_Chain& chain = ctx.textures[size_t(name)];
    // A missing chain leaves whatever was already bound on that unit.
    if (chain.current_handle != 0) texture_chain_bind_texture(chain, unit, 0);
}

// Spread is the half-width relative to the mean; 2 to 6 gives mean 4 and spread 0.5. A
// non-positive mean is replaced by floor, so -1 to 1 with floor 0.1 gives spread 10.
Mean_Spread mean_and_spread(float min, float max, float floor) {
    float mean = (min + max) / 2;
    if (mean <= 0) mean = floor;
    return {mean, ((max - min) / 2) / mean};
}

}  // namespace fumorant_simulator
