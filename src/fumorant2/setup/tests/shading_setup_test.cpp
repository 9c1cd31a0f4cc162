/*
 * Tests of the shading setup: how setup_shading_context chooses between the adv and remap
 * parameter sets and gates the shadow values on its third argument, how colours, remap ranges and
 * light angles are converted, which lights setup_lights collects from a scene, and what
 * setup_sky_and_ground copies from linked Skybox and Ground nodes. Shaded_Scene builds a Scene
 * with a linked Shading node and adds lights to it, so each light test starts from the same graph.
 * Each test writes into its own fs::Shading_Context and reads the fields back.
 */
#include "fumorant2/setup/shading_setup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/light_data.h"
#include "fumorant2/setup/shading_values.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

// A Scene with its Shading linked. Members initialise in declaration order, so project exists
// before scene and shading are added to it.
struct Shaded_Scene {
    test_nodes::Project project;
    nodes::Node_Scene* scene = project.add<nodes::Node_Scene>();
    nodes::Node_Shading* shading = project.add<nodes::Node_Shading>();
    fs::Shading_Context sc{};

    Shaded_Scene() { test_nodes::link(shading, 0, graph::find_input_pin_by_label(scene, "Shading")); }

    // Links a new light into the "Lights" input of the given shading, which need not be the one
    // linked to the scene.
    template <typename Light>
    Light* add_light(nodes::Node_Shading* to, bool active) {
        auto* light = project.add<Light>();
        light->active = active;
        test_nodes::link(light, 0, graph::find_input_pin_by_label(to, "Lights"));
        return light;
    }
    void run_lights() { setup_lights(sc, *project.ctx, shading, scene); }
};

TEST(ShadingSetup, ParameterSetAndVolumeConnection) {
    nodes::Node_Shading shading{};
    shading.adv_parameters.scattering_intensity = 7;
    shading.adv_parameters.max_shadow_density = 2;
    shading.adv_parameters.shadowing_intensity = 3;
    shading.remap_parameters.scattering_intensity = 5;
    fs::Shading_Context sc{};
    // With adv_mode off, scattering_intensity comes from the remap set (5), not from the adv set
    // (7).
    setup_shading_context(sc, shading, false);
    EXPECT_EQ(sc.scattering_intensity, 5);
    shading.adv_mode = true;
    setup_shading_context(sc, shading, false);
    EXPECT_EQ(sc.scattering_intensity, 7);
    // With the third argument false the node's shadow values are not used: density drops to 0.001
    // and shadowing to 0.
    EXPECT_EQ(sc.max_shadow_density, 0.001f);
    EXPECT_EQ(sc.shadowing_intensity, 0);
    setup_shading_context(sc, shading, true);
    // With true, the node's density of 2 is used with 0.001 added, and shadowing 3 passes through
    // unchanged.
    EXPECT_EQ(sc.max_shadow_density, 2.001f);
    EXPECT_EQ(sc.shadowing_intensity, 3);
}

TEST(ShadingSetup, SingleColourSmokeIsLinearisedOnlyInTheShadingContext) {
    nodes::Node_Shading shading{};
    shading.smoke_coloring_source = fs::Smoke_Coloring_Type::Single_Color;
    shading.color_single_smoke.rgba = {0.5, 1.0, 0.0, 0.5};
    shading.color_dense_smoke.rgba = {0.25, 0.25, 0.25, 1};
    fs::Shading_Context sc{};
    fs::Simulation_Context ctx{};
    setup_shading_context(sc, shading, true);
    setup_density_display(ctx, shading);
    // The shading context gets the single-smoke colour converted: red 0.5 becomes about 0.2176,
    // while 1.0 and the alpha of 0.5 stay as they are.
    EXPECT_NEAR(sc.color_dense_smoke[0], 0.2176f, 1e-4);
    EXPECT_EQ(sc.color_dense_smoke[1], 1.0f);
    EXPECT_EQ(sc.color_dense_smoke[3], 0.5f);
    // The density display in the simulation context takes the dense-smoke colour as given, with no
    // conversion.
    EXPECT_EQ(ctx.color_dense_smoke, (std::array<float, 4>{0.25f, 0.25f, 0.25f, 1}));
}

