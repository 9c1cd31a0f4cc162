// The Simulation node type: its description and pins, its tabs and their entries, and
// the update that derives the combustion values in force.

#include "fumorant2/nodes/node_simulation.h"

#include <algorithm>

#include <fmt/format.h>

#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/transform_control.h"

namespace nodes {

// Built only by init_simulation_node_info, which resets it before filling it.
graph::Node_Info simulation_node_info;

// Maps a quality level to a full set of projection controls. The four counts come from the table
// row for that level, while projection iterations stay 1 and the three omegas stay 120, 170 and
// 180 at every level. For example, quality 2 gives 3 multigrid cycles, 32 solve, 16 SOR and 4
// correction iterations.
Projection_Controls projection_quality_preset(Projection_Quality quality) {
    // Multigrid cycles, solve, SOR and correction iterations by quality; the rest is shared.
    static constexpr graph::Integer counts[4][4] = {{1, 24, 4, 2}, {2, 28, 8, 3}, {3, 32, 16, 4}, {4, 36, 32, 4}};
    // The quality is widened to int64_t and clamped to 0..3 before indexing. A value outside the
    // four presets, say 7, therefore uses the last row instead of reading past the table, and -1
    // uses the first.
    const auto& c = counts[std::clamp<int64_t>(int64_t(quality), 0, 3)];
    return {.projection_iterations = 1, .multigrid_iterations = c[0], .solve_iterations = c[1],
            .sor_iterations = c[2], .correction_iterations = c[3], .smooth_omega = 120, .solve_omega = 170,
            .sor_omega = 180};
}

// ---------------------------------------------------------------------------------------
// Procedures

static void get_tabs(graph::Node* node, std::vector<std::string>* res) {
    // The Combustion tab appears only in combustion mode, inserted between Projection and
    // Dissipation; the other thirteen tabs are listed in every mode.
    const auto* sim = graph::node_as<Node_Simulation>(node);
    append(res, {"Domain", "Simulation", "Time Control", "Projection"});
    if (sim->simulation_mode == fs::Simulation_Mode::Combustion) res->emplace_back("Combustion");
    append(res, {"Dissipation", "Diffusion", "Vorticity", "Force", "Wind", "Shredding", "Mask", "Visual", "Particles"});
}

// Loop Simulation mode replaces the plain looping_mode entry with an #attention entry carrying the
// mode's warning text, followed by #loop_bounds. Traced through: Repeat Simulation lists
// looping_mode, repeat_frames, freeze_simulation and timestep. Loop Simulation lists the attention
// entry, #loop_bounds, blending_mode, blending_curve, freeze_simulation and timestep. Any other
// mode lists only looping_mode, freeze_simulation and timestep.
static void append_time_control(const Node_Simulation* sim, Entries* res) {
    using Mode = fs::Simulation_Looping_Mode;
    if (sim->looping_mode == Mode::Loop_Simulation) {
        append(res, {"#attention looping_mode Note: The following functionality does not work with the Loop "
                     "Simulation mode: upscaling, GPU-particles, shape particles.\nThis mode is slower to compute "
                     "and uses more memory; using sharp gradients can cause flickering. Consume at your own risk",
                     "#loop_bounds"});
    } else {
        res->emplace_back("looping_mode");
    }
    if (sim->looping_mode == Mode::Repeat_Simulation) res->emplace_back("repeat_frames");
    if (sim->looping_mode == Mode::Loop_Simulation) append(res, {"blending_mode", "blending_curve"});
    append(res, {"freeze_simulation", "timestep"});
}

// The first six entries always show. Everything after them appears only in Advanced control mode,
// one entry per field of projection_controls.
static void append_projection(const Node_Simulation* sim, Entries* res) {
    append(res, {"hourglass_filter_strength", "reuse_pressure_solution", "prevent_velocity_leakage", "collision_fudge",
                 "projection_control_mode", "#projection_controls_quality"});
    if (sim->projection_control_mode != Projection_Control_Mode::Advanced) return;
    // The leakage-proof solver sets these itself: they show but cannot be edited.
    auto maybe_locked = [&](std::string_view key) {
        // With prevent_velocity_leakage on, the key gets a "#locked " prefix, e.g. "#locked
        // projection_controls.solve_omega"; with it off, the bare key is pushed. Only
        // multigrid_iterations, solve_iterations, smooth_omega and solve_omega go through this, so
        // the other four fields always stay plain.
        res->push_back(sim->prevent_velocity_leakage ? fmt::format("#locked {}", key) : std::string(key));
    };
    res->emplace_back("projection_controls.projection_iterations");
    maybe_locked("projection_controls.multigrid_iterations");
    maybe_locked("projection_controls.solve_iterations");
    append(res, {"projection_controls.sor_iterations", "projection_controls.correction_iterations"});
    maybe_locked("projection_controls.smooth_omega");
    maybe_locked("projection_controls.solve_omega");
    res->emplace_back("projection_controls.sor_omega");
}

// When visualisation is off, only the switch shows. When it is on, persistent_gizmo and
// visual_mode follow, then eight entries for a 2D grid, six for a 3D grid or none for any other
// mode, and visual_limit closes the list in every enabled case.
static void append_visual(const Node_Simulation* sim, Entries* res) {
    res->emplace_back("visual_enable");
    if (!sim->visual_enable) return;
    append(res, {"persistent_gizmo", "visual_mode"});
    if (sim->visual_mode == fs::Vector_Grid_Vis_Mode::_2D_Grid)
        append(res, {"visual_density", "visual_axis", "visual_offset_x", "visual_offset_y", "visual_offset_z",
                     "visual_size", "visual_min_size", "visual_heatmap"});
    else if (sim->visual_mode == fs::Vector_Grid_Vis_Mode::_3D_Grid)
        append(res, {"visual_arrow_type", "visual_density", "visual_min_size", "visual_size", "visual_arrow_color",
                     "visual_arrow_thiccness"});
    res->emplace_back("visual_limit");
}

// With a trail size of _1, only the two leading entries show. Otherwise part_trail_type follows,
// plus two sphere entries for Sphere trails or four for Follow trails; any other trail type adds
// nothing more.
static void append_particles(const Node_Simulation* sim, Entries* res) {
    append(res, {"part_HQ_rendering", "part_trail_size"});
    if (sim->part_trail_size == fs::Particles_Trail_Size::_1) return;
    res->emplace_back("part_trail_type");
    if (sim->part_trail_type == fs::Particles_Trail_Type::Sphere)
        append(res, {"part_trail_sphere_radius", "part_trail_sphere_stretch"});
    else if (sim->part_trail_type == fs::Particles_Trail_Type::Follow)
        append(res, {"part_trail_folding", "part_trail_color_attenuation", "part_trail_inertia",
                     "part_trail_inverted_ramp"});
}

// Each tab name selects its own list, and an unknown tab adds nothing. The two mode flags are read
// once for the Dissipation, Diffusion and Force branches; they test different enum values, so at
// most one is true.
static void get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    const auto* sim = graph::node_as<Node_Simulation>(node);
    const bool combustion = sim->simulation_mode == fs::Simulation_Mode::Combustion;
    const bool colored_smoke = sim->simulation_mode == fs::Simulation_Mode::Colored_Smoke;
    if (tab == "Domain") {
        append(res, {"#current_size", "requested_num_voxels", "requested_voxel_size", "requested_upscaling",
                     "#apply_new_resolution", "fast_upscaler", "zero_position_x", "zero_position_y",
                     "zero_position_z"});
        // The domain's position entries follow the resolution and zero-position entries, matching
        // the position-only update below.
        append_position_transform_params(sim, res);
    } else if (tab == "Simulation") {
        append(res, {"simulation_mode", "velocity_advection_mode"});
        // Each limiting switch shows only when its matching advection mode is Cubic.
        if (sim->velocity_advection_mode == fs::Advection_Mode::Cubic) res->emplace_back("velocity_limiting");
        res->emplace_back("voxel_advection_mode");
        if (sim->voxel_advection_mode == fs::Advection_Mode::Cubic) res->emplace_back("voxel_limiting");
        append(res, {"advection_accuracy", "advection_offset"});
    } else if (tab == "Time Control") {
        append_time_control(sim, res);
    } else if (tab == "Projection") {
        append_projection(sim, res);
    } else if (tab == "Combustion") {
        // In simple mode, the tab shows the adv_mode switch and the three master percentages and
        // stops. In advanced mode, the reset note comes first, followed by the same thirteen
        // combustion values that update_combustion derives in simple mode.
        if (!sim->adv_mode) {
            append(res, {"adv_mode", "master_smoke", "master_flame", "master_expansion"});
            return;
        }
        append(res, {advanced_mode_reset_note, "adv_parameters.advect_fuel", "adv_parameters.fuel_OIF",
                     "adv_parameters.flames_oxygen_weight", "adv_parameters.combustion_ignition_temperature",
                     "adv_parameters.combustion_temperature_gain", "adv_parameters.combustion_flames_gain",
                     "adv_parameters.combustion_fuel_loss", "adv_parameters.combustion_gas_release",
                     "adv_parameters.extinction_flames_loss", "adv_parameters.extinction_smoke_temperature",
                     "adv_parameters.extinction_smoke_gain", "adv_parameters.combustion_prog_combustion",
                     "adv_parameters.combustion_prog_extinction"});
    } else if (tab == "Dissipation") {
        // Colored smoke lists three dissipation entries and combustion lists eight; any other
        // simulation mode leaves this tab empty.
        if (colored_smoke)
            append(res, {"adv_parameters.force_dissipation_rate", "adv_parameters.smoke_dissipation_rate",
                         "adv_parameters.smoke_dissipation"});
        else if (combustion)
            append(res, {"adv_parameters.temperature_cooling", "adv_parameters.force_dissipation_rate",
                         "adv_parameters.smoke_dissipation_rate", "adv_parameters.flames_dissipation_rate",
                         "adv_parameters.fuel_dissipation_rate", "adv_parameters.smoke_dissipation",
                         "adv_parameters.flames_dissipation", "adv_parameters.fuel_dissipation"});
    } else if (tab == "Diffusion") {
        // Smoke and force diffusion speeds show in every mode; colour diffusion is added for
        // colored smoke, and three more entries between them for combustion.
        res->emplace_back("adv_parameters.smoke_diffusion_speed");
        if (colored_smoke) res->emplace_back("adv_parameters.color_diffusion_speed");
        if (combustion)
            append(res, {"adv_parameters.temperature_diffusion_speed", "adv_parameters.fuel_diffusion_speed",
                         "adv_parameters.flames_diffusion_speed"});
        res->emplace_back("adv_parameters.force_diffusion_speed");
    } else if (tab == "Vorticity") {
        append(res, {"vorticity", "large_vorticity", "vorticity_velocity", "vorticity_temperature", "vorticity_smoke",
                     "vorticity_constant", "vorticity_temperature_range", "vorticity_smoke_range", "vorticity_ramp"});
    } else if (tab == "Force") {
        append(res, {"force_tightness_pc", "buoyancy", "smoke_weight"});
        // fuel_weight sits between smoke_weight and overall_gravity only in combustion mode.
        if (combustion) res->emplace_back("fuel_weight");
        append(res, {"overall_gravity", "blocking_floor", "blocking_ceiling", "blocking_minus_x", "blocking_plus_x",
                     "blocking_minus_y", "blocking_plus_y"});
    } else if (tab == "Wind") {
        append(res, {"wind_direction", "wind_randomization", "wind_speed", "wind_chaos"});
    } else if (tab == "Shredding") {
        append(res, {"shredding_intensity", "shredding_temp_threshold", "shredding_threshold_width"});
    } else if (tab == "Mask") {
        append(res, {"mask_shape", "mask_intensity", "mask_distance"});
    } else if (tab == "Visual") {
        append_visual(sim, res);
    } else if (tab == "Particles") {
        append_particles(sim, res);
    }
}

