/*
 * Plain aggregate records for the parts of a scene setup: pressure-solve steps, the four light
 * kinds and their variant, sky, ground, particle display and emitters, backplate, capture settings
 * and a few small state and flag records. Each struct has only public fields with `= {}`
 * initialisers, which zero numbers, set bools false, empty strings and give enums the value 0.
 * Each struct is followed by a FUMO_RECORD_FIELDS call that names its fields in declaration order.
 * Records nest by value: Skybox_Data holds a Directional_Light_Data, and Particles_Emitter_Data
 * holds two Color_Gradient_Data.
 */
#pragma once
// The records nested in the setup records: lights, sky and ground, particle emitters,
// capture settings, the backplate and the pressure-solve recipe.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "binser/names.h"
#include "fumorant2/simulator/types_enums.h"

namespace fumorant_simulator {

// One visit of the pressure solve: relax `iterations` times on `level` (0 finest).
// A weight below 1 selects the damped Jacobi kernel, 1 or more Gauss-Seidel.
struct Multigrid_Node {
    // A default-constructed node has level 0, iterations 0 and weight 0, so by the rule above it
    // selects damped Jacobi and relaxes zero times until it is filled in.
    int64_t level = {};
    Projection_Iteration_Type type = {};
    int64_t iterations = {};
    // Worked cases of the kernel rule: 0.8 is below 1 and gives damped Jacobi, while 1.0 or 1.5
    // gives Gauss-Seidel. The boundary value 1 itself falls on the Gauss-Seidel side.
    double weight = {};
};
// The macro's list repeats the struct's fields in the same order. A field added to the struct but
// not to this list is not among the names the macro is given.
FUMO_RECORD_FIELDS(Multigrid_Node, level, type, iterations, weight)

struct Point_Light_Data {
    // Position and color are 3-float arrays zeroed by default, so an unset point light sits at the
    // origin with a black color and zero intensity.
    std::array<float, 3> position = {};
    float intensity = {};
    float bulb_size = {};
    std::array<float, 3> color = {};
};
FUMO_RECORD_FIELDS(Point_Light_Data, position, intensity, bulb_size, color)

struct Directional_Light_Data {
    // Direction is held as two angles rather than as a vector. inherit_sun is a float, not a bool,
    // so it can hold values between 0 and 1.
    float azimuth = {};
    float elevation = {};
    float intensity = {};
    std::array<float, 3> color = {};
    float inherit_sun = {};
};
FUMO_RECORD_FIELDS(Directional_Light_Data, azimuth, elevation, intensity, color, inherit_sun)

struct Ambient_Light_Data {
    // inherit_sky is a float rather than a bool, like inherit_sun on the directional light.
    float light_intensity = {};
    std::array<float, 3> color = {};
    float shadowing = {};
    std::array<float, 3> occlusion_color = {};
    float inherit_sky = {};
};
FUMO_RECORD_FIELDS(Ambient_Light_Data, light_intensity, color, shadowing, occlusion_color, inherit_sky)

struct Spot_Light_Data {
    // Combines the point light's position and bulb size with the directional light's azimuth and
    // elevation, plus three cone fields. As the fourth alternative of Light_Data it has variant
    // index 3 and so tag 4. A default-constructed Light_Data holds a Point_Light_Data: index 0,
    // tag 1.
    std::array<float, 3> position = {};
    float azimuth = {};
    float elevation = {};
    float cone_angle = {};
    float penumbra_ramp = {};
    float penumbra_angle = {};
    float intensity = {};
    float bulb_size = {};
    std::array<float, 3> color = {};
};
FUMO_RECORD_FIELDS(Spot_Light_Data, position, azimuth, elevation, cone_angle, penumbra_ramp, penumbra_angle,
                   intensity, bulb_size, color)

// Light tags count from 1 in this order: point, directional, ambient, spot.
using Light_Data =
    std::variant<Point_Light_Data, Directional_Light_Data, Ambient_Light_Data, Spot_Light_Data>;

// `sun_light_data` has intensity 0 without a sun.
struct Skybox_Data {
    // The defaults agree with the rule above: has_sun is false and sun_light_data is all zero,
    // including its intensity.
    bool has_sun = {};
    // The sun is held by value as a full Directional_Light_Data, so it carries its own inherit_sun
    // field.
    Directional_Light_Data sun_light_data = {};
    // Background colors come as a primary and secondary pair. Next come an intensity, two
    // atmosphere coefficients, an atmosphere color and a shade min/max. Nothing here keeps
    // shade_min at or below shade_max.
    Background_Style background_style = {};
    std::array<float, 3> background_color = {};
    std::array<float, 3> background_secondary_color = {};
    float background_intensity = {};
    float background_atm_MIE = {};
    float background_atm_RAYLEIGH = {};
    std::array<float, 3> background_atm_color = {};
    float background_shade_min = {};
    float background_shade_max = {};
};
FUMO_RECORD_FIELDS(Skybox_Data, has_sun, sun_light_data, background_style, background_color,
                   background_secondary_color, background_intensity, background_atm_MIE,
                   background_atm_RAYLEIGH, background_atm_color, background_shade_min, background_shade_max)

struct Ground_Data {
    // Seven 3-float colors and four thickness or smoothing floats describe the ground grid. All
    // default to zero, so an unset record has black colors and zero thickness.
    Ground_Style ground_style = {};
    float ground_distance = {};
    float ground_scale = {};
    float ground_lit_radius = {};
    float ground_shadow = {};
    std::array<float, 3> ground_grid_color = {};
    std::array<float, 3> ground_primary = {};
    std::array<float, 3> ground_secondary = {};
    std::array<float, 3> ground_major_grid = {};
    std::array<float, 3> ground_minor_grid = {};
    std::array<float, 3> ground_axis_x = {};
    std::array<float, 3> ground_axis_y = {};
    float ground_axis_thickness = {};
    float ground_major_thickness = {};
    float ground_minor_thickness = {};
    float ground_grid_smoothing = {};
};
FUMO_RECORD_FIELDS(Ground_Data, ground_style, ground_distance, ground_scale, ground_lit_radius, ground_shadow,
                   ground_grid_color, ground_primary, ground_secondary, ground_major_grid, ground_minor_grid,
                   ground_axis_x, ground_axis_y, ground_axis_thickness, ground_major_thickness,
                   ground_minor_thickness, ground_grid_smoothing)

struct Particles_Data {
    // Display-wide particle settings, apart from the per-emitter ones. part_trail_group and
    // part_trail_folding are int64 here but int32 in Particles_Emitter_Data, so assigning one to
    // the other narrows the value.
    Main_Rendering_Mode main_rendering_mode = {};
    bool has_particles = {};
    bool part_HQ_rendering = {};
    float part_display_scale = {};
    // part_simulation_connected is a float rather than a bool, so it can hold values between 0 and
    // 1.
    float part_simulation_connected = {};
    int64_t part_trail_group = {};
    int64_t part_trail_folding = {};
    float part_trail_color_attenuation = {};
    float part_trail_sphere_radius = {};
    float part_trail_sphere_stretch = {};
    float part_trail_inertia = {};
    float part_trail_inverted_ramp = {};
    Particles_Trail_Type part_trail_type = {};
};
FUMO_RECORD_FIELDS(Particles_Data, main_rendering_mode, has_particles, part_HQ_rendering, part_display_scale,
                   part_simulation_connected, part_trail_group, part_trail_folding,
                   part_trail_color_attenuation, part_trail_sphere_radius, part_trail_sphere_stretch,
                   part_trail_inertia, part_trail_inverted_ramp, part_trail_type)

// `last_filepath` names the image the backplate renderer last loaded; emptied while
// the backplate is inactive.
struct Backplate {
    // With active false by default, the rule above leaves last_filepath empty. filename and
    // last_filepath are separate strings, so setting filename does not by itself change
    // last_filepath.
    bool active = {};
    bool animated = {};
    // The three frame numbers are int64 and start at 0. Nothing in the record keeps current_frame
    // at or after first_frame.
    int64_t frame_rate = {};
    int64_t first_frame = {};
    int64_t current_frame = {};
    Blend_Mode blend_mode = {};
    std::string filename = {};
    std::string last_filepath = {};
};
FUMO_RECORD_FIELDS(Backplate, active, animated, frame_rate, first_frame, current_frame, blend_mode, filename,
                   last_filepath)

// Hashes of the vector field last uploaded.
struct Vector_Field_Data {
    // The two 64-bit hashes are held separately, so a change of vectors can be told apart from a
    // change of filename.
    uint64_t vectors_hash = {};
    uint64_t filename_hash = {};
};
FUMO_RECORD_FIELDS(Vector_Field_Data, vectors_hash, filename_hash)

// Cumulative diffusion variances, kept by the step.
struct Diffusion_State {
    // One float per diffused quantity, six in all, each starting at 0.0.
    float cumulative_smoke_variance = {};
    float cumulative_temperature_variance = {};
    float cumulative_fuel_variance = {};
    float cumulative_flames_variance = {};
    float cumulative_color_variance = {};
    float cumulative_viscosity_variance = {};
};
FUMO_RECORD_FIELDS(Diffusion_State, cumulative_smoke_variance, cumulative_temperature_variance,
                   cumulative_fuel_variance, cumulative_flames_variance, cumulative_color_variance,
                   cumulative_viscosity_variance)

struct Scene_Data {
    Rendering_Style rendering_style = {};
};
FUMO_RECORD_FIELDS(Scene_Data, rendering_style)

struct Debug_Data {
    // All three debug switches start false.
    bool show_vorticles = {};
    bool show_masking = {};
    bool in_debugger = {};
};
FUMO_RECORD_FIELDS(Debug_Data, show_vorticles, show_masking, in_debugger)

// The capture settings of the current render node.
struct Capture_Data {
    // Default-constructed, every bool here is false and every range is 0 to 0. This includes both
    // volume_rendered and particles_rendered.
    Capture_Type capture_type = {};
    Blend_Mode blend_mode = {};
    std::array<float, 3> preview_background_color = {};
    Emissive_Alpha_Mode emissive_alpha_mode = {};
    bool invert_render_alpha = {};
    bool invert_shapes_alpha = {};
    Shape_Rendering_Mode shapes_rendering = {};
    Shape_Masking_Mode shapes_masking = {};
    bool volume_occludes_particles = {};
    bool particles_occlude_volume = {};
    bool volume_rendered = {};
    bool particles_rendered = {};
    float outer_blur_radius = {};
    float inner_blur_radius = {};
    // Ranges are stored as separate min and max floats: temperature, smoke, flames, depth and
    // alpha. Nothing in the record keeps min at or below max.
    float temperature_range_min = {};
    float temperature_range_max = {};
    float smoke_range_min_pc = {};
    float smoke_range_max_pc = {};
    float flames_range_min_pc = {};
    float flames_range_max_pc = {};
    float normal_global_att_pc = {};
    float normal_density_boost = {};
    float normal_intensity = {};
    bool normal_normalize = {};
    // Three separate floats for the low, medium and high derivative settings, each starting at 0.
    float derivative_normal_low = {};
    float derivative_normal_med = {};
    float derivative_normal_high = {};
    float depth_min = {};
    float depth_max = {};
    bool shapes_cast_shadows = {};
    bool ground_receives_shadows = {};
    bool ground_receives_scattering = {};
    float alpha_range_min = {};
    float alpha_range_max = {};
    // The six-points settings pair the single six_points_global_att_pc with six per-direction
    // variants, suffixed up, dn, rg, lt, bk and fr. six_points_per_direction_params is the bool
    // declared beside them.
    bool six_points_per_direction_params = {};
    float six_points_global_att_pc = {};
    float six_points_global_att_pc_up = {};
    float six_points_global_att_pc_dn = {};
    float six_points_global_att_pc_rg = {};
    float six_points_global_att_pc_lt = {};
    float six_points_global_att_pc_bk = {};
    float six_points_global_att_pc_fr = {};
    bool six_points_world_space = {};
    bool six_points_black_background = {};
    float six_points_density_boost = {};
    bool six_points_flames_mask = {};
    // Exposure, gamma, blacks and whites are plain floats that default to 0 like the rest of the
    // record.
    float six_points_exposure = {};
    float six_points_gamma = {};
    float six_points_blacks = {};
    float six_points_whites = {};
};
FUMO_RECORD_FIELDS(Capture_Data, capture_type, blend_mode, preview_background_color, emissive_alpha_mode,
                   invert_render_alpha, invert_shapes_alpha, shapes_rendering, shapes_masking,
                   volume_occludes_particles, particles_occlude_volume, volume_rendered, particles_rendered,
                   outer_blur_radius, inner_blur_radius, temperature_range_min, temperature_range_max,
                   smoke_range_min_pc, smoke_range_max_pc, flames_range_min_pc, flames_range_max_pc,
                   normal_global_att_pc, normal_density_boost, normal_intensity, normal_normalize,
                   derivative_normal_low, derivative_normal_med, derivative_normal_high, depth_min, depth_max,
                   shapes_cast_shadows, ground_receives_shadows, ground_receives_scattering, alpha_range_min,
                   alpha_range_max, six_points_per_direction_params, six_points_global_att_pc,
                   six_points_global_att_pc_up, six_points_global_att_pc_dn, six_points_global_att_pc_rg,
                   six_points_global_att_pc_lt, six_points_global_att_pc_bk, six_points_global_att_pc_fr,
                   six_points_world_space, six_points_black_background, six_points_density_boost,
                   six_points_flames_mask, six_points_exposure, six_points_gamma, six_points_blacks,
                   six_points_whites)

// 256 RGBA samples at positions i / 255, RGB linearised.
struct Color_Gradient_Data {
    // Sample i holds the color at position i / 255: i = 0 is position 0, i = 255 is position 1,
    // and i = 128 is about 0.502. The array is 256 × 4 = 1024 floats, or 4096 bytes, zeroed by
    // default to RGBA (0, 0, 0, 0).
    std::array<std::array<float, 4>, 256> colors = {};
};
FUMO_RECORD_FIELDS(Color_Gradient_Data, colors)

// One particle emitter (and one of its linked shapes) as the GPU particle system
// consumes it. Node ranges become the _min/_max pairs. Units: `particles_occlusion` is the
// node's percentage (100 = full shadow), which the GPU records turn into a fraction.
struct Particles_Emitter_Data {
    // Each transform is kept for three moments: current, previous and penultimate. Each moment has
    // a 3-float position, a 3-float rotation and a 4-float rotation_q, which makes nine arrays.
    std::array<float, 3> position = {};
    std::array<float, 3> rotation = {};
    std::array<float, 3> previous_position = {};
    std::array<float, 3> previous_rotation = {};
    std::array<float, 3> penultimate_position = {};
    std::array<float, 3> penultimate_rotation = {};
    std::array<float, 4> rotation_q = {};
    std::array<float, 4> previous_rotation_q = {};
    std::array<float, 4> penultimate_rotation_q = {};
    // Each gradient has its own has_ flag. Both Color_Gradient_Data members are held by value
    // whether or not their flag is set, so the two alone take 8192 bytes of every emitter record.
    bool has_initial_color_gradient = {};
    bool has_color_over_life_gradient = {};
    Color_Gradient_Data initial_color_gradient_data = {};
    Color_Gradient_Data color_over_life_gradient_data = {};
    // Continuous emission, with part_emission_rate and part_emitter_active, and burst emission,
    // with part_emission_burst_size and part_emitter_burst, each have their own amount and flag.
    float part_emission_rate = {};
    bool part_emitter_active = {};
    float part_emission_burst_size = {};
    bool part_emitter_burst = {};
    Particle_Blend_Type part_blend_type = {};
    Particle_Type part_type = {};
    Particle_Emission_Type part_emission_type = {};
    int64_t part_polygons_model_index = {};
    int64_t part_polygons_emission_mask = {};
    Particle_Emission_Style part_emission_style = {};
    Particle_Emission_Condition part_emission_cond = {};
    float part_emission_density = {};
    int32_t part_style_entangled_count = {};
    int32_t part_style_clumped_count = {};
    float part_style_clumped_size = {};
    float part_emission_cluster_size = {};
    // Min/max pairs follow for size, mass, physics and lifetime. Like the later pairs for speed,
    // emit, injected temperature, bounciness, friction and filter, nothing here orders them, and
    // both ends start at 0.
    float particles_min_size = {};
    float particles_max_size = {};
    float particles_min_mass = {};
    float particles_max_mass = {};
    float particles_min_physics = {};
    float particles_max_physics = {};
    float particles_min_lifetime = {};
    float particles_max_lifetime = {};
    Particle_Initial_Color_Type particles_initial_color_type = {};
    Particle_Initial_Temperature_Type particles_initial_temperature_type = {};
    Particle_Color_Filter_Type particles_color_filter_type = {};
    // part_emission_velocity_ref is the only double in this record. Every other scalar is a float,
    // an int32 or an int64.
    double part_emission_velocity_ref = {};
    // Dimensions for box, sphere, ellipsoid, cylinder, tube, spiral and torus sit side by side
    // rather than in a union. Every set is kept and zeroed whatever part_emission_type selects.
    std::array<float, 3> part_emission_box_size = {};
    float part_emission_box_bevel = {};
    float part_emission_sphere_radius = {};
    std::array<float, 3> part_emission_ellipsoid_size = {};
    float part_emission_cylinder_height = {};
    float part_emission_cylinder_radius = {};
    float part_emission_tube_thickness = {};
    float part_emission_spiral_radius = {};
    float part_emission_torus_minor_radius = {};
    float part_emission_torus_major_radius = {};
    float part_emission_spiral_revolutions = {};
    float part_emission_spiral_height = {};
    float part_emission_spiral_pinching = {};
    bool part_emission_surface = {};
    float part_emission_jitter = {};
    int32_t part_trail_group = {};
    int32_t part_trail_folding = {};
    Particles_Initial_Velocity_Type part_initial_velocity_type = {};
    std::array<float, 3> part_cone_direction = {};
    std::array<float, 3> pos_force_offset = {};
    // The minimum and maximum speeds are 3-float arrays, so the range is given per component
    // rather than as one scalar.
    std::array<float, 3> part_min_speed = {};
    std::array<float, 3> part_max_speed = {};
    bool part_extreme_speed = {};
    bool part_cone_inherited = {};
    float part_cone_spread = {};
    float part_cone_filled = {};
    float part_cone_rounding = {};
    float part_emit_min = {};
    float part_emit_max = {};
    float part_speed_scale = {};
    float part_inject_smoke = {};
    float part_inject_flames = {};
    int32_t part_inject_temperature_ramp = {};
    float part_inject_temperature_min = {};
    float part_inject_temperature_max = {};
    float part_inject_fuel = {};
    float part_inject_velocity = {};
    float particles_velocity_transfer = {};
    float part_colliders_repulsion_distance = {};
    float part_colliders_repulsion_intensity = {};
    float particles_force_rnd_coherent = {};
    float particles_bounciness_min = {};
    float particles_bounciness_max = {};
    float particles_friction_min = {};
    float particles_friction_max = {};
    float particles_occlusion = {};  // percent
    bool particles_color_filter_flip = {};
    float particles_filter_min = {};
    float particles_filter_max = {};
    // The initial and modulation colors are 4-float arrays, unlike the 3-float colors of the
    // lights.
    std::array<float, 4> particles_initial_color = {};
    std::array<float, 4> particles_modulation_color = {};
    float part_display_scale = {};
    float particles_color_boost = {};
    float particles_alpha = {};
    float particles_alpha_att = {};
    float particles_color_att = {};
    // particles_size_curve and part_curve_fade are int32 values rather than gradient data like the
    // two Color_Gradient_Data members.
    int32_t particles_size_curve = {};
    float particles_time_rnd = {};
    float particles_cycle_duration = {};
    float particles_max_speed = {};
    float particles_noise_frequency = {};
    float particles_noise_speed = {};
    float particles_fading_rate = {};
    float part_smoke_fading_rate = {};
    float part_flames_fading_rate = {};
    float part_temperature_fading_rate = {};
    float part_fuel_fading_rate = {};
    float part_velocity_fading_rate = {};
    float part_bounce_randomization = {};
    float part_tightness = {};
    float part_gravity_intensity = {};
    float part_velocity_damping = {};
    float particles_fading_probability = {};
    float particles_velocity_scale = {};
    Particle_Render_Type particles_render_type = {};
    Particle_Blur_Type particles_blur_type = {};
    float particles_velocity_limit = {};
    float particles_sharpness = {};
    float particles_roundness = {};
    bool part_emission_frozen = {};
    bool part_injection = {};
    // Leaving the bounds and reaching the ground share the Particle_OOB_Type enum but are set
    // independently.
    Particle_OOB_Type part_bound_type = {};
    Particle_OOB_Type part_ground_type = {};
    bool part_render = {};
    bool part_inject_light = {};
    bool part_inject_occlusion = {};
    // Two float force thresholds and two bool triggers sit beside part_pause_until_unfreeze. All
    // start at 0 or false.
    float part_unfreeze_min_simulation_force = {};
    float part_unfreeze_min_particles_force = {};
    bool part_unfreeze_with_collision = {};
    bool part_unfreeze_with_mask = {};
    bool part_pause_until_unfreeze = {};
    int32_t part_curve_fade = {};
    // seed, flags, start_shape and num_shapes are plain int32 values. flags is not an enum, so no
    // bit of it is named in this record.
    int32_t seed = {};
    int32_t flags = {};
    int32_t start_shape = {};
    int32_t num_shapes = {};
};
// The list follows the struct's declaration order, field for field, including the two nested
// gradient records.
FUMO_RECORD_FIELDS(
    Particles_Emitter_Data, position, rotation, previous_position, previous_rotation, penultimate_position,
    penultimate_rotation, rotation_q, previous_rotation_q, penultimate_rotation_q, has_initial_color_gradient,
    has_color_over_life_gradient, initial_color_gradient_data, color_over_life_gradient_data,
    part_emission_rate, part_emitter_active, part_emission_burst_size, part_emitter_burst, part_blend_type,
    part_type, part_emission_type, part_polygons_model_index, part_polygons_emission_mask,
    part_emission_style, part_emission_cond, part_emission_density, part_style_entangled_count,
    part_style_clumped_count, part_style_clumped_size, part_emission_cluster_size, particles_min_size,
    particles_max_size, particles_min_mass, particles_max_mass, particles_min_physics, particles_max_physics,
    particles_min_lifetime, particles_max_lifetime, particles_initial_color_type,
    particles_initial_temperature_type, particles_color_filter_type, part_emission_velocity_ref,
    part_emission_box_size, part_emission_box_bevel, part_emission_sphere_radius,
    part_emission_ellipsoid_size, part_emission_cylinder_height, part_emission_cylinder_radius,
    part_emission_tube_thickness, part_emission_spiral_radius, part_emission_torus_minor_radius,
    part_emission_torus_major_radius, part_emission_spiral_revolutions, part_emission_spiral_height,
    part_emission_spiral_pinching, part_emission_surface, part_emission_jitter, part_trail_group,
    part_trail_folding, part_initial_velocity_type, part_cone_direction, pos_force_offset, part_min_speed,
    part_max_speed, part_extreme_speed, part_cone_inherited, part_cone_spread, part_cone_filled,
    part_cone_rounding, part_emit_min, part_emit_max, part_speed_scale, part_inject_smoke, part_inject_flames,
    part_inject_temperature_ramp, part_inject_temperature_min, part_inject_temperature_max, part_inject_fuel,
    part_inject_velocity, particles_velocity_transfer, part_colliders_repulsion_distance,
    part_colliders_repulsion_intensity, particles_force_rnd_coherent, particles_bounciness_min,
    particles_bounciness_max, particles_friction_min, particles_friction_max, particles_occlusion,
    particles_color_filter_flip, particles_filter_min, particles_filter_max, particles_initial_color,
    particles_modulation_color, part_display_scale, particles_color_boost, particles_alpha,
    particles_alpha_att, particles_color_att, particles_size_curve, particles_time_rnd,
    particles_cycle_duration, particles_max_speed, particles_noise_frequency, particles_noise_speed,
    particles_fading_rate, part_smoke_fading_rate, part_flames_fading_rate, part_temperature_fading_rate,
    part_fuel_fading_rate, part_velocity_fading_rate, part_bounce_randomization, part_tightness,
    part_gravity_intensity, part_velocity_damping, particles_fading_probability, particles_velocity_scale,
    particles_render_type, particles_blur_type, particles_velocity_limit, particles_sharpness,
    particles_roundness, part_emission_frozen, part_injection, part_bound_type, part_ground_type, part_render,
    part_inject_light, part_inject_occlusion, part_unfreeze_min_simulation_force,
    part_unfreeze_min_particles_force, part_unfreeze_with_collision, part_unfreeze_with_mask,
    part_pause_until_unfreeze, part_curve_fade, seed, flags, start_shape, num_shapes)

}  // namespace fumorant_simulator