TEST(ShadingSetup, RemapRangesStayFinite) {
    struct Case {
        graph::Min_Max_Float range;
        float offset, scale;
    };
    // The expected values fit scale = 1/(max−min) and offset = −min·scale: {0.2,0.7} gives 2 and
    // −0.4. The empty range {0.5,0.5} gets 1e6 and −5e5, so it stays finite.
    const Case cases[] = {{{0.2, 0.7}, -0.4f, 2}, {{0, 1}, 0, 1}, {{0.5, 0.5}, -5e5f, 1e6f}};
    for (const Case& c : cases) {
        Remap r = remap_of(c.range);
        // The tolerance is relative to the expected value, so for the zero offset it is exactly
        // zero.
        EXPECT_NEAR(r.offset, c.offset, std::fabs(c.offset) * 1e-5) << c.range.min;
        EXPECT_NEAR(r.scale, c.scale, c.scale * 1e-5) << c.range.min;
    }
}

TEST(ShadingSetup, LightAnglesFromDirection) {
    struct Case {
        std::array<double, 3> d;
        float azimuth, elevation;
    };
    // +x gives an azimuth of −90 and +y gives −180. Straight down (−z) gives an elevation of 90
    // with an azimuth of −90.
    const Case cases[] = {{{1, 0, 0}, -90, 0}, {{0, 1, 0}, -180, 0}, {{0, 0, -1}, -90, 90}};
    for (const Case& c : cases) {
        auto [azimuth, elevation] = light_angles_from_direction(c.d);
        EXPECT_NEAR(azimuth, c.azimuth, 1e-4) << c.d[0] << c.d[1] << c.d[2];
        EXPECT_NEAR(elevation, c.elevation, 1e-4) << c.d[0] << c.d[1] << c.d[2];
    }
}

TEST(ShadingSetup, DirectionalLightByPositionsUsesTheSettledDefinition) {
    test_nodes::Project project;  // registers the node types
    nodes::Node_Light_Directional& light = *project.add<nodes::Node_Light_Directional>();
    light.light_azimuth = 30;
    light.light_source_position = {0, 0, 0};
    // Source at the origin and target at +y give the direction (0,1,0), the second case above,
    // hence −180 once positions are used.
    light.light_target_position = {0, 1, 0};
    light.light_dir_definition = nodes::Dir_Light_Definition_Type::Positions;
    auto data = light_data_from_node(&light);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::get<fs::Directional_Light_Data>(*data).azimuth, 30);  // not settled yet
    // Once the previous definition equals the current one, the positions decide the azimuth in
    // place of the stored 30.
    light.light_dir_definition_prev = nodes::Dir_Light_Definition_Type::Positions;
    EXPECT_NEAR(std::get<fs::Directional_Light_Data>(*light_data_from_node(&light)).azimuth, -180, 1e-4);
}

TEST(ShadingSetup, LightsFeedingThisShadingAndSwitchedOn) {
    Shaded_Scene g;
    g.add_light<nodes::Node_Light_Point>(g.shading, true)->light_intensity = 1;
    g.add_light<nodes::Node_Light_Ambient>(g.shading, false);
    g.add_light<nodes::Node_Light_Spot>(g.shading, true)->light_intensity = 2;
    auto* other = g.project.add<nodes::Node_Shading>();  // feeds no Scene
    g.add_light<nodes::Node_Light_Point>(other, true);
    // The list is filled with five entries first, to show that the result replaces the list
    // instead of adding to it.
    g.sc.lights_data.resize(5);
    g.run_lights();
    // Only the active point and spot lights on the scene's shading remain, in link order. The
    // inactive ambient light and the light on the other shading are dropped.
    ASSERT_EQ(g.sc.lights_data.size(), 2u);
    EXPECT_EQ(std::get<fs::Point_Light_Data>(g.sc.lights_data[0]).intensity, 1);
    EXPECT_EQ(std::get<fs::Spot_Light_Data>(g.sc.lights_data[1]).intensity, 2);
}

