// The Simulation node type: its parameter table as transcribed, the tabs and entries that
// follow its modes, and the combustion values its update derives.

#include <cmath>

#include "node_project.h"

namespace {

using nodes::Node_Simulation;
using test_nodes::entries;
using test_nodes::Project;
using test_nodes::tabs;
namespace fs = fumorant_simulator;

// The descriptor's default as written into a record, compared with what a new node holds.
TEST(SimulationNode, TableRowsAndDefaults) {
    Project p;
    auto* sim = p.add<Node_Simulation>();
    const auto& params = sim->info->parameters;
    // Asserted, so that reading index 130 below stays in range.
    ASSERT_EQ(params.size(), 131u);
    EXPECT_EQ(params[0].name, "upscaling");
    // The adv_parameters rows end at index 57, and the node's own rows begin at 58 with buoyancy.
    EXPECT_EQ(params[57].name, "adv_parameters.fuel_dissipation");
    EXPECT_EQ(params[58].name, "buoyancy");
    EXPECT_EQ(params[130].name, "prevent_velocity_leakage");
    EXPECT_EQ(sim->info->parameter_name_map.size(), 131u);  // each name once

    // A new node starts at 128 × 128 × 256 voxels, and the requested count matches it.
    EXPECT_EQ(sim->num_voxels, (std::array<double, 3>{128, 128, 256}));
    EXPECT_EQ(sim->requested_num_voxels, sim->num_voxels);
    EXPECT_EQ(sim->voxel_size, 0.1);
    EXPECT_EQ(sim->upscaling, fs::Upscaler_Setting::None);
    // The projection controls start out equal to the Fast quality preset.
    EXPECT_EQ(sim->projection_controls, nodes::projection_quality_preset(nodes::Projection_Quality::Fast));
    EXPECT_EQ(sim->wind_direction, (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(sim->loop_bounds.min, 64);
    EXPECT_EQ(sim->loop_bounds.max, 127);

    // Non-default values go in first, so the reset to 85.833 and to Min can be seen.
    sim->adv_parameters.smoke_dissipation_rate = 3;
    sim->zero_position_z = fs::Zero_Positioning::Max;
    graph::set_parameter_to_default(sim, p.id(sim, "adv_parameters.smoke_dissipation_rate"));
    graph::set_parameter_to_default(sim, p.id(sim, "zero_position_z"));
    EXPECT_EQ(sim->adv_parameters.smoke_dissipation_rate, 85.833);
    EXPECT_EQ(sim->zero_position_z, fs::Zero_Positioning::Min);

    // Each row names a parameter with its expected enforcement and fixed flag. Every row listed
    // also has exponent 1, which makes it linear.
    struct Row {
        const char* name;
        graph::Bounds_Enforcement enforced;
        bool fixed;
    };
    using E = graph::Bounds_Enforcement;
    // Whether a row is fixed does not depend on its enforcement: voxel_size is fixed with Min, and
    // projection_control_mode is fixed with None.
    for (const Row& r : {Row{"voxel_size", E::Min, true}, Row{"timestep", E::Min, false},
                         Row{"projection_controls.smooth_omega", E::Both, false},
                         Row{"adv_parameters.fuel_OIF", E::None, false}, Row{"projection_control_mode", E::None, true},
                         Row{"adv_mode", E::None, true}}) {
        const graph::Parameter_Info& info = params[size_t(p.id(sim, r.name))];
        EXPECT_EQ(info.enforced, r.enforced) << r.name;
        EXPECT_EQ(info.fixed, r.fixed) << r.name;
        EXPECT_EQ(info.exponent, 1) << r.name;
    }
}

TEST(SimulationNode, TabsFollowTheSimulationMode) {
    Project p;
    auto* sim = p.add<Node_Simulation>();
    std::vector<std::string> t = tabs(sim);
    // The default Combustion mode shows 14 tabs, with Combustion at index 4.
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[4], "Combustion");
    EXPECT_EQ(entries(sim, "Dissipation").size(), 8u);

    // Colored_Smoke removes the Combustion tab, going from 14 to 13. It also removes fuel_weight
    // from Force and cuts Dissipation from 8 rows to 3.
    sim->simulation_mode = fs::Simulation_Mode::Colored_Smoke;
    t = tabs(sim);
    EXPECT_EQ(t.size(), 13u);
    EXPECT_EQ(std::count(t.begin(), t.end(), "Combustion"), 0);
    const auto force = entries(sim, "Force");
    EXPECT_EQ(std::count(force.begin(), force.end(), "fuel_weight"), 0);
    EXPECT_EQ(force.size(), 10u);
    EXPECT_EQ(entries(sim, "Dissipation"),
              (std::vector<std::string>{"adv_parameters.force_dissipation_rate", "adv_parameters.smoke_dissipation_rate",
                                        "adv_parameters.smoke_dissipation"}));
    // In this mode the second Diffusion row is the colour diffusion speed.
    EXPECT_EQ(entries(sim, "Diffusion")[1], "adv_parameters.color_diffusion_speed");
    // A tab name the node does not know gives an empty list.
    EXPECT_TRUE(entries(sim, "No such tab").empty());
}

TEST(SimulationNode, ProjectionEntriesByControlModeAndLeakage) {
    Project p;
    auto* sim = p.add<Node_Simulation>();
    // The Projection tab has 6 rows in simple control mode and 14 in Advanced.
    EXPECT_EQ(entries(sim, "Projection").size(), 6u);
    sim->projection_control_mode = nodes::Projection_Control_Mode::Advanced;
    EXPECT_EQ(entries(sim, "Projection").size(), 14u);
    // Preventing leakage keeps all 14 rows but marks four of them "#locked ". That prefix is eight
    // characters, so substr(8) leaves the bare names.
    sim->prevent_velocity_leakage = true;
    const auto list = entries(sim, "Projection");
    ASSERT_EQ(list.size(), 14u);
    std::vector<std::string> locked;
    for (const std::string& e : list)
        if (e.starts_with("#locked ")) locked.push_back(e.substr(8));
    EXPECT_EQ(locked, (std::vector<std::string>{"projection_controls.multigrid_iterations",
                                                "projection_controls.solve_iterations",
                                                "projection_controls.smooth_omega", "projection_controls.solve_omega"}));
}

TEST(SimulationNode, TimeControlVisualAndParticlesEntries) {
    Project p;
    auto* sim = p.add<Node_Simulation>();
    // The default looping mode shows three rows.
    EXPECT_EQ(entries(sim, "Time Control"),
              (std::vector<std::string>{"looping_mode", "freeze_simulation", "timestep"}));
    sim->looping_mode = fs::Simulation_Looping_Mode::Loop_Simulation;
    const auto loop = entries(sim, "Time Control");
    // Loop mode adds an attention line, the loop bounds and the two blending rows, making six.
    ASSERT_EQ(loop.size(), 6u);
    EXPECT_TRUE(loop[0].starts_with("#attention looping_mode "));
    EXPECT_EQ(std::vector<std::string>(loop.begin() + 1, loop.end()),
              (std::vector<std::string>{"#loop_bounds", "blending_mode", "blending_curve", "freeze_simulation",
                                        "timestep"}));
    // Repeat mode adds just repeat_frames.
    sim->looping_mode = fs::Simulation_Looping_Mode::Repeat_Simulation;
    EXPECT_EQ(entries(sim, "Time Control"),
              (std::vector<std::string>{"looping_mode", "repeat_frames", "freeze_simulation", "timestep"}));

    // While the visuals are off, only their toggle is listed.
    EXPECT_EQ(entries(sim, "Visual"), (std::vector<std::string>{"visual_enable"}));
    EXPECT_EQ(entries(sim, "Particles").size(), 2u);
    sim->part_trail_size = fs::Particles_Trail_Size::_8;
    // A trail size of _8 raises the Particles rows from 2 to 7.
    EXPECT_EQ(entries(sim, "Particles").size(), 7u);
}

TEST(SimulationNode, DomainShowsTheControlledPositionWhileControlled) {
    Project p;
    auto* sim = p.add<Node_Simulation>();
    EXPECT_EQ(entries(sim, "Domain").back(), "position");
    sim->position = {1, 2.5, -3};
    // When a parent controls the node and an update runs, the Domain tab shows the position as
    // text at index 10, with three decimals and metres, for example -3 → "-3.000 m". Its last row
    // then becomes position_offset.
    sim->parent_control = true;
    sim->vtable->update(sim);
    const auto list = entries(sim, "Domain");
    EXPECT_EQ(list[10], "#text Position: x: 1.000 m, y: 2.500 m, z: -3.000 m");
    EXPECT_EQ(list.back(), "position_offset");
}

TEST(SimulationNode, SimpleModeDerivesTheCombustionValuesInForce) {
    Project p;
    // Since add runs update once, the simple-mode values are already derived. The advanced block
    // keeps its own defaults, such as fuel_OIF 45 against the derived 40.
    auto* sim = p.add<Node_Simulation>();  // a new node has been updated once
    const auto& r = sim->remap_parameters;
    EXPECT_NEAR(r.fuel_OIF, 40, 1e-9);
    EXPECT_NEAR(r.combustion_temperature_gain, 4800, 1e-9);
    EXPECT_NEAR(r.combustion_fuel_loss, 44, 1e-9);
    EXPECT_NEAR(r.combustion_gas_release, 60, 1e-9);
    EXPECT_NEAR(r.extinction_smoke_gain, 15, 1e-9);
    // smoke_dissipation_rate is not derived; it is copied across from the advanced block.
    EXPECT_EQ(r.smoke_dissipation_rate, sim->adv_parameters.smoke_dissipation_rate);  // kept from the advanced block
    const auto& a = sim->adv_parameters;
    EXPECT_EQ(a.fuel_OIF, 45);
    EXPECT_EQ(a.combustion_temperature_gain, 1700);
    EXPECT_EQ(a.combustion_fuel_loss, 39.583);
    EXPECT_EQ(a.combustion_gas_release, 70.833);
    EXPECT_EQ(a.extinction_smoke_gain, 30);

    // The first update in advanced mode copies the remap values into adv_parameters and records
    // the mode in previous_mode. The next update neither copies again nor changes the remap
    // values.
    sim->adv_mode = true;
    sim->vtable->update(sim);
    EXPECT_EQ(sim->adv_parameters, sim->remap_parameters);
    sim->adv_parameters.fuel_OIF = 12;  // an advanced edit survives later updates
    const auto remap = sim->remap_parameters;
    sim->vtable->update(sim);
    EXPECT_EQ(sim->adv_parameters.fuel_OIF, 12);
    EXPECT_EQ(sim->remap_parameters, remap);
    EXPECT_TRUE(sim->previous_mode);
}

// Files may hold any value: values outside every bound and enumerations that name no
// member are taken as they are, and the tabs still list what they can.
TEST(SimulationNode, ValuesOutsideTheBoundsAreHandled) {
    Project p;
    auto* sim = p.add<Node_Simulation>();
    // These values lie outside the bounds and are taken as they are, with no clamping. For
    // example, master_flame 500 comes through as fuel_OIF 500.
    sim->timestep = 0;
    sim->voxel_size = -1;
    sim->master_flame = 500;
    sim->visual_mode = fs::Vector_Grid_Vis_Mode(7);
    sim->part_trail_size = fs::Particles_Trail_Size(200);
    sim->part_trail_type = fs::Particles_Trail_Type(9);
    sim->vtable->update(sim);
    EXPECT_EQ(sim->remap_parameters.fuel_OIF, 500);
    // An enumeration value that names no member does not change the Visual list: it has one row
    // while off and four while on.
    EXPECT_EQ(entries(sim, "Visual").size(), 1u);
    sim->visual_enable = true;
    EXPECT_EQ(entries(sim, "Visual"),
              (std::vector<std::string>{"visual_enable", "persistent_gizmo", "visual_mode", "visual_limit"}));
    // A trail size that names no member gives 3 Particles rows, which is neither the 2 of the
    // default nor the 7 of _8.
    EXPECT_EQ(entries(sim, "Particles").size(), 3u);
}

TEST(SimulationNode, ProjectionQualityPresets) {
    using nodes::Projection_Quality;
    const nodes::Projection_Controls extreme = nodes::projection_quality_preset(Projection_Quality::Extreme);
    // The Extreme preset's eight fields, in the order they are declared.
    EXPECT_EQ(extreme, (nodes::Projection_Controls{1, 4, 36, 32, 4, 120, 170, 180}));
    EXPECT_EQ(nodes::projection_quality_preset(Projection_Quality::Balanced).sor_iterations, 8);
    EXPECT_EQ(nodes::projection_quality_preset(Projection_Quality(9)), extreme);  // no member: the last preset
}

TEST(SimulationNode, OneEnabledSimulationPerProject) {
    Project p;
    p.add<Node_Simulation>();
    // Asked of the context after one Simulation node exists, so a second is refused with this
    // exact message.
    const graph::Can_Add second = graph::can_add_node_of_type(p.ctx, graph::type_id_of<Node_Simulation>);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, "There can only be a maximum of 1 Simulation node");
}

}  // namespace
