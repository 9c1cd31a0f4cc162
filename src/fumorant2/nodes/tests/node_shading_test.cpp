// The Shading node type: its parameter table as transcribed, the tabs and entries that
// follow its mode, the Simulation node behind its Scene and its colour pins, and the
// lighting values and pins its update makes.

#include "node_project.h"

namespace {

using nodes::Node_Scene;
using nodes::Node_Shading;
using nodes::Node_Simulation;
using test_nodes::entries;
using test_nodes::Project;
using test_nodes::tabs;
namespace fs = fumorant_simulator;

// A Combustion simulation feeding a Scene that the Shading node feeds.
struct Wired : Project {
    // Default member initialisers run after the Project base is built, and in this order. So
    // registry and ctx exist before each add, and the three nodes join the context as Simulation,
    // Scene, Shading.
    Node_Simulation* sim = add<Node_Simulation>();
    Node_Scene* scene = add<Node_Scene>();
    Node_Shading* shading = add<Node_Shading>();
    Wired() {
        // The Shading node reaches the Simulation only through the Scene. The search test below
        // depends on this: looking upstream from the Shading finds no Simulation.
        test_nodes::link(sim, 0, scene->inputs[3]);      // Volume
        test_nodes::link(shading, 0, scene->inputs[0]);  // Shading
    }
};

// Counts every input pin with this label, so a pin added twice shows up as 2, and a missing pin
// gives 0.
size_t count_inputs(const graph::Node* node, std::string_view label) {
    return size_t(std::count_if(node->inputs.begin(), node->inputs.end(),
                                [&](const graph::Input_Pin* pin) { return pin->info->label == label; }));
}

TEST(ShadingNode, TableRowsAndDefaults) {
    Project p;
    auto* shading = p.add<Node_Shading>();
    const auto& params = shading->info->parameters;
    // Asserted before index 87 is read. With 88 entries in the name map as well, every row name is
    // unique.
    ASSERT_EQ(params.size(), 88u);
    EXPECT_EQ(params[0].name, "master_extinction_color");
    EXPECT_EQ(params[87].name, "fuel_density_scale");
    EXPECT_EQ(shading->info->parameter_name_map.size(), 88u);
    EXPECT_TRUE(shading->element_flames_level && shading->element_smoke_level && !shading->element_fuel_level);
    EXPECT_EQ(shading->flames_coloring_source, fs::Flames_Coloring_Type::Blackbody);
    // Stored as fractions from 0 to 1. For example 77/255 ≈ 0.302 and 65/255 ≈ 0.255.
    EXPECT_EQ(shading->master_extinction_color.rgb, (std::array<double, 3>{77 / 255.0, 65 / 255.0, 0.2}));
    EXPECT_EQ(params[size_t(p.id(shading, "masking_active"))].label, "Masking Active");

    // Zeroed first, so the reset to 0.92, 0.5, 0.2, 1 can be seen.
    shading->flames_Ramp_color.rgba = {0, 0, 0, 0};
    graph::set_parameter_to_default(shading, p.id(shading, "flames_Ramp_color"));
    EXPECT_EQ(shading->flames_Ramp_color.rgba, (std::array<double, 4>{0.92, 0.5, 0.2, 1.0}));

    const graph::Parameter_Info& red = params[size_t(p.id(shading, "flames_R_ramp"))];
    // The slider's midpoint for the red ramp, under its bounds and exponent, lands at 0.946875.
    EXPECT_NEAR(graph::denormalize_value(red.bounds, red.exponent, 0.5), 0.946875, 1e-12);
}

TEST(ShadingNode, AdvancedModeAddsTheOcclusionTab) {
    Wired w;
    // Simple mode shows seven tabs.
    EXPECT_EQ(tabs(w.shading), (std::vector<std::string>{"Lighting", "Scattering", "Emissive masking", "Flames",
                                                         "Smoke", "Fuel", "Rendering"}));
    EXPECT_EQ(entries(w.shading, "Scattering").size(), 5u);
    // Advanced mode puts "AO (adv)" at index 2, which pushes Emissive masking to index 3. It also
    // grows Scattering from 5 entries to 18, and Lighting starts with an attention line.
    w.shading->adv_mode = true;
    const auto t = tabs(w.shading);
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], "AO (adv)");
    EXPECT_TRUE(entries(w.shading, "Lighting")[0].starts_with("#attention adv_mode "));
    EXPECT_EQ(entries(w.shading, "Scattering").size(), 18u);
}

