/*
 * Runs the spawn stage of a particle step. Emitter records are rebuilt and uploaded, and gradient
 * rows go to the gradient array texture. The emission counts then set how many new particles each
 * emitter releases and how big the pool must be. Each emitter with a positive count gets one
 * compute dispatch, which sets its full uniform set, binds textures and buffers, and covers a run
 * of consecutive new slots. The runs start at compact_new_particles and follow one another in
 * emitter order. A failed distance-op upload ends the loop at that emitter.
 */
#include "fumorant2/simulator/gpu_particles_spawn.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_emission.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/gpu_particles_pool_rules.h"
#include "fumorant2/simulator/model_records.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/storage_buffers.h"

namespace fumorant_simulator {

namespace {

void upload_gradient_rows(Context& ctx) {
    Simulation_Context& s = ctx.sim_ctx;
    uint32_t& flags = s.uniforms_gradients.gradient_flags;
    // The flags are recomputed from the emitters before any upload, and the spawn dispatches pass
    // them on as the gradient_flags uniform.
    flags = particle_gradient_flags(flags, s.particles_emitters_data);
    const Texture_Swap_Chain& rows = ctx.textures[size_t(Texture_Name::Gradient_Array_Texture)];
    // A zero handle means the gradient texture does not exist yet; the rows are skipped, but the
    // flags above are still updated.
    if (rows.current_handle == 0) return;
    // Only the first gradient_emitters emitters get rows, and never more than there are emitters.
    for (int i = 0; i < gradient_emitters && size_t(i) < s.particles_emitters_data.size(); ++i) {
        const Particles_Emitter_Data& e = s.particles_emitters_data[size_t(i)];
        // Each gradient is one row 256 texels wide and one high, at the row index the emitter's
        // index maps to; the two gradient kinds use separate rows.
        if (e.has_initial_color_gradient)
            texture_chain_update_data(rows, uint32_t(initial_color_gradient_row(i)), 256, 1, 0,
                                      std::as_bytes(std::span(e.initial_color_gradient_data.colors)));
        if (e.has_color_over_life_gradient)
            texture_chain_update_data(rows, uint32_t(color_over_life_gradient_row(i)), 256, 1, 0,
                                      std::as_bytes(std::span(e.color_over_life_gradient_data.colors)));
    }
}

void set_emitter_uniforms(Context& ctx, Program_Type t, const Particles_Emitter_Data& e) {
    // These small lambdas capture ctx and t, so each line below names only the uniform and its
    // value.
    auto f = [&](std::string_view name, float v) { set_uniform_f32(ctx, t, name, v); };
    auto v3 = [&](std::string_view name, const std::array<float, 3>& v) { set_uniform_f32x3(ctx, t, name, v); };
    auto i = [&](std::string_view name, int32_t v) { set_uniform_i32(ctx, t, name, v); };
    auto b = [&](std::string_view name, bool v) { set_uniform_bool(ctx, t, name, v); };
    // Turns a min/max pair into the mean and spread uniforms, with the floor handed to
    // mean_and_spread. Lifetimes use one sixtieth as the floor; size, mass and physics use 0.0001.
    auto range = [&](std::string_view mean, std::string_view spread, float lo, float hi, float floor) {
        Mean_Spread m = mean_and_spread(lo, hi, floor);
        f(mean, m.mean);
        f(spread, m.spread);
    };
    v3("spawn_position", e.position);
    v3("spawn_previous_position", e.previous_position);
    v3("spawn_penultimate_position", e.penultimate_position);
    set_uniform_f32x4(ctx, t, "spawn_rotation", e.rotation_q);
    set_uniform_f32x4(ctx, t, "spawn_previous_rotation", e.previous_rotation_q);
    set_uniform_f32x4(ctx, t, "spawn_penultimate_rotation", e.penultimate_rotation_q);
    i("emission_type", int32_t(e.part_emission_type));
    i("emission_style", int32_t(e.part_emission_style));
    i("emission_cond", int32_t(e.part_emission_cond));
    b("emission_surface", e.part_emission_surface);
    f("emission_jitter", e.part_emission_jitter);
    v3("emission_box_size", e.part_emission_box_size);
    f("emission_box_bevel", e.part_emission_box_bevel);
    f("emission_sphere_radius", e.part_emission_sphere_radius);
    v3("emission_ellipsoid_size", e.part_emission_ellipsoid_size);
    f("emission_cylinder_radius", e.part_emission_cylinder_radius);
    f("emission_cylinder_height", e.part_emission_cylinder_height);
    f("emission_tube_thickness", e.part_emission_tube_thickness);
    f("emission_spiral_radius", e.part_emission_spiral_radius);
    f("emission_spiral_revolutions", e.part_emission_spiral_revolutions);
    f("emission_spiral_height", e.part_emission_spiral_height);
    f("emission_spiral_pinching", e.part_emission_spiral_pinching);
    f("emission_torus_minor_radius", e.part_emission_torus_minor_radius);
    f("emission_torus_major_radius", e.part_emission_torus_major_radius);
    f("reference_velocity", float(e.part_emission_velocity_ref));
    i("polygons_emission_mask", int32_t(e.part_polygons_emission_mask));
    i("entangled_count", e.part_style_entangled_count);
    i("clumped_count", e.part_style_clumped_count);
    // The clumped size is scaled by 0.01, as a percentage becomes a fraction: 50 becomes 0.5.
    f("clumped_size", e.part_style_clumped_size * 0.01f);
    i("part_initial_velocity_type", int32_t(e.part_initial_velocity_type));
    v3("part_cone_direction", e.part_cone_direction);
    b("part_cone_inherited", e.part_cone_inherited);
    v3("pos_force_offset", e.pos_force_offset);
    v3("part_min_speed", e.part_min_speed);
    v3("part_max_speed", e.part_max_speed);
    b("part_extreme_speed", e.part_extreme_speed);
    f("part_cone_spread", e.part_cone_spread);
    f("part_cone_filled", e.part_cone_filled);
    f("part_cone_rounding", e.part_cone_rounding);
    f("part_emit_min", e.part_emit_min);
    f("part_emit_max", e.part_emit_max);
    f("part_speed_scale", e.part_speed_scale);
    f("part_inject_smoke", e.part_inject_smoke);
    f("part_inject_flames", e.part_inject_flames);
    i("part_inject_temperature_ramp", e.part_inject_temperature_ramp);
    f("part_inject_temperature_min", e.part_inject_temperature_min);
    f("part_inject_temperature_max", e.part_inject_temperature_max);
    f("part_inject_fuel", e.part_inject_fuel);
    f("part_inject_velocity", e.part_inject_velocity);
    f("particles_velocity_transfer", e.particles_velocity_transfer);
    f("particles_force_rnd_coherent", e.particles_force_rnd_coherent);
    f("particles_bounciness_min", e.particles_bounciness_min);
    f("particles_bounciness_max", e.particles_bounciness_max);
    f("particles_friction_min", e.particles_friction_min);
    f("particles_friction_max", e.particles_friction_max);
    // The setup stores a percentage; the particles carry the fraction.
    f("particles_occlusion", e.particles_occlusion * 0.01f);
    set_uniform_f32x4(ctx, t, "particles_initial_color", e.particles_initial_color);
    i("particles_initial_color_type", int32_t(e.particles_initial_color_type));
    i("particles_initial_temperature_type", int32_t(e.particles_initial_temperature_type));
    f("particles_max_speed", e.particles_max_speed);
    f("particles_noise_speed", e.particles_noise_speed);
    // Alpha, time randomness and fading probability get the same percentage-to-fraction scaling as
    // occlusion.
    f("particles_alpha", e.particles_alpha * 0.01f);
    f("particles_time_rnd", e.particles_time_rnd * 0.01f);
    f("particles_fading_probability", e.particles_fading_probability * 0.01f);
    // Reciprocals are sent so the shader can multiply instead of divide. A duration or frequency
    // of 0 gives an infinite float here.
    f("particles_inv_cycle_duration", 1.0f / e.particles_cycle_duration);
    f("particles_inv_noise_frequency", 1.0f / e.particles_noise_frequency);
    range("particles_size", "particles_size_rnd", e.particles_min_size, e.particles_max_size, 0.0001f);
    range("particles_mass", "particles_mass_rnd", e.particles_min_mass, e.particles_max_mass, 0.0001f);
    range("particles_physics", "particles_physics_rnd", e.particles_min_physics, e.particles_max_physics, 0.0001f);
    range("particles_lifetime", "particles_lifetime_rnd", e.particles_min_lifetime, e.particles_max_lifetime,
          1.0f / 60.0f);
    i("start_shapes", e.start_shape);
    i("num_shapes", e.num_shapes);
    b("inject_components", e.part_injection);
    b("emit_frozen", e.part_emission_frozen);
    i("emitter_seed", e.seed);
}

// The triangles of the emitter's model. An emitter whose model slot is out of range or
// empty has no triangles, rather than the previous emitter's.
void set_polygon_source(Context& ctx, Program_Type t, const Particles_Emitter_Data& e) {
    const Simulation_Context& s = ctx.sim_ctx;
    const int64_t slot = e.part_polygons_model_index;
    const Model* model = slot >= 0 && slot < int64_t(s.models.size()) ? s.models[size_t(slot)] : nullptr;
    // The model's offset and count are in vertices; integer division by 3 turns them into
    // triangles, so an offset of 300 vertices becomes triangle 100. Without a model, both are 0.
    set_uniform_i32(ctx, t, "triangle_offset", model ? int32_t(model->transformed_vertices_offset / 3) : 0);
    set_uniform_i32(ctx, t, "triangle_count", model ? int32_t(model->vertices_transformed / 3) : 0);
    // The transformed vertices are bound at binding 3 only when there is a model; otherwise the
    // zero triangle count stands.
    if (model) bind_ssbo_raw(3, s.ssbo_transformed_vertices);
}

void bind_spawn_textures(Context& ctx) {
    constexpr Texture_Name textures[] = {
        Texture_Name::Velocity,         Texture_Name::Gradient_Array_Texture, Texture_Name::Curve_Array_Texture,
        Texture_Name::Animation_SDF_Velocity0, Texture_Name::Animation_SDF_Velocity1,
        Texture_Name::Animation_SDF_Velocity2, Texture_Name::Animation_SDF_Velocity3,
        Texture_Name::Animation_Mask0,  Texture_Name::Animation_Mask1,        Texture_Name::Animation_Mask2,
        Texture_Name::Animation_Mask3};
    // Texture units follow the array order: Velocity on unit 0, the gradient array on 1, the curve
    // array on 2, the SDF velocities on 3 to 6 and the masks on 7 to 10.
    for (uint32_t unit = 0; unit < std::size(textures); ++unit) bind_chain_if_made(ctx, textures[unit], unit);
}

// The trail groups a spawn dispatch runs over: those whose first slot is one of the
// `count` new slots from `start` and lies in the pool, or the whole pool's when the
// shortcut is off.
Group_Range spawn_groups(const Context& ctx, int64_t start, int64_t count, int64_t group) {
    int64_t pool = ctx.gpu_particles_ctx.pool_size;
    // With the shortcut off, the range covers groups 0 to pool/group, rounded down: a pool of 1000
    // with groups of 3 gives 333.
    if (!ctx.skip_idle_work) return {0, pool / group};
    // This is the number of groups whose first slot lies in the pool, rounded up: a pool of 100
    // with groups of 4 gives 25.
    int64_t in_pool = (pool + group - 1) / group;
    // This is the first group whose first slot is at or after start. With groups of 4 and start
    // 10, it is (10+3)/4 = 3, the group starting at slot 12; group 2 starts at 8, before the new
    // slots.
    int64_t first = std::min((start + group - 1) / group, in_pool);
    // The end is one past the group holding the last new slot. With start 10 and count 7, the last
    // slot is 16 and the end is 16/4+1 = 5, so groups 3 and 4 run. The clamp keeps the end between
    // first and the pool's group count.
    return {first, std::clamp((start + count - 1) / group + 1, first, in_pool)};
}

}  // namespace

void update_per_emitter_parameters(Context& ctx) {
    Simulation_Context& s = ctx.sim_ctx;
    if (!s.particles_data.has_particles) return;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // The records are rebuilt from scratch on every call, one per emitter in the same order.
    s.gpu_particles_emitters_data.clear();
    for (const Particles_Emitter_Data& e : s.particles_emitters_data)
        s.gpu_particles_emitters_data.push_back(gpu_particle_emitter_from(e));
    // The buffer only grows. emitter_cnt tracks its capacity in records and is raised only when
    // there are more emitters than it holds.
    if (int64_t(s.gpu_particles_emitters_data.size()) > p.emitter_cnt) {
        p.emitter_cnt = int64_t(s.gpu_particles_emitters_data.size());
        resize_ssbo(p.ssbo_emitter, uint64_t(p.emitter_cnt) * sizeof(GPU_Particle_Emitter));
    }
    // All current records are written from offset 0, so record i is emitter i.
    update_ssbo_offset(p.ssbo_emitter, std::span<const GPU_Particle_Emitter>(s.gpu_particles_emitters_data), 0);
}

void do_GPU_particles_spawn(Context& ctx) {
    Profile_Block scope("Particles: Spawn");
    Simulation_Context& s = ctx.sim_ctx;
    GPU_Particles_Context& p = ctx.gpu_particles_ctx;
    // Records and gradient rows are refreshed before the counts, so each dispatch below reads this
    // step's emitter state.
    update_per_emitter_parameters(ctx);
    upload_gradient_rows(ctx);
    Emission_Counts counts =
        emission_counts(s.particles_emitters_data, s.particles_emitters_remaining, p.burst_status);
    // The first new slot is read before account_emission is handed the pool context.
    int64_t first_new = p.compact_new_particles;
    int64_t pool = account_emission(p, counts.total);
    // A changed pool size resizes the buffers while keeping their data, before any dispatch writes
    // into the new slots.
    if (pool != p.pool_size) resize_ssbo_keep_data(ctx, pool);

    std::optional<Program_Type> type =
        depth_variant_or_warn(Program_Type::Particles_Spawn_2, s.uniforms_distance_ops_particles_max_depth,
                              p.spawn_depth_warned, "particle emitters' shapes", "no particles are spawned");
    // With no program variant for the shape-list depth, the stage ends without any dispatch; the
    // warning and its once-only flag are handled by depth_variant_or_warn.
    if (!type) return;
    // Trail groups have at least one slot, matching the grouping the compaction and sort use.
    int64_t group = std::max<int64_t>(s.particles_data.part_trail_group, 1);
    int64_t start = first_new;
    // Index i of the counts matches index i of particles_emitters_data and of the emitter records.
    for (size_t i = 0; i < counts.counts.size(); ++i) {
        int64_t count = counts.counts[i];
        // An emitter with nothing to emit gets no dispatch and does not move start.
        if (count <= 0) continue;
        Program_Type t = *type;
        bind_program(ctx, t);
        set_emitter_uniforms(ctx, t, s.particles_emitters_data[i]);
        set_uniform_u32(ctx, t, "gradient_flags", s.uniforms_gradients.gradient_flags);
        set_uniform_i32(ctx, t, "emitter_index", int32_t(i));
        set_uniform_i32(ctx, t, "emission_count", int32_t(count));
        set_uniform_i32(ctx, t, "new_particles_emission_start", int32_t(start));
        // The end is inclusive: start 40 and count 10 give slots 40 to 49.
        set_uniform_i32(ctx, t, "new_particles_emission_end", int32_t(start + count - 1));
        set_uniform_u32(ctx, t, "new_particles_infinite", uint32_t(p.compact_infinite_new_particle_counter));
        set_uniform_u32(ctx, t, "pool_size", uint32_t(p.pool_size));
        set_uniform_i32(ctx, t, "part_trail_group", int32_t(group));
        // The dispatch covers only the groups spawn_groups picks; first_group lets the shader turn
        // its invocation index back into a group of the pool.
        Group_Range groups = spawn_groups(ctx, start, count, group);
        set_uniform_i32(ctx, t, "first_group", int32_t(groups.first));
        set_particle_bounds_uniforms(ctx, t);
        bind_spawn_textures(ctx);
        set_polygon_source(ctx, t, s.particles_emitters_data[i]);
        bind_ssbo_raw(0, p.ssbo);
        // Emitters already dispatched keep their particles, and first_free_particle has moved only
        // for them.
        if (!upload_distance_ops(s.ssbo_distance_fields_particles, s.uniforms_distance_ops_particles, 1)) return;
        bind_ssbo_raw(2, s.ssbo_particles);
        bind_ssbo_raw(4, p.ssbo_atomic_particle_counter);
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        // One invocation per group, end minus first in all; a range where end equals first
        // dispatches zero.
        execute_compute(ctx, t, {uint32_t(groups.end - groups.first), 1, 1}, true);
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
        // first_free_particle wraps around the pool: with 1000 slots, 995 plus 10 gives 5. An
        // empty pool gives 0 instead of taking a modulus by zero.
        p.first_free_particle = p.pool_size > 0 ? (p.first_free_particle + count) % p.pool_size : 0;
        // The next emitter's run starts right after this one, so the runs do not overlap.
        start += count;
    }
}

}  // namespace fumorant_simulator
