/*
 * Declares the two per-frame records the simulator reads. Simulation_Context holds the step
 * decision, the grid, the shape and force lists, the uniform records of the passes and the GPU
 * handles; Shading_Context holds lighting and shading. Each member is value-initialised by its `=
 * {}`, so a fresh record holds zeros, false, null pointers and empty lists. Passes read the record
 * directly, as the shape passes do with render_size and the list vectors, and some code writes
 * into it for a while, such as the shadow-mode recolouring of the collider and emitter records.
 */
#pragma once
// The setup records held by the simulator context. The setup overwrites them in place
// every frame; the lists keep their storage across frames (cleared, then appended). The
// setup hash walks them through their field tables, so every field takes part unless its
// table tags it "no_hash".

#include <array>
#include <cstdint>
#include <vector>

#include "binser/names.h"
#include "fumorant2/simulator/gpu_records.h"
#include "fumorant2/simulator/model_arena.h"
#include "fumorant2/simulator/types_enums.h"
#include "fumorant2/simulator/types_structs.h"
#include "fumorant2/simulator/uniform_types.h"

namespace assetry {
// Only a pointer to it is held (assetry_ctx), so a forward declaration is enough; that pointer is
// tagged no_hash, so changing it alone does not change the setup hash.
struct Context;
}

namespace fumorant_simulator {

// Imported models and import-node assets; owned by the model system.
struct Model;
// Both are held only through pointers, in models and assets, so declarations are enough here;
// assets is tagged no_hash.
struct Asset;

// What the setup hands the simulation frame and the render passes, rewritten every frame.
// The step writes only `diffusion_state`, `vorticles_pool_size` and its own state.
struct Simulation_Context {
    // Contexts, render sizes and the camera matrices.
    assetry::Context* assetry_ctx = {};
    // Signed pixel extents; the shape passes clamp each to 0..65536 before use, so a negative or
    // huge value cannot wrap when converted to unsigned.
    std::array<int64_t, 2> render_size = {};
    std::array<int64_t, 2> output_size = {};
    float cam_aspect = {};
    float viewport_aspect = {};
    std::array<float, 16> model_mat = {};
    std::array<float, 16> pvm_mat = {};

    // What this frame does: the step decision of the setup.
    bool fast_upscaler = {};
    bool is_frozen = {};
    bool should_capture_loop = {};
    bool should_reset_loop = {};
    bool should_step_loop = {};
    bool should_blend_loop = {};
    bool should_hard_reset = {};
    bool should_soft_reset = {};
    bool should_step = {};
    bool should_display_first_interval = {};
    bool should_display_static_blend = {};
    bool vol_connect = {};
    bool part_connect = {};
    bool sim_connect = {};

    // Time, loop region and counters; loop_time_sim, invocation_time_sim and reset_at_loop
    // are not written by the setup.
    double loop_time_sim = {};
    double invocation_time_sim = {};
    std::array<int64_t, 2> loop_bounds = {};
    int64_t repeat_frames = {};
    int64_t steps = {};
    int64_t looped_progress_steps = {};
    int64_t looped_cycles_count = {};
    int64_t looped_absolute_steps = {};
    float looped_progress_fraction = {};
    int64_t frameID = {};
    int64_t frame_oddness = {};
    bool reset_at_loop = {};
    Simulation_Looping_Mode looping_mode = {};
    Blending_Mode blending_mode = {};
    Blending_Curve blending_curve = {};
    Upscaler_Setting upscaling = {};
    Advection_Mode velocity_advection_mode = {};
    Advection_Mode voxel_advection_mode = {};
    Advection_Accuracy advection_accuracy = {};
    bool voxel_limiting = {};
    bool velocity_limiting = {};
    // The shape programs get this as the float time_in_seconds; past 65536 s a float steps in
    // about 0.008 s, so finer differences are lost there.
    double simulation_time = {};
    double simulation_time_secondary = {};
    double simulation_time_first_interval = {};
    double simulation_time_second_interval = {};

    // The grid and the pressure projection. A world position p is at voxel
    // (p + zero_position_in_units) / voxel_size.
    float voxel_size = {};
    // Example of the mapping above: voxel_size 0.5 and zero_position_in_units 10 put p = -2 at
    // voxel (-2 + 10) / 0.5 = 16.
    std::array<int64_t, 3> num_voxels = {};
    std::array<float, 3> zero_position_in_units = {};
    std::array<float, 3> bounds_offset = {};
    std::array<float, 3> bounds_delta = {};
    float collision_fudge = {};
    float hourglass_filter_strength = {};
    int64_t projection_iterations = {};
    int64_t multigrid_iterations = {};
    int64_t solve_iterations = {};
    int64_t sor_iterations = {};
    int64_t correction_iterations = {};
    float smooth_omega = {};
    float solve_omega = {};
    float sor_omega = {};
    bool reuse_pressure_solution = {};
    bool prevent_velocity_leakage = {};
    // Tagged no_hash, so editing the recipe alone does not change the setup hash.
    std::vector<std::vector<Multigrid_Node>> projection_recipe = {};