// Simple mode: the combustion block in force is the advanced one with thirteen values
// derived from the three simple ones. Switching advanced mode on starts it from what the
// simple values produced.
static void update_combustion(Node_Simulation* sim) {
    // Simple mode rebuilds remap_parameters on every update. It first copies the whole advanced
    // block, so fields not overwritten below, such as the dissipation and diffusion values, keep
    // what the advanced block holds; it then overwrites the thirteen combustion values. The
    // masters are percentages turned into fractions: with master_flame 50, f is 0.5, giving
    // fuel_OIF 50, combustion_temperature_gain 6000 and combustion_fuel_loss 60 - 10 - 10 = 40,
    // and master_expansion 100 gives combustion_gas_release 300.
    if (!sim->adv_mode) {
        const double s = sim->master_smoke * 0.01;
        const double f = sim->master_flame * 0.01;
        const double e = sim->master_expansion * 0.01;
        Node_Simulation_adv_parameters& r = sim->remap_parameters;
        r = sim->adv_parameters;
        r.advect_fuel = true;
        r.fuel_OIF = f * 100;
        r.combustion_ignition_temperature = 2600;
        r.combustion_temperature_gain = f * 12000;
        r.combustion_flames_gain = 100;
        r.combustion_fuel_loss = 60 - 20 * f - 20 * f;
        r.combustion_gas_release = e * 300;
        r.extinction_smoke_temperature = 2160;
        r.extinction_flames_loss = 100;
        // master_smoke feeds only extinction_smoke_gain; for example, 80 gives 80.
        r.extinction_smoke_gain = s * 100;
        r.combustion_prog_combustion = 50;
        r.combustion_prog_extinction = 50;
        r.flames_oxygen_weight = 100;
    } else if (!sim->previous_mode) {
        // Runs only on the first update after adv_mode turns on, while previous_mode still holds
        // false. The advanced block takes once what simple mode last derived, and later updates
        // leave the user's advanced edits alone.
        sim->adv_parameters = sim->remap_parameters;
    }
    // Recorded after the branch so the next update can tell a fresh switch to advanced mode from
    // staying in it; recording it before the branch would keep the copy above from ever running.
    sim->previous_mode = sim->adv_mode;
}

