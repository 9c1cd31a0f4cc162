/*
 * Prepares and dispatches the injection compute pass, and when ctx.skip_idle_work is set it swaps
 * in a leaner program. injection_work reads the advection uniforms, force records and shape
 * records the way the pass indexes them, collecting force_kind, inject_feature and shape_kind
 * bits. If any index leaves its records, or emitterCount exceeds the emitter table, it claims
 * every part instead. injection_variant then picks the program row with the same first file and
 * first constant whose masks cover those bits with the fewest set bits. report_shape_depth keeps a
 * flag in ctx so each too-deep episode logs once.
 */
#include "fumorant2/simulator/injection.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/fluid_step.h"
#include "fumorant2/simulator/program_table.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// Every field of the advection simulation record goes to a uniform named with the "sim_" prefix,
// followed by the emitter table and its count.
void set_uniforms_advect(Context& ctx, Program_Type program) {
    set_uniform_fields(ctx, program, ctx.sim_ctx.advection_uniforms.sim, "sim_");
    set_uniforms_emitters(ctx, program);
}

// Force::type values compared below; every other type counts as shaped.
constexpr int32_t force_type_noise = 2;
constexpr int32_t force_type_vector_field = 3;

// Noise forces get exactly two bits, curl or triple plus animated or still, and never chaos. Other
// forces get vector_field or shaped, plus chaos when chaos_params[2] is nonzero. Example: a type 0
// force with chaos_params[2] = 0.5 gives 32 | 64 = 96.
int64_t force_kinds_of(const Force& f) {
    if (f.type == force_type_noise)
        return (f.curl_noise ? force_kind::curl_noise : force_kind::triple_noise) |
               (f.params[7] != 0.0f ? force_kind::animated_noise : force_kind::still_noise);
    const int64_t kind = f.type == force_type_vector_field ? force_kind::vector_field : force_kind::shaped;
    return kind | (f.chaos_params[2] != 0.0f ? force_kind::chaos : 0);
}

// Record types past Emit_Type as enums.glinc numbers them: burst leaves, then from 99 on
// modifiers (burst combiners among them), from 199 on blends.
int64_t shape_kinds_of(int32_t type) {
    using T = Emit_Type;
    auto is = [type](T t) { return type == int32_t(t); };
    // The named types are tested before the numeric ranges, so they never fall into a range.
    if (is(T::Particle_System) || is(T::Particle_System_Capsule) || is(T::Particle_System_Impact))
        return shape_kind::particles;
    if (is(T::RT_Voxelized_Mesh)) return shape_kind::mesh;
    if (is(T::Spiral)) return shape_kind::spiral;
    if (is(T::Noise)) return shape_kind::noise;
    if (type >= 20 && type <= 24) return shape_kind::burst;
    // Tested before the wider 99..198 range so combiners carry both bits. Example: 112 gives 16 |
    // 32 = 48, while 150 gives only 32.
    if (type >= 110 && type <= 114) return shape_kind::burst | shape_kind::modifier;
    if (type >= 99 && type < 199) return shape_kind::modifier;
    if (type >= 199 && type < 299) return shape_kind::blend;
    // Plain primitives and unknown types add no bit.
    return 0;
}

// Adds the shape records [start, start + count) to `work`; false when the range leaves the
// records, where only the full program reads what the GPU would.
bool add_shape_range(Injection_Work& work, const std::vector<Distance_Op>& shapes, int32_t start, int32_t count) {
    // An empty range is accepted whatever its start, so an unused slot with a stale start never
    // forces the full program.
    if (count == 0) return true;
    // The sum is taken in size_t so a large start plus count cannot overflow int32.
    if (count < 0 || start < 0 || size_t(start) + size_t(count) > shapes.size()) return false;
    for (int32_t i = start; i < start + count; ++i) work.shape_kinds |= shape_kinds_of(shapes[size_t(i)].type);
    return true;
}