TEST(ShadingNode, SimpleModeDerivesTheLightingInForce) {
    Project p;
    // Since add runs update once, remap_parameters already hold the lighting values derived from
    // the simple-mode defaults.
    auto* shading = p.add<Node_Shading>();  // a new node has been updated once
    const auto& r = shading->remap_parameters;
    EXPECT_NEAR(r.shadowing_scattering, 0.625, 1e-12);
    EXPECT_NEAR(r.shadow_softness, 50, 1e-12);
    EXPECT_NEAR(r.max_shadow_density, 0.26, 1e-12);
    EXPECT_NEAR(r.mopf_phase_excentricity, 50, 1e-12);
    EXPECT_NEAR(r.ao_intensity, 25, 1e-12);
    EXPECT_NEAR(r.ao_max_attenuation_dl, 38.75, 1e-12);
    EXPECT_NEAR(r.ao_max_attenuation_em, 38.75, 1e-12);
    // The extinction colour is passed through unchanged from the master value.
    EXPECT_EQ(r.extinction_color.rgb, shading->master_extinction_color.rgb);

    // Both a sharpness of 100 and one of 150, above it, drive scattering and softness to exactly
    // zero rather than below it.
    for (double sharpness : {100.0, 150.0}) {
        shading->master_shadowing_sharpness = sharpness;
        shading->vtable->update(shading);
        EXPECT_EQ(r.shadowing_scattering, 0);
        EXPECT_EQ(r.shadow_softness, 0);
    }

    // The first update in advanced mode copies the derived values into adv_parameters. A later
    // update leaves edits there alone, so 7 survives.
    shading->adv_mode = true;
    shading->vtable->update(shading);
    EXPECT_EQ(shading->adv_parameters.shadowing_scattering, r.shadowing_scattering);
    EXPECT_EQ(shading->adv_parameters.ao_intensity, r.ao_intensity);
    EXPECT_EQ(shading->adv_parameters.scattering_tinting.rgb, r.scattering_tinting.rgb);
    shading->adv_parameters.powder_intensity = 7;
    shading->vtable->update(shading);
    EXPECT_EQ(shading->adv_parameters.powder_intensity, 7);
}

TEST(ShadingNode, WithoutASimulationTheElementTabsShrink) {
    Project p;
    auto* shading = p.add<Node_Shading>();
    // With no Scene or Simulation linked, Flames keeps only the hidden colour row and Fuel keeps
    // only its toggle.
    EXPECT_EQ(entries(shading, "Flames"), (std::vector<std::string>{"#hidden flames_Ramp_color"}));
    EXPECT_EQ(entries(shading, "Fuel"), (std::vector<std::string>{"element_fuel_level"}));
    EXPECT_EQ(entries(shading, "Smoke"), (std::vector<std::string>{"element_smoke_level", "smoke_density_min",
                                                                  "smoke_density_clamp", "smoke_density_scale"}));
    // Turning smoke off hides the density rows and leaves the toggle and a hidden colour row.
    shading->element_smoke_level = false;
    EXPECT_EQ(entries(shading, "Smoke"),
              (std::vector<std::string>{"element_smoke_level", "#hidden color_single_smoke"}));
}

TEST(ShadingNode, FlamesAndFuelFollowTheSimulationMode) {
    // A Colored_Smoke simulation behind the Scene has no flames either.
    Wired w;
    // No update runs between these changes, so the Flames rows follow the linked Simulation's
    // current mode each time entries are asked for.
    w.sim->simulation_mode = fs::Simulation_Mode::Colored_Smoke;
    EXPECT_EQ(entries(w.shading, "Flames"), (std::vector<std::string>{"#hidden flames_Ramp_color"}));
    w.sim->simulation_mode = fs::Simulation_Mode::Combustion;
    // In Combustion mode the Flames tab has 13 rows, and turning fuel on opens five Fuel rows.
    EXPECT_EQ(entries(w.shading, "Flames").size(), 13u);
    w.shading->element_fuel_level = true;
    EXPECT_EQ(entries(w.shading, "Fuel").size(), 5u);
}