static void update(graph::Node* node) {
    auto* sim = graph::node_as<Node_Simulation>(node);
    // Only the position: the domain's rotation is never set here.
    update_position_transform_control<Node_Simulation>(node);
    update_combustion(sim);
}

// ---------------------------------------------------------------------------------------
// Description

namespace {
// These are constexpr arrays, so the type ids are computed from the type names at compile time and
// the pin type lists need no start-up work.
constexpr graph::Type_Id emitter_types[] = {graph::type_id_from_name("Node_Emitter"),
                                            graph::type_id_from_name("Node_Particles_Emitter")};
constexpr graph::Type_Id collider_types[] = {graph::type_id_from_name("Node_Collider")};
constexpr graph::Type_Id volume_output_types[] = {graph::type_id_from_name("Node_Volume"),
                                                  graph::type_id_from_name("Node_Scene")};
constexpr graph::Type_Id particles_output_types[] = {graph::type_id_from_name("Node_Scene"),
                                                     graph::type_id_from_name("Node_Export_Particles")};
}  // namespace

void init_simulation_node_info() {
    graph::Node_Info& info = simulation_node_info;
    info = {};
    info.label = "Simulation";
    info.description = "This node represents the global simulation controls.";
    // Limits this node type to a single instance.
    info.max_instances = 1;
    // Assigning the vtable from a designated initializer resets every vtable member not named here
    // to its default, so update_from_time stays unset for this node.
    info.vtable = {.update = update, .get_parameters = get_parameters, .get_tabs = get_tabs};
    // Only Projection, Dissipation and Diffusion carry tab descriptions; the other tabs get none.
    info.tab_descriptions = {
        {"Projection",
         "Controls for enforcing the incompressibility constraint in the fluid simulation.\n\nFailure to enforce "
         "incompressibility will result in more fluid flowing into a region/voxel than flows out of it, or the other "
         "way around, which may result in artificial dissipation of velocity, vorticity or smoke, or flows that "
         "poorly follow collider surfaces or worst case bleed through them.\n\nIt is difficult to strike the perfect "
         "balance between performance and quality in general when controlling Projection, which is why this section "
         "has a lot of parameters.\n\nThe Projection Quality presets should give a good starting point for further "
         "tweaking. "},
        {"Dissipation",
         "Controls the rate at which various quantities are reduced (dissipated) over time.\n\nThere are two main "
         "dissipation modes:\n- Multiplicative: The reduction each time step is proportional to the amount of each "
         "quantity that already exist. This results in a typical exponential decay, which behaves like a smooth "
         "fade.\n- Subtractive: The amount reduces is constant each time step regardless of the amount of each "
         "quantity that already exists. This results in a linear decay, which behaves more like an erosion.\n\nThe "
         "parameters are specified in units of % per second, and distributed over time such that every second the "
         "reduction is equal to the value of each parameter. This ensures behaviors independent of time step sizes."},
        {"Diffusion",
         "Controls the rate at which various quantities are spread (diffused) over time.\n\nThis is implemented by "
         "applying a 3D Gaussian blur filter on each of the quantities each time step in such a way that a certain "
         "proportion of each voxel's original value will be spread outside of a sphere whose radius is equal to "
         "these parameter values every single second. Doubling a parameter value will spread twice as far in the "
         "same amount of time.\n\nTemperature (heat) and Force (viscosity) diffusion are the most most common "
         "quantities diffused.\n\nHigh temperature diffusion will stabilize flames similar to a candle flame and "
         "cool down explosions quickly.\nHigh force diffusion will smooth the movement and produce silky smooth "
         "smoke."},
    };
    info.parameters = simulation_parameters();
    // Three inputs: forces accept any type in force_node_types, emitters accept both the voxel and
    // the particles emitter types, and colliders accept only Node_Collider.
    info.input_pins = {
        {.label = "Forces",
         .description = "Represents all forces that are applied globally to the entire simulation. Multiple forces "
                        "will add to each other.",
         .compatible_types = force_node_types},
        {.label = "Emitters",
         .description = "Represents all active emitters which will inject voxel data into the simulation. Multiple "
                        "emitters will compound.",
         .compatible_types = emitter_types},
        {.label = "Colliders",
         .description = "Represents all active colliders which will constrain the space where fluids can exist and "
                        "move through.",
         .compatible_types = collider_types},
    };
    // Two outputs: volume data to a Volume or Scene node, and particle data to a Scene or Export
    // Particles node.
    info.output_pins = {
        {.label = "Volume",
         .description = "Represents the simulation data. Plugs into a Volume Processing or Scene node.",
         .compatible_types = volume_output_types},
        {.label = "Particles",
         .description = "Represents particles data. Plugs into a Scene or Export Particles node",
         .compatible_types = particles_output_types},
    };
}

}  // namespace nodes