TEST(ShadingSetup, LightWithoutActiveParameterIsLeftOut) {
    Shaded_Scene g;
    auto* light = g.add_light<nodes::Node_Light_Point>(g.shading, true);
    graph::Node_Info malformed = *light->info;  // as a malformed project could describe it
    malformed.parameter_name_map.erase("active");
    // The pointer is put back right after the run, so the node does not keep pointing at a local
    // copy once the test ends.
    graph::Node_Info* own = light->info;
    light->info = &malformed;
    g.run_lights();
    light->info = own;
    // A light whose info lacks the "active" parameter is skipped, not read.
    EXPECT_TRUE(g.sc.lights_data.empty());
    g.run_lights();
    EXPECT_EQ(g.sc.lights_data.size(), 1u);
}

TEST(ShadingSetup, SkyboxSunAndRemoval) {
    Shaded_Scene g;
    auto* sky = g.project.add<nodes::Node_Skybox>();
    test_nodes::link(sky, 0, graph::find_input_pin_by_label(g.scene, "Skybox"));
    sky->background_color.rgb = {0.5, 0.5, 0.5};
    auto* sun = g.project.add<nodes::Node_Light_Directional>();
    // The sun is inactive, yet the skybox still takes it: has_sun is set and its intensity of 4 is
    // copied.
    sun->active = false;
    sun->light_intensity = 4;
    test_nodes::link(sun, 0, graph::find_input_pin_by_label(sky, "Sun"));
    setup_sky_and_ground(g.sc, g.scene);
    EXPECT_TRUE(g.sc.has_skybox);
    EXPECT_TRUE(g.sc.skybox_data.has_sun);
    EXPECT_EQ(g.sc.skybox_data.sun_light_data.intensity, 4);
    EXPECT_EQ(g.sc.skybox_data.background_color[0], 0.5f);  // no gamma

    // Unlinking the sun clears has_sun and zeroes the sun's light data.
    graph::unlink_all(graph::find_input_pin_by_label(sky, "Sun"));
    setup_sky_and_ground(g.sc, g.scene);
    EXPECT_FALSE(g.sc.skybox_data.has_sun);
    EXPECT_EQ(g.sc.skybox_data.sun_light_data.intensity, 0);

    // The style is set to a non-default value before the skybox is unlinked, so its reset to the
    // default can be seen.
    sky->background_style = fs::Background_Style(1);
    graph::unlink_all(graph::find_input_pin_by_label(g.scene, "Skybox"));
    setup_sky_and_ground(g.sc, g.scene);
    EXPECT_FALSE(g.sc.has_skybox);
    EXPECT_EQ(g.sc.skybox_data.background_style, fs::Background_Style{});
    EXPECT_EQ(g.sc.skybox_data.background_color[0], 0.5f);  // kept
}

TEST(ShadingSetup, GroundTakesTheGridConstants) {
    Shaded_Scene g;
    auto* ground = g.project.add<nodes::Node_Ground>();
    ground->ground_distance = 3;
    test_nodes::link(ground, 0, graph::find_input_pin_by_label(g.scene, "Ground"));
    setup_sky_and_ground(g.sc, g.scene);
    EXPECT_TRUE(g.sc.has_ground);
    // ground_distance is copied from the node. The smoothing and axis colour are fixed values this
    // test never sets.
    EXPECT_EQ(g.sc.ground_data.ground_distance, 3);
    EXPECT_EQ(g.sc.ground_data.ground_grid_smoothing, 0.75f);
    EXPECT_EQ(g.sc.ground_data.ground_axis_x, (std::array<float, 3>{0.494f, 0.176f, 0.227f}));
}

}  // namespace
}  // namespace fumorant2