// Adds the force records [start, start + count) and their masks to `work`, false as
// add_shape_range is.
bool add_force_range(Injection_Work& work, const std::vector<Force>& forces, const std::vector<Distance_Op>& shapes,
                     int32_t start, int32_t count) {
    if (count == 0) return true;
    if (count < 0 || start < 0 || size_t(start) + size_t(count) > forces.size()) return false;
    // The loop keeps going after a bad range so every force still adds its kinds.
    bool in_range = true;
    for (int32_t i = start; i < start + count; ++i) {
        const Force& f = forces[size_t(i)];
        work.force_kinds |= force_kinds_of(f);
        if (f.num_shapes > 0) {
            work.features |= inject_feature::force_masks;
            // add_shape_range is called before the && so it runs even once in_range is already
            // false.
            in_range = add_shape_range(work, shapes, f.start_shapes, f.num_shapes) && in_range;
        }
    }
    return in_range;
}

// True when every needed bit is held; needed = 0 is always covered. Example: held 0b0101 covers
// 0b0100 but not 0b0110.
bool covers(int64_t held, int64_t needed) {
    return (held & needed) == needed;
}

}  // namespace

Injection_Work injection_work(const Simulation_Context& sim) {
    const auto& adv = sim.advection_uniforms;
    const auto& s = adv.sim;
    Injection_Work work;
    // Each test is the negation of the one that leaves the block idle in the program.
    if (s.mask_intensity > 0.0f) work.features |= inject_feature::simulation_mask;
    // Either a speed or chaos above zero turns wind on.
    if (s.wind_speed + s.wind_chaos > 0.0f) work.features |= inject_feature::wind;
    if (s.shredding_intensity != 0.0f) work.features |= inject_feature::shredding;
    const auto& shapes = sim.uniforms_distance_ops;
    // The step's global forces come first, then each emitter's own forces and shapes.
    bool in_range = add_force_range(work, sim.uniforms_forces, shapes, s.start_forces, s.num_forces);
    // Clamped so indexing stays inside the table; an emitterCount beyond it is handled after the
    // loop.
    const int32_t emitters = std::min<int32_t>(adv.emitterCount, int32_t(adv.emitter.size()));
    for (int32_t e = 0; e < emitters; ++e) {
        const auto& emitter = adv.emitter[size_t(e)];
        if (emitter.divergence_rnd_intensity > 0.0f) work.features |= inject_feature::divergence_noise;
        // Short-circuit skips the emitter's shapes once its forces are out of range, which is
        // harmless because the result then becomes all.
        in_range = add_force_range(work, sim.uniforms_forces, shapes, emitter.start_forces, emitter.num_forces) &&
                   add_shape_range(work, shapes, emitter.start_shapes, emitter.num_shapes) && in_range;
    }
    // All bits are covered only by rows holding every part, so the full program is kept unless an
    // equally complete row has fewer bits.
    if (adv.emitterCount > int32_t(adv.emitter.size()) || !in_range)
        return {force_kind::all, inject_feature::all, shape_kind::all};
    return work;
}

Program_Type injection_variant(Program_Type full, const Injection_Work& work) {
    // `full`'s row is looked up by its enum value.
    const Program_Row& base = default_programs[size_t(full)];
    Program_Type best = full;
    // The cost of a row is its number of set bits across the three part masks.
    auto parts = [](const Program_Row& row) {
        return std::popcount(uint64_t(row.consts[1])) + std::popcount(uint64_t(row.consts[2])) +
               std::popcount(uint64_t(row.consts[3]));
    };
    int best_parts = parts(base);
    for (const Program_Row& row : default_programs) {
        if (row.first_file != base.first_file || row.consts[0] != base.consts[0]) continue;
        if (!covers(row.consts[1], work.force_kinds) || !covers(row.consts[2], work.features) ||
            !covers(row.consts[3], work.shape_kinds))
            continue;
        // Strictly fewer bits are needed to replace the current best, so ties keep `full`.
        // Example: `full` holds 19 bits, and a row with only curl_noise set covers work that uses
        // only curl noise, so it wins at 1.
        if (parts(row) < best_parts) best = row.type, best_parts = parts(row);
    }
    return best;
}

