/*
 * Declares the plain records that hold the Simulation node's values, each followed by a
 * FUMO_*_FIELDS list of its members, and the function that returns the matching parameter table.
 * The table reaches nested members by dotted names such as "adv_parameters.fuel_OIF" and
 * "projection_controls.sor_omega". The grid is kept twice: requested_num_voxels,
 * requested_voxel_size and requested_upscaling carry the edited values, while num_voxels,
 * voxel_size and upscaling hold the applied ones. Every member initializer is zero, false or
 * value-initialized, so the working defaults come from the parameter table.
 */
#pragma once
// The Simulation node: the global controls of the fluid simulation (domain, time,
// advection, combustion, dissipation, diffusion, vorticity, forces, wind, shredding, mask,
// the velocity gizmo and particle grouping). A graph holds at most one; the simulation
// setup reads its record once per frame.
//
// Combustion is edited either through four simple values, from which `update` derives
// `remap_parameters`, or directly in `adv_parameters` (`adv_mode`). The setup reads
// whichever block is in force, so `update` must have run since the last edit.

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/simulator/types_enums.h"
#include "graph/node.h"

namespace nodes {

namespace fs = fumorant_simulator;

// Chooses how much of the projection setup is exposed; the table defaults it to Simple.
enum class Projection_Control_Mode : uint8_t { Simple, Advanced };
FUMO_ENUM_NAMES(Projection_Control_Mode, Simple, Advanced)

// The presets of the "Projection Quality" choice.
enum class Projection_Quality : int64_t { Fast, Balanced, Accurate, Extreme };
FUMO_ENUM_NAMES(Projection_Quality, Fast, Balanced, Accurate, Extreme)

struct Projection_Controls {
    // The table's defaults are 1 projection pass, 1 multigrid V-cycle, 24 coarsest-level solve
    // iterations, 4 SOR and 2 correction iterations per pass, and each count is enforced only at
    // its lower bound.
    graph::Integer projection_iterations = 0;
    graph::Integer multigrid_iterations = 0;
    graph::Integer solve_iterations = 0;
    graph::Integer sor_iterations = 0;
    graph::Integer correction_iterations = 0;
    // Default 120%, which stands for a relaxation weight of 1.2; the solve and SOR weights default
    // to 170% and 180%, and all three are held within 0 to 200%.
    double smooth_omega = 0;  // %
    double solve_omega = 0;   // %
    double sor_omega = 0;     // %
    // Member-wise equality over all eight fields, so a set of controls can be compared directly
    // with a projection_quality_preset result.
    bool operator==(const Projection_Controls&) const = default;
};
FUMO_RECORD_FIELDS(Projection_Controls, projection_iterations, multigrid_iterations, solve_iterations, sor_iterations,
                   correction_iterations, smooth_omega, solve_omega, sor_omega)

// The iteration counts and weights a quality preset stands for.
Projection_Controls projection_quality_preset(Projection_Quality quality);

// Combustion, dissipation and diffusion values; rates in % per second.
struct Node_Simulation_adv_parameters {
    // The table turns fuel advection on by default and premixes 45% oxygen into the fuel.
    bool advect_fuel = false;
    double fuel_OIF = 0;
    // In kelvin and kept at or above 0.0001. Its default of 2600 K sits above the 2160 K default
    // of extinction_smoke_temperature.
    double combustion_ignition_temperature = 0;
    double combustion_temperature_gain = 0;
    double combustion_flames_gain = 0;
    double combustion_fuel_loss = 0;
    double combustion_gas_release = 0;
    double extinction_smoke_temperature = 0;
    double extinction_flames_loss = 0;
    double extinction_smoke_gain = 0;
    double combustion_prog_combustion = 0;
    double combustion_prog_extinction = 0;
    // The table caps this rate, and the four dissipation rates below it, at 99.9999 rather than
    // 100.
    double temperature_cooling = 0;
    double flames_oxygen_weight = 0;
    double force_dissipation_rate = 0;
    double smoke_dissipation_rate = 0;
    double flames_dissipation_rate = 0;
    double fuel_dissipation_rate = 0;
    // Absolute amounts removed per second, within 0 to 1, unlike the percentage rates above.
    double smoke_dissipation = 0;
    double flames_dissipation = 0;
    double fuel_dissipation = 0;
    // Diffusion speeds in m/s within 0 to 3; only temperature has a nonzero default (0.77).
    double force_diffusion_speed = 0;
    double smoke_diffusion_speed = 0;
    double color_diffusion_speed = 0;
    double temperature_diffusion_speed = 0;
    double flames_diffusion_speed = 0;
    double fuel_diffusion_speed = 0;
    bool operator==(const Node_Simulation_adv_parameters&) const = default;
};
FUMO_RECORD_FIELDS(Node_Simulation_adv_parameters, advect_fuel, fuel_OIF, combustion_ignition_temperature,
                   combustion_temperature_gain, combustion_flames_gain, combustion_fuel_loss, combustion_gas_release,
                   extinction_smoke_temperature, extinction_flames_loss, extinction_smoke_gain,
                   combustion_prog_combustion, combustion_prog_extinction, temperature_cooling, flames_oxygen_weight,
                   force_dissipation_rate, smoke_dissipation_rate, flames_dissipation_rate, fuel_dissipation_rate,
                   smoke_dissipation, flames_dissipation, fuel_dissipation, force_diffusion_speed,
                   smoke_diffusion_speed, color_diffusion_speed, temperature_diffusion_speed, flames_diffusion_speed,
                   fuel_diffusion_speed)

struct Node_Simulation : graph::Node {
    Node_Simulation_adv_parameters adv_parameters{};
    Node_Simulation_adv_parameters remap_parameters{};  // derived from the simple values
    bool adv_mode = false;
    // Also listed in the parameter table, where its label and description are ".".
    bool previous_mode = false;  // `adv_mode` as `update` last saw it
    // The four simple combustion values in %, within 0 to 100, with table defaults of 15, 30, 40
    // and 20.
    double master_smoke = 0;
    double master_smoke_dissipation = 0;
    double master_flame = 0;
    double master_expansion = 0;
    // Each component lies within -512 to 512 and defaults to 0.
    std::array<double, 3> position{};  // of the bounds, relative to the zero position
    bool parent_control = false;
    // World-space metres, within -50 to 50, added to the position taken from the control pin.
    std::array<double, 3> position_offset{};
    // Per-axis switches, each on by default, that choose which inherited position, rotation and
    // scale components are applied.
    std::array<bool, 3> position_inherit{};
    std::array<bool, 3> rotation_inherit{};
    std::array<bool, 3> scale_inherit{};
    fs::Upscaler_Setting upscaling{};  // applied resolution: changed only with a hard reset
    std::array<double, 3> zero_position_in_units{};  // written by the simulation setup
    // The applied voxel counts, each at least 0 and at most 512 in the table; the edited counts
    // are in requested_num_voxels.
    std::array<graph::Integer, 3> num_voxels{};
    double voxel_size = 0;
    bool fast_upscaler = false;
    Node_Transform transform{};
    Node_Transform previous_transform{};
    graph::Input_Pin* control_pin = nullptr;
    std::array<int64_t, 3> bounds_anchor{};
    std::array<int64_t, 3> bounds_delta{};
    bool should_apply_new_resolution = false;
    uint64_t requested_resolution_hash = 0;  // 0: none stored yet
    Projection_Control_Mode projection_control_mode{};
    // Percentage within 0 to 200, enforced at both ends; the default of 0 leaves the filter off.
    double hourglass_filter_strength = 0;
    bool reuse_pressure_solution = false;
    bool prevent_velocity_leakage = false;
    // Percentage within 0 to 100, enforced at both ends, with a default of 14.
    double collision_fudge = 0;
    Projection_Controls projection_controls{};
    // The edited grid values. The table gives them the same bounds and defaults as num_voxels,
    // voxel_size and upscaling.
    std::array<graph::Integer, 3> requested_num_voxels{};
    double requested_voxel_size = 0;
    fs::Upscaler_Setting requested_upscaling{};
    // The table defaults X and Y to Center and Z to Min.
    fs::Zero_Positioning zero_position_x{};
    fs::Zero_Positioning zero_position_y{};
    fs::Zero_Positioning zero_position_z{};
    fs::Advection_Mode velocity_advection_mode{};
    fs::Advection_Mode voxel_advection_mode{};
    fs::Advection_Accuracy advection_accuracy{};
    bool voxel_limiting = false;
    bool velocity_limiting = false;
    // A constant scroll velocity in m/s, within -15 to 15 per axis.
    std::array<double, 3> advection_offset{};
    fs::Simulation_Looping_Mode looping_mode{};
    // Frame range within 0 to 5000, defaulting to 64 to 127.
    graph::Min_Max_Int loop_bounds{};
    fs::Blending_Mode blending_mode{};
    fs::Blending_Curve blending_curve{};
    // Defaults to 60, which gives a step of 1/60 s, about 16.7 ms; only the lower bound of 0 is
    // enforced.
    double timestep = 0;  // steps per second
    graph::Integer repeat_frames = 0;
    bool freeze_simulation = false;
    fs::Simulation_Mode simulation_mode{};
    // 0% adds the extra forces to the existing ones and 100% replaces the existing ones; the
    // default is 0.
    double force_tightness_pc = 0;
    // Upward force as a percentage of gravity per 1000 K, defaulting to 100 and enforced at its
    // lower bound of 0.
    double buoyancy = 0;
    double smoke_weight = 0;
    double fuel_weight = 0;
    double vorticity = 0;
    double vorticity_velocity = 0;
    double vorticity_temperature = 0;
    double vorticity_smoke = 0;
    double vorticity_constant = 0;
    // Both ranges default to their full span, 0 to 10000 K and 0 to 300%, so neither one limits
    // confinement unless narrowed.
    graph::Min_Max_Float vorticity_temperature_range{};
    graph::Min_Max_Float vorticity_smoke_range{};
    double large_vorticity = 0;
    double vorticity_ramp = 0;
    fs::Mask_Shape mask_shape{};
    double mask_intensity = 0;
    double mask_distance = 0;
    // Percentage within -200 to 200; negative values are accepted.
    double overall_gravity = 0;
    // Six solid-wall switches, for the floor, the ceiling and the ±X and ±Y sides, each off by
    // default.
    bool blocking_floor = false;
    bool blocking_ceiling = false;
    bool blocking_plus_x = false;
    bool blocking_minus_x = false;
    bool blocking_plus_y = false;
    bool blocking_minus_y = false;
    // Each component lies within -1 to 1, with a default of (0, 1, 0). Wind speed is scaled by the
    // length of the final direction, so a unit-length direction uses wind_speed unchanged.
    std::array<double, 3> wind_direction{};
    std::array<double, 3> wind_randomization{};
    double wind_speed = 0;
    double wind_chaos = 0;
    double shredding_intensity = 0;
    double shredding_temp_threshold = 0;
    // Centred on the threshold. With the defaults of 1400 K and 200 K, flames between 1300 K and
    // 1500 K are left unaffected.
    double shredding_threshold_width = 0;
    bool visual_enable = false;
    bool persistent_gizmo = false;
    fs::Vector_Grid_Vis_Mode visual_mode{};
    fs::Vector_Grid_Vis_Arrow_Type visual_arrow_type{};
    fs::Vector_Grid_Vis_Arrow_Color visual_arrow_color{};
    double visual_arrow_thiccness = 0;
    // Within 2 to 32, defaulting to 4.
    double visual_voxels_per_arrow = 0;
    double visual_density = 0;
    double visual_min_size = 0;
    double visual_size = 0;
    double visual_offset_x = 0;
    double visual_offset_y = 0;
    double visual_offset_z = 0;
    bool visual_heatmap = false;
    fs::Vector_Grid_Vis_Axis visual_axis{};
    // On by default, which caps the displayed arrows at 250000.
    bool visual_limit = false;
    int64_t active_part = 0;
    bool part_HQ_rendering = false;
    fs::Particles_Trail_Size part_trail_size{};
    fs::Particles_Trail_Type part_trail_type{};
    double part_trail_color_attenuation = 0;
    fs::Particles_Trail_Folding part_trail_folding{};
    // Percentage of the original particle size within 100 to 3000; the default of 1000% is ten
    // times that size.
    double part_trail_sphere_radius = 0;
    double part_trail_sphere_stretch = 0;
    double part_trail_inertia = 0;
    bool part_trail_inverted_ramp = false;
};
// Lists every member of Node_Simulation, including members that have no parameter-table entry,
// such as remap_parameters, control_pin, bounds_anchor and requested_resolution_hash.
FUMO_DERIVED_RECORD_FIELDS(Node_Simulation, adv_parameters, remap_parameters, adv_mode, previous_mode, master_smoke,
                           master_smoke_dissipation, master_flame, master_expansion, position, parent_control,
                           position_offset, position_inherit, rotation_inherit, scale_inherit, upscaling,
                           zero_position_in_units, num_voxels, voxel_size, fast_upscaler, transform, previous_transform,
                           control_pin, bounds_anchor, bounds_delta, should_apply_new_resolution,
                           requested_resolution_hash, projection_control_mode, hourglass_filter_strength,
                           reuse_pressure_solution, prevent_velocity_leakage, collision_fudge, projection_controls,
                           requested_num_voxels, requested_voxel_size, requested_upscaling, zero_position_x,
                           zero_position_y, zero_position_z, velocity_advection_mode, voxel_advection_mode,
                           advection_accuracy, voxel_limiting, velocity_limiting, advection_offset, looping_mode,
                           loop_bounds, blending_mode, blending_curve, timestep, repeat_frames, freeze_simulation,
                           simulation_mode, force_tightness_pc, buoyancy, smoke_weight, fuel_weight, vorticity,
                           vorticity_velocity, vorticity_temperature, vorticity_smoke, vorticity_constant,
                           vorticity_temperature_range, vorticity_smoke_range, large_vorticity, vorticity_ramp,
                           mask_shape, mask_intensity, mask_distance, overall_gravity, blocking_floor, blocking_ceiling,
                           blocking_plus_x, blocking_minus_x, blocking_plus_y, blocking_minus_y, wind_direction,
                           wind_randomization, wind_speed, wind_chaos, shredding_intensity, shredding_temp_threshold,
                           shredding_threshold_width, visual_enable, persistent_gizmo, visual_mode, visual_arrow_type,
                           visual_arrow_color, visual_arrow_thiccness, visual_voxels_per_arrow, visual_density,
                           visual_min_size, visual_size, visual_offset_x, visual_offset_y, visual_offset_z,
                           visual_heatmap, visual_axis, visual_limit, active_part, part_HQ_rendering, part_trail_size,
                           part_trail_type, part_trail_color_attenuation, part_trail_folding, part_trail_sphere_radius,
                           part_trail_sphere_stretch, part_trail_inertia, part_trail_inverted_ramp)

// The parameter table, in parameter index order.
std::vector<graph::Parameter_Info> simulation_parameters();

// The Simulation node type's description, complete once `init_simulation_node_info` has
// run (the start-up initialiser calls it, after the node type lists).
extern graph::Node_Info simulation_node_info;
void init_simulation_node_info();

}  // namespace nodes