    // Render switches, closed grid faces and vorticity.
    bool vp_checkerboard_rendering = {};
    bool vp_disable_checkerboard_part = {};
    bool raymarch_accelerator = {};
    bool raymarch_accelerator_mip = {};
    bool raymarch_accelerator_fullres = {};
    float bloom_intensity = {};
    bool blocking_floor = {};
    bool blocking_ceiling = {};
    bool blocking_minus_x = {};
    bool blocking_plus_x = {};
    bool blocking_minus_y = {};
    bool blocking_plus_y = {};
    float vorticity_ramp = {};
    float large_vorticity = {};
    float vorticity = {};
    float vorticity_velocity = {};
    float vorticity_temperature = {};
    float vorticity_smoke = {};
    float vorticity_constant = {};
    std::array<float, 2> vorticity_smoke_range = {};
    std::array<float, 2> vorticity_temperature_range = {};

    // Vorticles; spawn-shape parameters in voxel units.
    bool vorticles_active = {};
    int32_t vorticles_count = {};
    int32_t vorticles_seed = {};
    float vorticles_min_size = {};
    float vorticles_max_size = {};
    float vorticles_ramp = {};
    float vorticles_min_velocity = {};
    float vorticles_max_velocity = {};
    float vorticles_min_push_velocity = {};
    float vorticles_max_push_velocity = {};
    float vorticles_min_life = {};
    float vorticles_max_life = {};
    float vorticles_advection = {};
    float vorticles_damping = {};
    int32_t vorticles_spawn_position_type = {};
    int32_t vorticles_spawn_rotation_type = {};
    float vorticles_param0 = {};
    float vorticles_param1 = {};
    float vorticles_param2 = {};
    float vorticles_param3 = {};
    float vorticles_param4 = {};
    float vorticles_param5 = {};
    float vorticles_param6 = {};
    float vorticles_param7 = {};
    std::array<float, 3> vorticles_orientation_const = {};
    int32_t vorticles_spawn_rotation_axis = {};
    bool vorticles_invert_rotation_axis = {};
    bool vorticles_randomize_rotation_axis = {};
    std::array<float, 3> vorticles_randomize_position = {};
    float vorticles_randomize_orientation = {};
    int32_t vorticles_size_spreading = {};
    std::array<float, 3> vorticles_position = {};
    std::array<float, 4> vorticles_rotation = {};
    bool vorticles_surface = {};

    // Simulation settings and the density display.
    float timestep = {};
    Simulation_Mode simulation_mode = {};
    bool unlit_mode = {};
    float fuel_density_scale = {};
    float fuel_density_min = {};
    float smoke_density_scale = {};
    float smoke_density_min = {};
    float smoke_density_clamp = {};
    float flames_density_scale = {};
    float flames_density_min = {};
    std::array<float, 4> color_thin_smoke = {};
    std::array<float, 4> color_dense_smoke = {};
    int32_t smoke_coloring_source = {};
    float smoke_remap_offset = {};
    float smoke_remap_scale = {};
    float smoke_remap_ramp = {};
    float smoke_remap_offset_temp = {};
    float smoke_remap_scale_temp = {};
    bool smoke_remap_by_temp = {};
    float smoke_R_ramp = {};
    float smoke_G_ramp = {};
    float smoke_B_ramp = {};
    bool element_fuel_level = {};
    bool element_smoke_level = {};

    // The camera; cam_pos in voxels from the grid centre.
    float cam_fov = {};
    std::array<float, 3> cam_f = {};
    std::array<float, 3> cam_r = {};
    std::array<float, 3> cam_u = {};
    std::array<float, 3> cam_pos = {};
    bool use_orthographic = {};
    float orthographic_width = {};