void set_uniforms_emitters(Context& ctx, Program_Type program) {
    const auto& adv = ctx.sim_ctx.advection_uniforms;
    // Every slot of the table is sent, not only the first emitterCount.
    for (size_t i = 0; i < adv.emitter.size(); ++i)
        set_uniform_fields(ctx, program, adv.emitter[i], fmt::format("emitter[{}].", i));
    set_uniform_i32(ctx, program, "emitterCount", adv.emitterCount);
}

void inject_pass(Context& ctx, Program_Type program, bool upscaled) {
    auto& sim = ctx.sim_ctx;
    // Shapes go to binding 0 and forces to binding 1, uploaded whichever program runs.
    upload_distance_ops(sim.ssbo_distance_fields, sim.uniforms_distance_ops, 0);
    upload_forces(sim.ssbo_forces, sim.uniforms_forces, 1);
    upload_particles(sim);
    // The variant is chosen before binding so that the uniforms below go to the program that
    // actually runs.
    if (ctx.skip_idle_work) program = injection_variant(program, injection_work(sim));
    bind_program(ctx, program);
    set_uniforms_advect(ctx, program);
    set_uniform_f32(ctx, program, "time_in_seconds", float(sim.simulation_time));
    // Mode 2 for the upscaled pass, 3 for the base pass.
    set_uniform_i32(ctx, program, "advectionMode", upscaled ? 2 : 3);
    std::array<float, 3> origin{};
    for (int i = 0; i < 3; ++i)
        origin[i] = sim.voxel_size != 0 ? sim.zero_position_in_units[i] / sim.voxel_size : 0;
    set_uniform_f32x3(ctx, program, "pressure_offset", origin);
    const N voxels = upscaled ? N::Advection_Upscaled : N::Advection;
    texture_bind_texture(ctx, N::Velocity, 0, 0);
    texture_bind_texture(ctx, voxels, 1, 0);
    texture_bind_texture(ctx, N::Vector_Field, 2, 0);
    texture_bind_texture(ctx, N::Particle_System, 3, 0);
    texture_bind_texture(ctx, N::Mask_Texture, 4, 0);
    // Four animation velocity textures go to units 5..8 and their masks to 9..12.
    for (uint32_t i = 0; i < 4; ++i) {
        texture_bind_texture(ctx, N(uint32_t(N::Animation_SDF_Velocity0) + i), 5 + i, 0);
        texture_bind_texture(ctx, N(uint32_t(N::Animation_Mask0) + i), 9 + i, 0);
    }
    if (upscaled) texture_bind_texture(ctx, N::Collision0, 13, 0);
    texture_bind_image(ctx, N::Velocity, 0, 0);
    texture_bind_image(ctx, voxels, 1, 0);
    texture_bind_image(ctx, N::Extra_Divergence, 2, 0);
    // The dispatch extent is the Velocity size, multiplied on each axis for the upscaled pass.
    // Example: 64³ at factor 2 becomes 128³.
    auto extent = ctx.textures[size_t(N::Velocity)].size;
    if (upscaled)
        for (auto& e : extent) e *= upscale_factor(sim.upscaling);
    execute_compute(ctx, program, extent, true);
}

void report_shape_depth(Context& ctx, bool injectable) {
    // Clearing the flag while shapes are within bounds lets the next too-deep episode log again.
    if (injectable) {
        ctx.shape_depth_reported = false;
        return;
    }
    if (ctx.shape_depth_reported) return;
    ctx.shape_depth_reported = true;
    runtime::log_error("Emitter shapes nested {} deep: at most 21 levels can be injected; injection, forces and "
                       "buoyancy are skipped",
                       ctx.sim_ctx.uniforms_distance_ops_max_depth);
}

}  // namespace fumorant_simulator