TEST(ShadingNode, ColourEntriesFollowTheColourPins) {
    Wired w;
    // Returns the first Flames entry that mentions flames_Ramp_color, or an empty string if there
    // is none.
    auto flame_color_entry = [&] {
        for (const std::string& e : entries(w.shading, "Flames"))
            if (e.find("flames_Ramp_color") != std::string::npos) return e;
        return std::string();
    };
    w.shading->flames_coloring_source = fs::Flames_Coloring_Type::Exposed_Color_Gradient;
    // Before an update the Fire color pin does not exist yet, so the warning asks for it to be
    // exposed. After the update it asks for the pin to be connected.
    EXPECT_EQ(flame_color_entry(), "#attention flames_Ramp_color Expose the fire color to use a color gradient");
    w.shading->vtable->update(w.shading);
    EXPECT_EQ(flame_color_entry(),
              "#attention flames_Ramp_color Connect the fire color pin to a gradient, color or modulator node");
    auto* gradient = w.add<graph::Node_Color_Gradient>();
    // This lookup only succeeds because the update above created the Fire color pin.
    test_nodes::link(gradient, 0, graph::find_input_pin_by_label(w.shading, "Fire color"));
    EXPECT_EQ(flame_color_entry(), "flames_Ramp_color");

    w.shading->flames_coloring_source = fs::Flames_Coloring_Type::Color_Ramp;
    // Under Color_Ramp colouring a linked gradient is ignored, and the row says so.
    EXPECT_EQ(flame_color_entry(),
              "#attention flames_Ramp_color Gradients are ignored when using color ramp coloring scheme");
    w.shading->flames_coloring_source = fs::Flames_Coloring_Type::Blackbody;
    // With flames and scattering contribution both off, the linked pin still keeps the colouring
    // rows, including the blackbody notice.
    w.shading->element_flames_level = false;
    w.shading->flames_scattering_contribution = false;
    const auto linked_only = entries(w.shading, "Flames");  // the linked pin keeps the colouring rows
    EXPECT_NE(std::find(linked_only.begin(), linked_only.end(),
                        "#label Fire color is ignored when using blackbody coloring scheme"),
              linked_only.end());

    w.shading->smoke_coloring_source = fs::Smoke_Coloring_Type::Exposed_Color_Gradient;
    // The update creates the smoke colour pin, which switches its warning to the connect form.
    w.shading->vtable->update(w.shading);
    const auto smoke = entries(w.shading, "Smoke");
    EXPECT_NE(std::find(smoke.begin(), smoke.end(),
                        "#attention color_single_smoke Connect the smoke color pin to a gradient, color or modulator "
                        "node"),
              smoke.end());
}

TEST(ShadingNode, ExposedGradientAddsOnePinInPlaceOfOtherDrivers) {
    Wired w;
    const int64_t fire = w.id(w.shading, "flames_Ramp_color");
    const int64_t smoke = w.id(w.shading, "color_single_smoke");
    // The two colours get an automation and a randomization entry. Exposed-gradient mode is
    // expected to replace both with a pin.
    w.shading->parameter_automation[fire] = {};
    w.shading->parameter_randomization[smoke] = {};
    w.shading->flames_coloring_source = fs::Flames_Coloring_Type::Exposed_Color_Gradient;
    w.shading->smoke_coloring_source = fs::Smoke_Coloring_Type::Exposed_Color_Gradient;
    // Three updates show that repeating the update neither adds a second pin nor brings the
    // removed drivers back.
    for (int i = 0; i < 3; ++i) w.shading->vtable->update(w.shading);
    EXPECT_EQ(count_inputs(w.shading, "Fire color"), 1u);
    EXPECT_EQ(count_inputs(w.shading, "Smoke color"), 1u);
    EXPECT_EQ(w.shading->inputs.size(), 3u);  // Lights, then the two colours
    EXPECT_FALSE(w.shading->parameter_automation.contains(fire));
    EXPECT_FALSE(w.shading->parameter_randomization.contains(smoke));
    // The fire colour's override now reports Pin.
    EXPECT_EQ(graph::get_parameter_override(w.shading, fire), graph::Parameter_Override::Pin);
}

TEST(NodeSearches, SceneAndSimulationAroundTheShading) {
    Wired w;
    // Looking downstream from the Shading finds the Scene, and looking upstream from the Scene
    // finds the Simulation.
    EXPECT_EQ(nodes::find_connected_scene_node(w.shading, nodes::Search_Direction::Downstream), w.scene);
    EXPECT_EQ(nodes::find_connected_simulation_node(w.scene, nodes::Search_Direction::Upstream), w.sim);
    EXPECT_EQ(nodes::find_connected_simulation_node(w.shading, nodes::Search_Direction::Upstream), nullptr);
    // A Simulation linked into the Scene's Volume input is not reported as a volume node.
    EXPECT_EQ(nodes::find_connected_volume_node(w.scene, nodes::Search_Direction::Upstream), nullptr);
    w.sim->on = false;  // a switched-off node is a wall
    // The link is still in place; only the node's on flag has changed.
    EXPECT_EQ(nodes::find_connected_simulation_node(w.scene, nodes::Search_Direction::Upstream), nullptr);
}

}  // namespace