    // Lists for the GPU, positions in voxel coordinates, and the shape stack depths.
    std::vector<Force> uniforms_forces = {};
    // The node of each record of uniforms_forces, for the vector grid of a force node.
    std::vector<uint64_t> uniforms_forces_node_ids = {};
    std::vector<Force> uniforms_particles_forces = {};
    // upload_shape_lists writes this list to storage binding 0, the collider list below to 1 and
    // uniforms_particles to 2.
    std::vector<Distance_Op> uniforms_distance_ops = {};
    std::vector<Distance_Op> uniforms_distance_ops_colliders = {};
    std::vector<Distance_Op> uniforms_distance_ops_particles = {};
    std::vector<Distance_Op> uniforms_distance_ops_masks = {};
    std::vector<Particle_GPU> uniforms_particles = {};
    std::vector<GPU_Particle_Emitter> gpu_particles_emitters_data = {};
    // shape_stack_depth takes the larger of this and the collider depth. Above 21 no shape program
    // exists, so shape_program returns nothing and the pre-pass skips its dispatch; depth 6, for
    // example, selects the 8-entry variant.
    int64_t uniforms_distance_ops_max_depth = {};
    int64_t uniforms_distance_ops_colliders_max_depth = {};
    int64_t uniforms_distance_ops_particles_max_depth = {};
    int64_t uniforms_distance_ops_masks_max_depth = {};
    // shape_stack_depth does not read this field; it uses the two max depths above.
    int64_t sdf_stack_depth = {};

    // The vector-grid display, written by the display itself.
    bool vector_grid_do = {};
    uint64_t vector_grid_hash = {};
    float vector_grid_density = {};
    int64_t vector_grid_mode = {};
    float vector_grid_offset = {};
    int64_t vector_grid_axis = {};
    int64_t vector_grid_type = {};
    int64_t vector_grid_id = {};
    std::array<int32_t, 3> vector_grid_size = {};
    int64_t vector_grid_max_index = {};
    // Where the Render chain stands this frame, not what the scene is: a frame that renders
    // moves the chain one place more than one that does not, so hashing it would make every
    // rendered frame look like a change and a static scene would never stop rendering.
    uint32_t vector_grid_render_handle = {};
    int32_t curve_fade_id = {};

    // Uniform records of the passes.
    Uniforms_Masking masking_uniforms = {};
    // During a shadow-mode shape pass, Shadow_Mode_Shapes makes each collider white and
    // non-emissive, then assigns a saved copy of this whole record back.
    Uniforms_Colliders collision_uniforms = {};
    Uniforms_Gradients uniforms_gradients = {};
    Uniforms_Postprocess uniforms_postprocess = {};
    Uniforms_Postprocess_Secondary uniforms_postprocess_secondary = {};
    Uniforms_Raymarch uniforms_raymarch = {};
    // During a shadow-mode pass only the emitter member is saved and restored, with each emitter
    // made white and non-emissive; the rest of this record is left alone.
    Uniforms_Advect advection_uniforms = {};
    Uniforms_Advect_Limited advection_uniforms_limited = {};

    // Scattering contributions of the Shading node.
    float flames_contribution_to_scattering = {};
    float direct_contribution_to_scattering = {};
    float particles_contribution_to_scattering = {};

    // Storage buffers and model storage, owned by the resource code.
    uint32_t ssbo_stats = {};
    uint32_t ssbo_bounds_reduction = {};
    uint32_t ssbo_debug = {};
    // While this is 0, upload_particles does nothing; the buffer keeps a fixed size, unlike the
    // list buffers that upload_list_bytes grows.
    uint32_t ssbo_particles = {};
    uint32_t ssbo_particles_feedback = {};
    // Written at binding 0 by upload_shape_lists; the collider buffer on the next line is written
    // at 1.
    uint32_t ssbo_distance_fields = {};
    uint32_t ssbo_distance_fields_collider = {};
    uint32_t ssbo_distance_fields_particles = {};
    uint32_t ssbo_distance_fields_masks = {};
    // upload_forces creates this when it is 0, with room for 32 forces, grows it when a frame's
    // list is longer, and writes it at binding 3.
    uint32_t ssbo_forces = {};
    uint32_t ssbo_voxelization_vertices = {};
    uint32_t ssbo_vorticles = {};
    Arena model_arena = {};
    int64_t ssbo_model_size = {};
    uint32_t ssbo_model = {};
    int64_t ssbo_transformed_vertices_size = {};
    uint32_t ssbo_transformed_vertices = {};
    uint32_t ssbo_soit_volume = {};
    uint32_t ssbo_vector_grid = {};
    int64_t ssbo_vector_grid_size = {};
    uint32_t limited_triangles_count = {};

