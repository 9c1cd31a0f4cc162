/*
 * Declares the particles emitter node as a graph::Node whose fields hold its parameter values,
 * plus the function that builds its parameter table and the global node info with its initialiser.
 * The field list is repeated in FUMO_DERIVED_RECORD_FIELDS. The tab-list code reads the enum and
 * bool fields to decide which parameter rows each tab shows. init_particles_emitter_node_info must
 * run before particles_emitter_node_info is read, since it fills the label, pins, vtable and
 * parameter table there.
 */
#pragma once
// "Emitter: Particles": spawns GPU particles on or inside the shape linked to "Shape",
// masked by the shapes on "Mask Shapes", and injects smoke, temperature, fuel, flames and
// velocity into the fluid where they are.

#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/nodes/transform_parameters.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

struct Node_Particles_Emitter : graph::Node {
    // Expands to the transform block's fields. NODES_TRANSFORM_BLOCK_FIELD_NAMES in the field list
    // below must stay paired with it.
    NODES_TRANSFORM_BLOCK_FIELDS
    double part_emission_rate = 0;  // particles per second
    bool part_emitter_active = false;
    double part_emission_burst_size = 0;
    bool part_emitter_burst = false;  // a change from false to true releases a burst
    bool part_emitter_burst_reset = false;
    fumorant_simulator::Particle_Blend_Type part_blend_type{};
    fumorant_simulator::Particle_Type part_type{};
    // The emission-geometry block: nothing writes it; the emission shape is the node on "Shape".
    fumorant_simulator::Particle_Emission_Type part_emission_type{};
    fumorant_simulator::Particle_Emission_Style part_emission_style{};
    // These three are listed in the Emission tab only for their own style: the entangled count for
    // Entangled, and the clumped count and size for Clumped.
    graph::Integer part_style_entangled_count = 0;
    graph::Integer part_style_clumped_count = 0;
    double part_style_clumped_size = 0;
    double part_emission_density = 0;
    double part_emission_cluster_size = 0;
    fumorant_simulator::Particle_Emission_Condition part_emission_cond{};
    // Listed only for the Velocity_Higher_Than and Velocity_Lower_Than conditions.
    double part_emission_velocity_ref = 0;
    std::array<double, 3> part_emission_box_size{};
    double part_emission_sphere_radius = 0;
    std::array<double, 3> part_emission_ellipsoid_size{};
    double part_emission_cylinder_height = 0;
    double part_emission_cylinder_radius = 0;
    double part_emission_spiral_radius = 0;
    double part_emission_spiral_revolutions = 0;
    double part_emission_spiral_height = 0;
    double part_emission_spiral_pinching = 0;
    // Listed only when the Shape pin holds an enabled primitive whose type is not Spiral.
    bool part_emission_surface = false;
    double part_emission_torus_major_radius = 0;
    double part_emission_torus_minor_radius = 0;
    double part_emission_jitter = 0;  // m
    bool part_emission_frozen = false;
    bool part_pause_until_unfreeze = false;
    double part_unfreeze_min_simulation_force = 0;
    double part_unfreeze_min_particles_force = 0;
    bool part_unfreeze_with_collision = false;
    bool part_unfreeze_with_mask = false;
    // Picks the middle rows of the Initial forces tab. Velocity_Range shows the speed ranges,
    // Velocity_Cone the cone rows, and Velocity_From_Position the emit limits and
    // pos_force_offset.
    fumorant_simulator::Particles_Initial_Velocity_Type part_initial_velocity_type{};
    std::array<double, 3> pos_force_offset{};
    bool part_cone_inherited = false;
    // Hidden while part_cone_inherited is set.
    std::array<double, 3> part_cone_direction{};
    // Per-axis minimum and maximum speed, listed together with part_extreme_speed only for
    // Velocity_Range.
    std::array<double, 3> part_min_speed{};
    std::array<double, 3> part_max_speed{};
    bool part_extreme_speed = false;
    double part_cone_spread = 0;
    double part_cone_filled = 0;
    double part_cone_rounding = 0;
    graph::Min_Max_Float part_emit_limits{};
    // Each non-zero amount also lists its fade curve in the Injection tab. A value of 0, -0.0 or
    // NaN hides the curve.
    double part_inject_smoke = 0;
    double part_inject_flames = 0;
    // A min-max range listed with the temperature ramp rows for non-uniform temperature types.
    // part_uniform_temperature takes its place for Uniform_Temperature.
    graph::Min_Max_Float part_inject_temperature{};
    double part_uniform_temperature = 0;
    double part_inject_fuel = 0;
    double part_inject_velocity = 0;
    double part_smoke_fading_rate = 0;
    double part_flames_fading_rate = 0;
    double part_temperature_fading_rate = 0;
    double part_fuel_fading_rate = 0;
    double part_velocity_fading_rate = 0;
    double part_bounce_randomization = 0;
    double part_tightness = 0;
    double part_speed_scale = 0;
    graph::Min_Max_Float particles_mass_limits{};
    graph::Min_Max_Float particles_physics_limits{};
    double particles_velocity_transfer = 0;
    double part_colliders_repulsion_distance = 0;
    double part_colliders_repulsion_intensity = 0;
    graph::Min_Max_Float particles_bounciness_limits{};
    graph::Min_Max_Float particles_friction_limits{};
    double particles_force_rnd_coherent = 0;
    double part_display_scale = 0;
    double part_gravity_intensity = 0;
    double part_velocity_damping = 0;
    graph::Min_Max_Float particles_size_limits{};
    graph::Min_Max_Float particles_lifetime_limits{};
    // These two enum fields pick the ramp rows through the shared ramp helper: noise frequency and
    // speed, cycle duration, or max speed.
    fumorant_simulator::Particle_Initial_Temperature_Type particles_initial_temperature_type{};
    fumorant_simulator::Particle_Initial_Color_Type particles_initial_color_type{};
    // The colour advice checks whether a gradient node is linked to the pin labelled "Initial
    // color" or "Modulation color". It then suggests a gradient or a single colour depending on
    // the matching type field.
    graph::Color_Rgba_Gradient particles_initial_color{};
    graph::Color_Rgba_Gradient particles_modulation_color{};
    // Uniform_Color_Modulation hides the three filter limit rows and the flip row. Each other
    // filter type shows its own limits row plus the flip.
    fumorant_simulator::Particle_Color_Filter_Type particles_color_filter_type{};
    graph::Min_Max_Float particles_filter_life_limits{};
    graph::Min_Max_Float particles_filter_size_limits{};
    graph::Min_Max_Float particles_filter_speed_limits{};
    bool particles_color_filter_flip = false;
    double particles_color_boost = 0;
    // Both alpha rows are hidden when part_blend_type is Additive.
    double particles_alpha = 0;
    double particles_alpha_att = 0;
    double particles_color_att = 0;
    double particles_time_rnd = 0;
    double particles_cycle_duration = 0;
    double particles_max_speed = 0;
    double particles_noise_frequency = 0;
    double particles_noise_speed = 0;
    double particles_fading_rate = 0;
    double particles_fading_probability = 0;
    double particles_velocity_scale = 0;
    // The two velocity-aligned render types add the blur type, velocity scale and velocity limit
    // rows to the Shape tab.
    fumorant_simulator::Particle_Render_Type particles_render_type{};
    fumorant_simulator::Particle_Blur_Type particles_blur_type{};
    double particles_velocity_limit = 0;
    double particles_sharpness = 0;
    double particles_roundness = 0;
    // Listed, together with part_inject_occlusion, only for Lit particles.
    double particles_occlusion = 0;
    bool part_injection = false;
    fumorant_simulator::Particle_OOB_Type part_bound_type{};
    fumorant_simulator::Particle_OOB_Type part_ground_type{};
    bool part_render = false;
    // Listed only for Emissive particles.
    bool part_inject_light = false;
    bool part_inject_occlusion = false;
    graph::Integer seed = 0;
    // The current transform, the newest of the three kept.
    Node_Transform transform{};
    Node_Transform previous_transform{};      // one simulated frame earlier
    Node_Transform penultimate_transform{};   // two simulated frames earlier
    graph::Input_Pin* control_pin = nullptr;  // "Import control" while `parent_control` is on
};
// Repeats every member in declaration order, beginning with the transform block's names to match
// NODES_TRANSFORM_BLOCK_FIELDS. Any field added to or moved in the struct needs the same change
// here.
FUMO_DERIVED_RECORD_FIELDS(
    Node_Particles_Emitter, NODES_TRANSFORM_BLOCK_FIELD_NAMES, part_emission_rate, part_emitter_active,
    part_emission_burst_size, part_emitter_burst, part_emitter_burst_reset, part_blend_type, part_type,
    part_emission_type, part_emission_style, part_style_entangled_count, part_style_clumped_count,
    part_style_clumped_size, part_emission_density, part_emission_cluster_size, part_emission_cond,
    part_emission_velocity_ref, part_emission_box_size, part_emission_sphere_radius, part_emission_ellipsoid_size,
    part_emission_cylinder_height, part_emission_cylinder_radius, part_emission_spiral_radius,
    part_emission_spiral_revolutions, part_emission_spiral_height, part_emission_spiral_pinching, part_emission_surface,
    part_emission_torus_major_radius, part_emission_torus_minor_radius, part_emission_jitter, part_emission_frozen,
    part_pause_until_unfreeze, part_unfreeze_min_simulation_force, part_unfreeze_min_particles_force,
    part_unfreeze_with_collision, part_unfreeze_with_mask, part_initial_velocity_type, pos_force_offset,
    part_cone_inherited, part_cone_direction, part_min_speed, part_max_speed, part_extreme_speed, part_cone_spread,
    part_cone_filled, part_cone_rounding, part_emit_limits, part_inject_smoke, part_inject_flames,
    part_inject_temperature, part_uniform_temperature, part_inject_fuel, part_inject_velocity, part_smoke_fading_rate,
    part_flames_fading_rate, part_temperature_fading_rate, part_fuel_fading_rate, part_velocity_fading_rate,
    part_bounce_randomization, part_tightness, part_speed_scale, particles_mass_limits, particles_physics_limits,
    particles_velocity_transfer, part_colliders_repulsion_distance, part_colliders_repulsion_intensity,
    particles_bounciness_limits, particles_friction_limits, particles_force_rnd_coherent, part_display_scale,
    part_gravity_intensity, part_velocity_damping, particles_size_limits, particles_lifetime_limits,
    particles_initial_temperature_type, particles_initial_color_type, particles_initial_color,
    particles_modulation_color, particles_color_filter_type, particles_filter_life_limits, particles_filter_size_limits,
    particles_filter_speed_limits, particles_color_filter_flip, particles_color_boost, particles_alpha,
    particles_alpha_att, particles_color_att, particles_time_rnd, particles_cycle_duration, particles_max_speed,
    particles_noise_frequency, particles_noise_speed, particles_fading_rate, particles_fading_probability,
    particles_velocity_scale, particles_render_type, particles_blur_type, particles_velocity_limit, particles_sharpness,
    particles_roundness, particles_occlusion, part_injection, part_bound_type, part_ground_type, part_render,
    part_inject_light, part_inject_occlusion, seed, transform, previous_transform, penultimate_transform, control_pin)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> particles_emitter_parameters();

extern graph::Node_Info particles_emitter_node_info;
// Resets particles_emitter_node_info and then fills its label, vtable, parameters and pins.
// Calling it again rebuilds the record from scratch.
void init_particles_emitter_node_info();

}  // namespace nodes
