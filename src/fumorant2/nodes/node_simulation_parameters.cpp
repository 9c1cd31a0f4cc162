// The Simulation node's parameter table, in parameter index order: grid, placement,
// simple combustion, time, advection, combustion and dissipation, forces, vorticity,
// diffusion, mask, walls, wind, shredding, the velocity gizmo, particle grouping and the
// pressure projection.

#include "fumorant2/nodes/node_simulation.h"

namespace nodes {

// Builds a fresh vector on each call from one braced list of entries. An entry's position in the
// list is its parameter index, so inserting or moving an entry shifts the index of every later
// one. Entry order is independent of member order in Node_Simulation: blocking_minus_x comes
// before blocking_plus_x here but after it in the struct. Names are member paths, with a dot for
// nested records. Members such as remap_parameters, transform, previous_transform, control_pin,
// bounds_anchor and active_part have no entry.
std::vector<graph::Parameter_Info> simulation_parameters() {
    using namespace graph;
    using E = Bounds_Enforcement;
    // C++20 requires designators to follow Parameter_Info's member declaration order, so each
    // entry keeps .name, .label, .description, .unit, .fixed, .bounds, .enforced and
    // .default_value in this sequence. Enum members get default_enum, and everything else gets
    // default_value with a kind matching the member here, such as kind_integer3 for num_voxels or
    // kind_min_max_int for loop_bounds. The requested_* entries repeat the applied grid entries
    // exactly. With the grid defaults of 128 × 128 × 256 voxels at 0.1 m, the bounds span 12.8 ×
    // 12.8 × 25.6 m. x2 upscaling doubles each axis, and 2³ gives the stated 8× memory.
    return {
        {.name = "upscaling", .label = "Upscaling",
         .description = "Upscaling factor of the simulation : This will increase the simulation but will keep the shape "
                        "of the original. Options are size by x2 (8x memory usage for data & velocity), x3 (27x memory "
                        "usage) and x4(64x memory usage).",
         .fixed = true, .default_value = default_enum(fs::Upscaler_Setting::None)},
        {.name = "num_voxels", .label = "Voxel count",
         .description = "This determines both the voxel resolution of your simulation and how large the bounding box "
                        "will be. The space occupied by a voxel is defined by the voxel size parameter.",
         .fixed = true, .bounds = {0, 512}, .enforced = E::Min, .default_value = default_value(kind_integer3, {128, 128, 256})},
        {.name = "voxel_size", .label = "Voxel size",
         .description = "Size of a voxel cell in meter.",
         .unit = "m", .fixed = true, .bounds = {0.001, 2}, .enforced = E::Min, .default_value = default_value(kind_f64, {0.1})},
        {.name = "requested_upscaling", .label = "Upscaling",
         .description = "Upscaling factor of the simulation : This will increase the simulation but will keep the shape "
                        "of the original. Options are size by x2 (8x memory usage for data & velocity), x3 (27x memory "
                        "usage) and x4(64x memory usage).",
         .fixed = true, .default_value = default_enum(fs::Upscaler_Setting::None)},
        {.name = "requested_num_voxels", .label = "Voxel count",
         .description = "This determines both the voxel resolution of your simulation and how large the bounding box "
                        "will be. The space occupied by a voxel is defined by the voxel size parameter.",
         .fixed = true, .bounds = {0, 512}, .enforced = E::Min, .default_value = default_value(kind_integer3, {128, 128, 256})},
        {.name = "requested_voxel_size", .label = "Voxel size",
         .description = "Size of a voxel cell in meter.",
         .unit = "m", .fixed = true, .bounds = {0.001, 2}, .enforced = E::Min, .default_value = default_value(kind_f64, {0.1})},
        {.name = "zero_position_x", .label = "Zero position on X",
         .description = "Zero positioning on X axis",
         .fixed = true, .default_value = default_enum(fs::Zero_Positioning::Center)},
        {.name = "zero_position_y", .label = "Zero position on Y",
         .description = "Zero positioning on Y axis",
         .fixed = true, .default_value = default_enum(fs::Zero_Positioning::Center)},
        {.name = "zero_position_z", .label = "Zero position on Z",
         .description = "Zero positioning on Z axis",
         .fixed = true, .default_value = default_enum(fs::Zero_Positioning::Min)},
        {.name = "position", .label = "Bounds Position",
         .description = "The position of the simulation bounds, relative to the \"zero position\" as defined by the "
                        "previous set of parameters.",
         .bounds = {-512, 512}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "parent_control", .label = "Import control",
         .description = "If checked, this node's transform can be controlled by another node (for example by an Import "
                        "node).",
         .default_value = default_value(kind_bool, {0})},
        {.name = "position_offset", .label = "Position offset",
         .description = "Additional world space position offset to the position from the control pin.",
         .unit = "m", .bounds = {-50, 50}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "position_inherit", .label = "Position Inherit",
         .description = "Specify which position components to inherit.",
         .default_value = default_value(kind_bool3, {1, 1, 1})},
        {.name = "rotation_inherit", .label = "Rotation Inherit",
         .description = "Specify which rotation components to inherit.",
         .default_value = default_value(kind_bool3, {1, 1, 1})},
        {.name = "scale_inherit", .label = "Scale Inherit",
         .description = "Specify which scale components to inherit.",
         .default_value = default_value(kind_bool3, {1, 1, 1})},
        {.name = "adv_mode", .label = "Advanced parameters",
         .description = "Access advanced combustion parameters.",
         .fixed = true, .default_value = default_value(kind_bool, {0})},
        {.name = "previous_mode", .label = ".",
         .description = ".",
         .default_value = default_value(kind_bool, {0})},
        {.name = "master_smoke", .label = "Generated smoke",
         .description = "Quantity of smoke generated by combustion.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {15})},
        {.name = "master_smoke_dissipation", .label = "Smoke dissipation",
         .description = "How quickly the smoke will dissipate.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {30})},
        {.name = "master_flame", .label = "Flame intensity",
         .description = "Intensity of the flames/fire.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {40})},
        {.name = "master_expansion", .label = "Expansion",
         .description = "Expansion/explosivity of the combustion.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {20})},
        {.name = "fast_upscaler", .label = "Fast upscaler",
         .description = "Upscaling without advection, just rough upscale from low res. Only the masking phase is done in "
                        "high res.",
         .fixed = true, .default_value = default_value(kind_bool, {0})},
        {.name = "looping_mode", .label = "Looping Mode",
         .description = "The current looping mode of the simulation",
         .fixed = true, .default_value = default_enum(fs::Simulation_Looping_Mode::No_Looping)},
        {.name = "blending_mode", .label = "Blending Mode",
         .description = "Looping simulation is blending between 2 consecutive time intervals. 1st interval and 2nd "
                        "interval allows you to see those intervals isolated, Dynamic blend continues simulation after "
                        "the inject, Static blend is doing a simpler blendof the two intervals.",
         .fixed = true, .default_value = default_enum(fs::Blending_Mode::Dynamic_Blend)},
        {.name = "blending_curve", .label = "Blending Curve",
         .description = "Curve used to weight first and second interval in the blend. Linear is recommended for static "
                        "blend, Quintic is recommended for dynamic blend.",
         .fixed = true, .default_value = default_enum(fs::Blending_Curve::Quintic)},
        {.name = "loop_bounds", .label = "Loop Bounds",
         .description = "Defines the frame at which the loop starts and ends.",
         .fixed = true, .bounds = {0, 5000}, .default_value = default_value(kind_min_max_int, {64, 127})},
        {.name = "freeze_simulation", .label = "Freeze Simulation",
         .description = "Enabling this parameter will freeze the simulation state while still rendering and progressing "
                        "the timeline.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "repeat_frames", .label = "Repeat Frame",
         .description = "What frame to reset the simulation at in Repeat Simulation looping mode.",
         .fixed = true, .bounds = {0, 300}, .enforced = E::Min, .default_value = default_value(kind_integer, {128})},
        {.name = "timestep", .label = "Timestep",
         .description = "The inverse of the simulation time step, or the number of time steps per second. Larger values "
                        "might help with extreme speeds, like rapid explosions and fast moving colliders, but might end "
                        "up changing the overall behavior significantly in certain cases.",
         .unit = "Hz", .bounds = {0, 300}, .enforced = E::Min, .default_value = default_value(kind_f64, {60})},
        {.name = "velocity_advection_mode", .label = "Velocity Advection method",
         .description = "Determines how the velocity is advected.\nThe available options are Linear and Cubic.\n\nLinear "
                        "will be faster than Cubic, but will result in smearing and smoothing of the velocity, which "
                        "manifests as artificial dissipation of velocity and a suppression of vortices.\n\nCubic will be "
                        "slower than Linear, but will be much higher quality, reducing artificial dissipation and "
                        "preserves vortices better.\n\nThere might be some artifacts in the Cubic mode if there is a lot "
                        "of noise or high frequency injection patterns (e.g. Particles), or if Vorticity is cranked up "
                        "too high, or if Advection Accuracy is first order.",
         .default_value = default_enum(fs::Advection_Mode::Cubic)},
        {.name = "voxel_advection_mode", .label = "Voxel Advection method",
         .description = "Determines how the voxel quantities (smoke, flames, fuel and temperature) is advected.\nThe "
                        "available options are Linear and Cubic.\n\nLinear will be faster than Cubic, but will result in "
                        "a lot of visible smearing and smoothing of each quantity.\n\nCubic will be slower than Linear, "
                        "but will be much higher quality, preserving details and keeps things sharp and crisp.\n\nThere "
                        "might be some artifacts in the Cubic mode if there is a lot of noise or high frequency "
                        "injection patterns (e.g. Particles), or if Vorticity is cranked up too high, or if Advection "
                        "Accuracy is first order.",
         .default_value = default_enum(fs::Advection_Mode::Cubic)},
        {.name = "voxel_limiting", .label = "Prevent Voxel Overshoots",
         .description = "Cubic interpolation might cause the interpolated advection data to overshoot the range of the "
                        "local sample values (ringing), particularly when there are sharp transitions. This options "
                        "prevents this from happening by clipping the values using the closest samples during the "
                        "interpolation. Make sure it's off if you want to prevent the voxel values to not exceed the "
                        "amount injected.\n\nHas a slight performance cost.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "velocity_limiting", .label = "Prevent Velocity Overshoots",
         .description = "Cubic interpolation might cause the interpolated advection data to overshoot the range of the "
                        "local sample values (ringing), particularly when there are sharp transitions. This options "
                        "prevents this from happening by clipping the values using the closest samples during the "
                        "interpolation, and potentially produce a slightly more stable result. Keeping it off might "
                        "reduce dissipation, but cause some noisy patterns to arise, which might even be useful in some "
                        "situations.\n\nHas a slight performance cost.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "advection_accuracy", .label = "Advection accuracy",
         .description = "Determines what order of accuracy to use when backtracing during advection. Lower orders are "
                        "faster than higher orders, but less accurate.\n\nSecond order is a good balanced default, but "
                        "Fourth order might be necessary with a very fast movement. First order should only be used in "
                        "edge cases, or for artistic effect.",
         .default_value = default_enum(fs::Advection_Accuracy::Second_Order)},
        {.name = "advection_offset", .label = "Advection offset",
         .description = "Allows the advection part of the simulation to scroll the data with a constant velocity. Values "
                        "that scroll outside the bounds are deleted.",
         .unit = "m/s", .bounds = {-15, 15}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "simulation_mode", .label = "Simulation Mode",
         .description = "The simulation mode: Basic or Combustion. The basic mode only has density and temperature. The "
                        "combustion mode has smoke, fuel, temperature, and flames (burn). Fuel is burnt to produce "
                        "heat/temperature and incomplete combustion produces smoke. Colored smoke has only density and "
                        "RGB color, no temperature",
         .default_value = default_enum(fs::Simulation_Mode::Combustion)},
        {.name = "adv_parameters.advect_fuel", .label = "Advect fuel",
         .description = "Defines if the fuel will be advected like the smoke and temperature or will just stay on the "
                        "emitter.",
         .default_value = default_value(kind_bool, {1})},
        {.name = "force_tightness_pc", .label = "Force Tightness",
         .description = "With a tightness of 0%, extra force are added to the current simulation, with a tightness of "
                        "100% the extra forces are replacing completely the existing forces.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.fuel_OIF", .label = "Oxygen in fuel",
         .description = "Percentage of oxygen pre-mixed in the fuel. The combustion requires an equal part of fuel and "
                        "oxygen to ignite the fuel, the premix will ensure that the fuel will always be able to partly "
                        "burn.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {45})},
        {.name = "adv_parameters.combustion_ignition_temperature", .label = "Combustion ignition temp",
         .description = "Temperature (in Kelvin) at which the will ignite, if there is enough fuel and enough oxygen "
                        "available.",
         .unit = "K", .bounds = {0.0001, 6000}, .enforced = E::Min, .default_value = default_value(kind_f64, {2600})},
        {.name = "adv_parameters.combustion_temperature_gain", .label = "Combustion temp gain",
         .description = "Temperature (in Kelvin) generated by the combustion of the fuel.",
         .unit = "K/unit consumed", .bounds = {0, 10000}, .default_value = default_value(kind_f64, {1700})},
        {.name = "adv_parameters.combustion_flames_gain", .label = "Combustion flames gain",
         .description = "The amount of flames generated for each unit of fuel that burns.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
        {.name = "adv_parameters.combustion_fuel_loss", .label = "Combustion fuel loss",
         .description = "For each unit of fuel that burns, how much fuel should disappear per frame.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {39.583})},
        {.name = "adv_parameters.combustion_gas_release", .label = "Combustion gas relase",
         .description = "Gas released at combustion increasing locally the pressure and expanding the volume of "
                        "flames/smoke.",
         .unit = "%", .bounds = {0, 250}, .default_value = default_value(kind_f64, {70.833})},
        {.name = "adv_parameters.extinction_smoke_temperature", .label = "Extinction smoke temp",
         .description = "Temperature under which flames are converted to smoke.",
         .unit = "K", .bounds = {0, 6000}, .default_value = default_value(kind_f64, {2160})},
        {.name = "adv_parameters.extinction_flames_loss", .label = "Extinction flames loss",
         .description = "Amount of flames lost for each unit of flames reaching extinction temperature.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
        {.name = "adv_parameters.extinction_smoke_gain", .label = "Extinction smoke gain",
         .description = "Amount of smoke gained for each unit of flames reaching extinction temperature.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {30})},
        {.name = "adv_parameters.combustion_prog_combustion", .label = "Progressive ignition",
         .description = "A value of 0% will enforce a strict test of the combustion temperature, higher values will "
                        "spread the combustion over a wider range of temperatures.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {50})},
        {.name = "adv_parameters.combustion_prog_extinction", .label = "Progressive extinction",
         .description = "A value of 0% will enforce a strict test of the extinction temperature, higher values will "
                        "spread the extinction over a wider range of temperatures.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {50})},
        {.name = "adv_parameters.temperature_cooling", .label = "Temperature dissipation (*)",
         .description = "The rate at which temperature is reduced per second.\nA value of 50% means half the temperature "
                        "remain after 1 second, 25% of it remain after 2 seconds, etc.",
         .unit = "%/s", .bounds = {0, 99.9999}, .default_value = default_value(kind_f64, {11})},
        {.name = "adv_parameters.flames_oxygen_weight", .label = "Oxygen in flames (*)",
         .description = "Oxygen in flames, allowing flames to burn more quickly.",
         .unit = "%/s", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
        {.name = "adv_parameters.force_dissipation_rate", .label = "Velocity dissipation (*)",
         .description = "The rate at which velocity is reduced per second.\nA value of 50% means half the velocity "
                        "remain after 1 second, 25% of it remain after 2 seconds, etc.",
         .unit = "%/s", .bounds = {0, 99.9999}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.smoke_dissipation_rate", .label = "Smoke dissipation (*)",
         .description = "The rate at which smoke is reduced per second.\nA value of 50% means half the smoke remain "
                        "after 1 second, 25% of it remain after 2 seconds, etc.",
         .unit = "%/s", .bounds = {0, 99.9999}, .default_value = default_value(kind_f64, {85.833})},
        {.name = "adv_parameters.flames_dissipation_rate", .label = "Flames dissipation (*)",
         .description = "The rate at which flames is reduced per second.\nA value of 50% means half the flames remain "
                        "after 1 second, 25% of it remain after 2 seconds, etc.",
         .unit = "%/s", .bounds = {0, 99.9999}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.fuel_dissipation_rate", .label = "Fuel dissipation (*)",
         .description = "The rate at which fuel is reduced per second.\nA value of 50% means half the fuel remain after "
                        "1 second, 25% of it remain after 2 seconds, etc.",
         .unit = "%/s", .bounds = {0, 99.9999}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.smoke_dissipation", .label = "Smoke dissipation (-)",
         .description = "The quantity of smoke removed per second.",
         .unit = "units/s", .bounds = {0, 1}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.flames_dissipation", .label = "Flames dissipation (-)",
         .description = "The quantity of flames removed per second.",
         .unit = "units/s", .bounds = {0, 1}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.fuel_dissipation", .label = "Fuel dissipation (-)",
         .description = "The quantity of fuel removed per second.",
         .unit = "units/s", .bounds = {0, 1}, .default_value = default_value(kind_f64, {0})},
        {.name = "buoyancy", .label = "Buoyancy",
         .description = "Add a force going up according to the temperature of the cell, expressed in percentage of "
                        "gravity per 1000 Kelvin.",
         .unit = "% of gravity per 1000K", .bounds = {0, 250}, .enforced = E::Min, .default_value = default_value(kind_f64, {100})},
        {.name = "smoke_weight", .label = "Smoke weight",
         .description = "Add a force going down according to the density of smoke in the cell, expressed in percentage "
                        "of gravity per unit.",
         .unit = "% of gravity", .bounds = {-250, 250}, .default_value = default_value(kind_f64, {0})},
        {.name = "fuel_weight", .label = "Fuel weight",
         .description = "Add a force going down according to the density of fuel in the cell, expressed in percentage of "
                        "gravity per unit.",
         .unit = "% of gravity", .bounds = {-250, 250}, .default_value = default_value(kind_f64, {0})},
        {.name = "vorticity", .label = "Vorticity intensity",
         .description = "The vorticity amplification factor. This will boost every small scale vortices in the "
                        "simulation.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {5})},
        {.name = "vorticity_velocity", .label = "Velocity mask",
         .description = "Influence of velocity on vorticity amplification. Larger velocities will generate more "
                        "vorticity.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
        {.name = "vorticity_temperature", .label = "Temperature mask",
         .description = "Influence of temperature on vorticity amplification. Higher temperatures will generate more "
                        "vorticity.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "vorticity_smoke", .label = "Smoke mask",
         .description = "Influence of smoke density on vorticity amplification. Denser smoke will generate more "
                        "vorticity.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "vorticity_constant", .label = "Constant mask",
         .description = "Base value of vorticity amplification (independent of velocity, temperature and smoke density).",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {20})},
        {.name = "vorticity_temperature_range", .label = "Temperature Range",
         .description = "Range of Temperature values where the vorticity injection will be applied. Regions with "
                        "temperatures outside this range will experience no vorticity confinement.",
         .unit = "K", .bounds = {0, 10000}, .default_value = default_value(kind_min_max_float, {0, 10000})},
        {.name = "vorticity_smoke_range", .label = "Smoke Range",
         .description = "Range of Smoke Density values where the vorticity injection will be applied. Regions with smoke "
                        "densities outside this range will experience no vorticity confinement.",
         .unit = "%", .bounds = {0, 300}, .default_value = default_value(kind_min_max_float, {0, 300})},
        {.name = "large_vorticity", .label = "Large vorticity intensity",
         .description = "The large vorticity amplification factor. This will boost every large scale vortices in the "
                        "simulation.",
         .unit = "%", .bounds = {0, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "vorticity_ramp", .label = "Vorticity ramp",
         .description = "Spreading of the vorticity confinement, higher values reduces the vorticity on lower curl "
                        "amount area.",
         .bounds = {0.001, 5}, .default_value = default_value(kind_f64, {0.001})},
        {.name = "adv_parameters.force_diffusion_speed", .label = "Velocity Diffusion Speed",
         .description = "Controls the diffusion rate of the velocity, mimicking the effects of viscosity. Larger values "
                        "will smear out the movement, resulting in a very smooth smoke.",
         .unit = "m/s", .bounds = {0, 3}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.smoke_diffusion_speed", .label = "Smoke Diffusion Speed",
         .description = "Controls the diffusion rate of the smoke density. Larger values will smear out the smoke, "
                        "quickly thinning the smoke.",
         .unit = "m/s", .bounds = {0, 3}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.color_diffusion_speed", .label = "Color Diffusion Speed",
         .description = "Controls the diffusion rate of the smoke color. Larger values will smear out the color, making "
                        "neighboring colors bleed into each other.",
         .unit = "m/s", .bounds = {0, 3}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.temperature_diffusion_speed", .label = "Temperature Diffusion Speed",
         .description = "Controls the diffusion rate of the temperature. Larger values will stabilize flames and cool "
                        "explosions.",
         .unit = "m/s", .bounds = {0, 3}, .default_value = default_value(kind_f64, {0.77})},
        {.name = "adv_parameters.flames_diffusion_speed", .label = "Flames Diffusion Speed",
         .description = "Controls the diffusion rate of the flames. Larger values will smooth out the flames.",
         .unit = "m/s", .bounds = {0, 3}, .default_value = default_value(kind_f64, {0})},
        {.name = "adv_parameters.fuel_diffusion_speed", .label = "Fuel Diffusion Speed",
         .description = "Controls the diffusion rate of the fuel. Larger values will spread and thin the fuel over "
                        "larger distances.",
         .unit = "m/s", .bounds = {0, 3}, .default_value = default_value(kind_f64, {0})},
        {.name = "mask_shape", .label = "Mask shape",
         .description = "The shape that will be used to mask out the simulation. What is masked here is removed from the "
                        "simulation.",
         .default_value = default_enum(fs::Mask_Shape::Sphere)},
        {.name = "mask_intensity", .label = "Mask intensity",
         .description = "The intensity of the mask. Higher value will remove more smoke/fuel/flame/temperature per frame.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0})},
        {.name = "mask_distance", .label = "Mask distance",
         .description = "Thickness of the mask. Higher values will remove smoke/fuel/flame/temperature deeper in the "
                        "simulation.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.25})},
        {.name = "overall_gravity", .label = "Gravity multiplier",
         .description = "Overall gravity of the simulation.",
         .unit = "%", .bounds = {-200, 200}, .default_value = default_value(kind_f64, {100})},
        {.name = "blocking_floor", .label = "Solid Ground",
         .description = "Toggle to make the ground solid and divert the flow",
         .default_value = default_value(kind_bool, {0})},
        {.name = "blocking_ceiling", .label = "Solid Ceiling",
         .description = "Toggle to make the ceiling solid and divert the flow",
         .default_value = default_value(kind_bool, {0})},
        {.name = "blocking_minus_x", .label = "Solid Wall -X",
         .description = "Toggle to make the -X side of the bounding box solid and divert the flow",
         .default_value = default_value(kind_bool, {0})},
        {.name = "blocking_plus_x", .label = "Solid Wall +X",
         .description = "Toggle to make the +X side of the bounding box solid and divert the flow",
         .default_value = default_value(kind_bool, {0})},
        {.name = "blocking_minus_y", .label = "Solid Wall -Y",
         .description = "Toggle to make the -Y side of the bounding box solid and divert the flow",
         .default_value = default_value(kind_bool, {0})},
        {.name = "blocking_plus_y", .label = "Solid Wall +Y",
         .description = "Toggle to make the +Y side of the bounding box solid and divert the flow",
         .default_value = default_value(kind_bool, {0})},
        {.name = "wind_direction", .label = "Wind direction",
         .description = "The direction in which the wind blows.",
         .bounds = {-1, 1}, .default_value = default_value(kind_f64x3, {0, 1, 0})},
        {.name = "wind_randomization", .label = "Wind dir randomization",
         .description = "Wind direction randomization range. A value of 0 has no randomization.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64x3, {0.2, 0.2, 0})},
        {.name = "wind_speed", .label = "Wind speed",
         .description = "How fast does the wind blows.",
         .unit = "m/s * length of final direction", .bounds = {0, 10}, .default_value = default_value(kind_f64, {0})},
        {.name = "wind_chaos", .label = "Wind chaos",
         .description = "How chaotic is the noise inside the simulation.",
         .unit = "m/s", .bounds = {0, 2}, .enforced = E::Min, .default_value = default_value(kind_f64, {0})},
        {.name = "shredding_intensity", .label = "Shredding intensity",
         .description = "Intensity of the shredding. Flames under a given temperature are sped up and flames above a "
                        "given temperature are slown down, resulting in small flames detaching for the main burning area.",
         .unit = "%", .bounds = {0, 200}, .default_value = default_value(kind_f64, {0})},
        {.name = "shredding_temp_threshold", .label = "Shredding temp threshold",
         .description = "Shredding temperature threshold. Flames above that temperature are slown down, flames under "
                        "that temperature are sped up.",
         .unit = "K", .bounds = {0, 8000}, .default_value = default_value(kind_f64, {1400})},
        {.name = "shredding_threshold_width", .label = "Shredding threshold width",
         .description = "Shredding neutral zone width. Flames within that neutral zone centered around the temperature "
                        "threshold are not affected by shredding.",
         .unit = "K", .bounds = {0, 1000}, .default_value = default_value(kind_f64, {200})},
        {.name = "visual_enable", .label = "Enable gizmo",
         .description = "Determines visibility of the gizmo.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "persistent_gizmo", .label = "Persistent Gizmo",
         .description = "Always display the gizmo when enabled, even if the Simulation node is not selected",
         .default_value = default_value(kind_bool, {0})},
        {.name = "visual_mode", .label = "Visual Mode",
         .description = "Visualization mode",
         .default_value = default_enum(fs::Vector_Grid_Vis_Mode::_3D_Grid)},
        {.name = "visual_arrow_type", .label = "Arrow Type",
         .description = "How is the arrow rendered.",
         .default_value = default_enum(fs::Vector_Grid_Vis_Arrow_Type::Arrow)},
        {.name = "visual_density", .label = "Density",
         .description = "How many arrows are visible per voxel.",
         .bounds = {0, 0.5}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_voxels_per_arrow", .label = "Voxels per arrow",
         .description = "How many voxels per visible arrow",
         .bounds = {2, 32}, .default_value = default_value(kind_f64, {4})},
        {.name = "visual_min_size", .label = "Arrow size scaling",
         .description = "How should the arrow size change according to force magnitude.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0})},
        {.name = "visual_size", .label = "Arrow size",
         .description = "How large should the arrows be displayed.",
         .bounds = {0, 3}, .default_value = default_value(kind_f64, {1})},
        {.name = "visual_offset_x", .label = "X Plane offset",
         .description = "Offset of the X plane.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_offset_y", .label = "Y Plane offset",
         .description = "Offset of the Y plane.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_offset_z", .label = "Z Plane offset",
         .description = "Offset of the Z plane.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {0.5})},
        {.name = "visual_heatmap", .label = "Heatmap",
         .description = "Color the lines in heatmap colors according to magnitude.",
         .default_value = default_value(kind_bool, {1})},
        {.name = "visual_axis", .label = "Axis",
         .description = "Along which axis should the visualization plane be.",
         .default_value = default_enum(fs::Vector_Grid_Vis_Axis::X)},
        {.name = "visual_arrow_color", .label = "Arrow Color",
         .description = "By what is arrow color determined.",
         .default_value = default_enum(fs::Vector_Grid_Vis_Arrow_Color::RGB)},
        {.name = "visual_arrow_thiccness", .label = "Arrow Thickness",
         .description = "How thick the arrow is.",
         .bounds = {0, 1}, .default_value = default_value(kind_f64, {1})},
        {.name = "visual_limit", .label = "Limit arrow count",
         .description = "Limit the displayed arrow count to be a maximum of 250000 to render in a reasonable time.",
         .default_value = default_value(kind_bool, {1})},
        {.name = "part_trail_type", .label = "Grouping Type",
         .description = "Particles regrouping constraint.",
         .default_value = default_enum(fs::Particles_Trail_Type::Follow)},
        {.name = "part_trail_size", .label = "Grouping size",
         .description = "Particles regrouping size.",
         .default_value = default_enum(fs::Particles_Trail_Size::_1)},
        {.name = "part_trail_folding", .label = "Trail supersampling",
         .description = "Supersampling of the trail, divides the distance between particles.",
         .default_value = default_enum(fs::Particles_Trail_Folding::_1)},
        {.name = "part_HQ_rendering", .label = "Particles HQ rendering",
         .description = "Quality of the rendering, HQ adds antialiasing and is significantly slower.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "part_trail_inertia", .label = "Trail inertia",
         .description = "Trail particles will continue moving along their initial speed using that intensity.",
         .unit = "%", .bounds = {-100, 100}, .default_value = default_value(kind_f64, {0})},
        {.name = "part_trail_inverted_ramp", .label = "Trails inverted ramp",
         .description = "Inverts the trail inertia effect.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "part_trail_color_attenuation", .label = "Trail color attenuation",
         .description = "Attenuation of the colors between different particles of the trail.",
         .unit = "%", .bounds = {0, 50}, .default_value = default_value(kind_f64, {12})},
        {.name = "part_trail_sphere_radius", .label = "Sphere scale",
         .description = "Scale of the sphere from the original particle size.",
         .unit = "%", .bounds = {100, 3000}, .default_value = default_value(kind_f64, {1000})},
        {.name = "part_trail_sphere_stretch", .label = "Sphere stretch",
         .description = "Amount of stretching of the spheres in the direction of the velocity.",
         .unit = "%", .bounds = {0, 300}, .default_value = default_value(kind_f64, {100})},
        {.name = "projection_control_mode", .label = "Control Mode",
         .description = "Advanced mode exposes more of the underlying Projection control parameters.",
         .fixed = true, .default_value = default_enum(Projection_Control_Mode::Simple)},
        {.name = "collision_fudge", .label = "Collider Removal Amplifier",
         .description = "Higher values will more aggressively remove voxel data that happen to end up inside "
                        "colliders.\n\nToo small values might end up amplifying smoke data near collider walls, while "
                        "large values will result in excess dissipation\n\nUsually there's a nice tradeoff inbetween "
                        "that's hard to automatically detect, but is possible to adjust by hand when appropriate.",
         .unit = "%", .bounds = {0, 100}, .enforced = E::Both, .default_value = default_value(kind_f64, {14})},
        {.name = "hourglass_filter_strength", .label = "Hourglass Filter Strength",
         .description = "The hourglass filter will attempt to remove spurious noise patterns that might arise in the "
                        "velocity field, such as checkerboard or alternating patterns that might arise in the presence "
                        "of strong noise and vorticity injections.\n\nThese patterns are generally removed without "
                        "impacting the overall large scale velocity, and should result in a higher quality baseline to "
                        "layer forces and vorticity on top of.\n\nIn some cases it might be preferable to leave this "
                        "off, as the artificial noise patterns that this filter will attempt to remove might offer some "
                        "kind of \"detail\", but it is generally recommended to keep this on before add details from "
                        "other sources.",
         .unit = "%", .bounds = {0, 200}, .enforced = E::Both, .default_value = default_value(kind_f64, {0})},
        {.name = "projection_controls.projection_iterations", .label = "Projection Iterations",
         .description = "The number of times the projection algorithm is applied in succession.",
         .bounds = {1, 4}, .enforced = E::Min, .default_value = default_value(kind_integer, {1})},
        {.name = "projection_controls.multigrid_iterations", .label = "Multigrid Cycles",
         .description = "The number of Multigrid V-cycles used in each projection iteration.",
         .bounds = {0, 4}, .enforced = E::Min, .default_value = default_value(kind_integer, {1})},
        {.name = "projection_controls.solve_iterations", .label = "Solve Iterations",
         .description = "The number of iterations to use on the coarsest multigrid level. This spreads the "
                        "incompressibility information across the simulation bounds.",
         .bounds = {0, 64}, .enforced = E::Min, .default_value = default_value(kind_integer, {24})},
        {.name = "projection_controls.sor_iterations", .label = "SOR Iterations",
         .description = "The number of SOR iterations performed after the multigrid part of each projection iteration. "
                        "This helps enforcing the collider boundary conditions near the collider surfaces.",
         .bounds = {0, 20}, .enforced = E::Min, .default_value = default_value(kind_integer, {4})},
        {.name = "projection_controls.correction_iterations", .label = "Correction Iterations",
         .description = "The number of Vertex-stencil correction iterations performed at the end of each projection "
                        "iteration. This helps reduce some divergence hotspots that are otherwise not targeted by either "
                        "the multigrid or SOR parts of each projection iteration.",
         .bounds = {0, 5}, .enforced = E::Min, .default_value = default_value(kind_integer, {2})},
        {.name = "projection_controls.smooth_omega", .label = "Smooth weight",
         .description = "The (over) relaxation weight used by the pre and post smooth iterations during the multigrid "
                        "part of the projection. A value slightly bigger than 100% improves convergence somewhat.",
         .unit = "%", .bounds = {0, 200}, .enforced = E::Both, .default_value = default_value(kind_f64, {120})},
        {.name = "projection_controls.solve_omega", .label = "Solve weight",
         .description = "The (over) relaxation weight used by the solver iterations at the coarsest part of the "
                        "multigrid part of the projection. Values closer to 200% will converge faster, but too large "
                        "values might be unstable. ",
         .unit = "%", .bounds = {0, 200}, .enforced = E::Both, .default_value = default_value(kind_f64, {170})},
        {.name = "projection_controls.sor_omega", .label = "SOR weight",
         .description = "The (over) relaxation weight used by the SOR iterations. Values closer to 200% will converge "
                        "faster, but too large values might be unstable.",
         .unit = "%", .bounds = {0, 200}, .enforced = E::Both, .default_value = default_value(kind_f64, {180})},
        {.name = "reuse_pressure_solution", .label = "Reuse Projection Solution",
         .description = "Reuses the projection result from the previous time step, generally resulting in a much more "
                        "efficient solver when it can be appropriately applied.\n\nCan generally be safely toggled for "
                        "setups where there are no abrupt or extreme divergence variations. Situations where it will NOT "
                        "be appropriate include:\n- Powerful combustion/explosions\n- Rapid changes in pressure "
                        "injection\n- Fast colliders\n\nA good sign to turn it off is if the fluid as a whole starts "
                        "\"wobbling\"",
         .default_value = default_value(kind_bool, {0})},
        {.name = "prevent_velocity_leakage", .label = "Prevent Velocity Leakage",
         .description = "Prevents the velocity from leaking outside of closed containers and pipe-like shapes with thin "
                        "walls.\n\nToggling this will switch to a more expensive algorithm that always accurately "
                        "resolves the colliders, but at a fairly high computational cost.",
         .default_value = default_value(kind_bool, {0})},
    };
}

}  // namespace nodes