    // Quality, particles, models, capture and the state kept by the step.
    int32_t lighting_quality_multiplier = {};
    int64_t viewport_lighting_quality = {};
    int64_t export_lighting_quality = {};
    SDF_Aa_Mode viewport_SDF_aa = {};
    SDF_Aa_Mode export_SDF_aa = {};
    SOIT_Quality viewport_SOIT_quality = {};
    SOIT_Quality export_SOIT_quality = {};
    Volume_Post_Process_Type volume_post_process = {};
    Particles_Data particles_data = {};
    float part_velocity_damping = {};
    std::array<float, 4> particles_modulation_color = {};
    std::vector<Particles_Emitter_Data> particles_emitters_data = {};
    std::vector<Particles_Emitter_Data> particles_emitters_sim_data = {};
    std::vector<double> particles_emitters_remaining = {};
    // Four slots, each null until set.
    std::array<Model*, 4> models = {};
    std::vector<Asset*> assets = {};
    Capture_Data capture_data = {};
    Debug_Data debug_data = {};
    Scene_Data scene_data = {};
    Backplate backplate = {};
    Vector_Field_Data vf_data = {};
    Diffusion_State diffusion_state = {};
    int64_t vorticles_pool_size = {};
};
// Names the fields the table walks, in declaration order; a member added to the struct but left
// off this list is not walked by the hash.
FUMO_RECORD_FIELDS(
    Simulation_Context, assetry_ctx, render_size, output_size, cam_aspect, viewport_aspect, model_mat,
    pvm_mat, fast_upscaler, is_frozen, should_capture_loop, should_reset_loop, should_step_loop,
    should_blend_loop, should_hard_reset, should_soft_reset, should_step, should_display_first_interval,
    should_display_static_blend, vol_connect, part_connect, sim_connect, loop_time_sim, invocation_time_sim,
    loop_bounds, repeat_frames, steps, looped_progress_steps, looped_cycles_count, looped_absolute_steps,
    looped_progress_fraction, frameID, frame_oddness, reset_at_loop, looping_mode, blending_mode,
    blending_curve, upscaling, velocity_advection_mode, voxel_advection_mode, advection_accuracy,
    voxel_limiting, velocity_limiting, simulation_time, simulation_time_secondary,
    simulation_time_first_interval, simulation_time_second_interval, voxel_size, num_voxels,
    zero_position_in_units, bounds_offset, bounds_delta, collision_fudge, hourglass_filter_strength,
    projection_iterations, multigrid_iterations, solve_iterations, sor_iterations, correction_iterations,
    smooth_omega, solve_omega, sor_omega, reuse_pressure_solution, prevent_velocity_leakage,
    projection_recipe, vp_checkerboard_rendering, vp_disable_checkerboard_part, raymarch_accelerator,
    raymarch_accelerator_mip, raymarch_accelerator_fullres, bloom_intensity, blocking_floor, blocking_ceiling,
    blocking_minus_x, blocking_plus_x, blocking_minus_y, blocking_plus_y, vorticity_ramp, large_vorticity,
    vorticity, vorticity_velocity, vorticity_temperature, vorticity_smoke, vorticity_constant,
    vorticity_smoke_range, vorticity_temperature_range, vorticles_active, vorticles_count, vorticles_seed,
    vorticles_min_size, vorticles_max_size, vorticles_ramp, vorticles_min_velocity, vorticles_max_velocity,
    vorticles_min_push_velocity, vorticles_max_push_velocity, vorticles_min_life, vorticles_max_life,
    vorticles_advection, vorticles_damping, vorticles_spawn_position_type, vorticles_spawn_rotation_type,
    vorticles_param0, vorticles_param1, vorticles_param2, vorticles_param3, vorticles_param4,
    vorticles_param5, vorticles_param6, vorticles_param7, vorticles_orientation_const,
    vorticles_spawn_rotation_axis, vorticles_invert_rotation_axis, vorticles_randomize_rotation_axis,
    vorticles_randomize_position, vorticles_randomize_orientation, vorticles_size_spreading,
    vorticles_position, vorticles_rotation, vorticles_surface, timestep, simulation_mode, unlit_mode,
    fuel_density_scale, fuel_density_min, smoke_density_scale, smoke_density_min, smoke_density_clamp,
    flames_density_scale, flames_density_min, color_thin_smoke, color_dense_smoke, smoke_coloring_source,
    smoke_remap_offset, smoke_remap_scale, smoke_remap_ramp, smoke_remap_offset_temp, smoke_remap_scale_temp,
    smoke_remap_by_temp, smoke_R_ramp, smoke_G_ramp, smoke_B_ramp, element_fuel_level, element_smoke_level,
    cam_fov, cam_f, cam_r, cam_u, cam_pos, use_orthographic, orthographic_width, uniforms_forces,
    uniforms_forces_node_ids,
    uniforms_particles_forces, uniforms_distance_ops, uniforms_distance_ops_colliders,
    uniforms_distance_ops_particles, uniforms_distance_ops_masks, uniforms_particles,
    gpu_particles_emitters_data, uniforms_distance_ops_max_depth, uniforms_distance_ops_colliders_max_depth,
    uniforms_distance_ops_particles_max_depth, uniforms_distance_ops_masks_max_depth, sdf_stack_depth,
    vector_grid_do, vector_grid_hash, vector_grid_density, vector_grid_mode, vector_grid_offset,
    vector_grid_axis, vector_grid_type, vector_grid_id, vector_grid_size, vector_grid_max_index,
    vector_grid_render_handle, curve_fade_id, masking_uniforms, collision_uniforms, uniforms_gradients,
    uniforms_postprocess, uniforms_postprocess_secondary, uniforms_raymarch, advection_uniforms,
    advection_uniforms_limited, flames_contribution_to_scattering, direct_contribution_to_scattering,
    particles_contribution_to_scattering, ssbo_stats, ssbo_bounds_reduction, ssbo_debug, ssbo_particles,
    ssbo_particles_feedback, ssbo_distance_fields, ssbo_distance_fields_collider,
    ssbo_distance_fields_particles, ssbo_distance_fields_masks, ssbo_forces, ssbo_voxelization_vertices,
    ssbo_vorticles, model_arena, ssbo_model_size, ssbo_model, ssbo_transformed_vertices_size,
    ssbo_transformed_vertices, ssbo_soit_volume, ssbo_vector_grid, ssbo_vector_grid_size,
    limited_triangles_count, lighting_quality_multiplier, viewport_lighting_quality, export_lighting_quality,
    viewport_SDF_aa, export_SDF_aa, viewport_SOIT_quality, export_SOIT_quality, volume_post_process,
    particles_data, part_velocity_damping, particles_modulation_color, particles_emitters_data,
    particles_emitters_sim_data, particles_emitters_remaining, models, assets, capture_data, debug_data,
    scene_data, backplate, vf_data, diffusion_state, vorticles_pool_size)
FUMO_FIELD_TAG(Simulation_Context, "no_hash", assetry_ctx, projection_recipe, assets, vector_grid_render_handle)

// Lighting and shading of the scene.
struct Shading_Context {
    bool has_shading = {};
    std::array<float, 3> extinction_color = {};
    float max_shadow_density = {};
    float shadow_softness = {};
    float scattering_radius = {};
    float scattering_occlusion = {};
    float scattering_intensity = {};
    float scattering_intensity_shapes = {};
    float scattering_intensity_ground = {};
    float scattering_attenuation = {};
    std::array<float, 3> scattering_tinting = {};
    float shadowing_intensity = {};
    float shadowing_scattering = {};
    float shapes_shadowing_intensity = {};
    float powder_intensity = {};
    float mopf_attenuation = {};
    float mopf_contribution = {};
    float mopf_phase_attenuation = {};
    float mopf_phase_excentricity = {};
    int64_t mopf_octaves = {};
    float masking_low_freq = {};
    float masking_med_freq = {};
    float masking_hi_freq = {};
    std::array<float, 3> color_fuel = {};
    // Same names and types as the smoke colours of Simulation_Context, but separate copies:
    // writing one record does not change the other.
    std::array<float, 4> color_dense_smoke = {};
    std::array<float, 4> color_thin_smoke = {};
    float blackbody_intensity = {};
    bool has_skybox = {};
    Skybox_Data skybox_data = {};
    bool has_ground = {};
    Ground_Data ground_data = {};
    // Any number of lights, none included.
    std::vector<Light_Data> lights_data = {};
};
// No field tag follows this list, so unlike Simulation_Context no member of this record is marked
// no_hash here.
FUMO_RECORD_FIELDS(Shading_Context, has_shading, extinction_color, max_shadow_density, shadow_softness,
                   scattering_radius, scattering_occlusion, scattering_intensity, scattering_intensity_shapes,
                   scattering_intensity_ground, scattering_attenuation, scattering_tinting,
                   shadowing_intensity, shadowing_scattering, shapes_shadowing_intensity, powder_intensity,
                   mopf_attenuation, mopf_contribution, mopf_phase_attenuation, mopf_phase_excentricity,
                   mopf_octaves, masking_low_freq, masking_med_freq, masking_hi_freq, color_fuel,
                   color_dense_smoke, color_thin_smoke, blackbody_intensity, has_skybox, skybox_data,
                   has_ground, ground_data, lights_data)

}  // namespace fumorant_simulator
