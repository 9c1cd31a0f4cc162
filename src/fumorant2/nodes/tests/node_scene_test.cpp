// The Scene node type: its parameter table as transcribed and the entries of its tabs,
// with the colour ramp's warning in each of its cases.

#include <cmath>

#include "node_project.h"

namespace {

using nodes::Node_Scene;
using test_nodes::entries;
using test_nodes::Project;
namespace fs = fumorant_simulator;

// Builds a fresh Project, so the registry and context are new and the Scene node is added without
// being selected.
TEST(SceneNode, TableRowsAndDefaults) {
    Project p;
    auto* scene = p.add<Node_Scene>();
    const auto& params = scene->info->parameters;
    // The size is asserted and not just expected, because the index 54 below must exist. With 55
    // entries in the name map too, each of the 55 names maps to exactly one row.
    ASSERT_EQ(params.size(), 55u);
    EXPECT_EQ(params[0].name, "post_proc_extra_AKF_radius");
    EXPECT_EQ(params[54].name, "vignette_intensity");
    EXPECT_EQ(scene->info->parameter_name_map.size(), 55u);
    EXPECT_EQ(scene->hdr_tonemapping_mode, fs::Tonemapping_Mode::Lottes);
    EXPECT_EQ(scene->real_gamma, 2.2);

    // Non-default values go in first, so the two resets below can be seen to change them.
    scene->remap_color.rgba = {0.1, 0.2, 0.3, 0.4};
    scene->dither_type = fs::Dither_Mode::Bayer_4x4;
    graph::set_parameter_to_default(scene, p.id(scene, "remap_color"));
    graph::set_parameter_to_default(scene, p.id(scene, "dither_type"));
    EXPECT_EQ(scene->remap_color.rgba, (std::array<double, 4>{1, 1, 1, 1}));
    EXPECT_EQ(scene->dither_type, fs::Dither_Mode::Bayer_2x2);

    // The one slider with a root response: its middle and where its default sits.
    const graph::Parameter_Info& aniso = params[size_t(p.id(scene, "post_proc_extra_AKF_aniso"))];
    // The two checks are inverses of one another at the slider's middle. Going one way gives 100 *
    // 0.5^0.25 ≈ 84.09; going the other turns 50 into 0.5^4 = 0.0625.
    EXPECT_NEAR(graph::denormalize_value(aniso.bounds, aniso.exponent, 0.5), 100 * std::pow(0.5, 0.25), 1e-9);
    EXPECT_NEAR(graph::denormalize_value(aniso.bounds, aniso.exponent, 0.5), 84.09, 0.01);
    EXPECT_NEAR(graph::normalize_value(aniso.bounds, aniso.exponent, 50), 0.0625, 1e-12);
    // No Scene row is marked fixed.
    for (const graph::Parameter_Info& info : params) EXPECT_FALSE(info.fixed) << info.name;
}

TEST(SceneNode, StyleListsTheChosenStyleAndRemapping) {
    Project p;
    auto* scene = p.add<Node_Scene>();
    const auto plain = entries(scene, "Style");
    // Asserted, so that front() and back() below read from a list that is not empty.
    ASSERT_EQ(plain.size(), 10u);
    EXPECT_EQ(plain.front(), "rendering_style");
    EXPECT_EQ(plain.back(), "remap_style");

    scene->rendering_style = fs::Rendering_Style::Colored_thick_strokes;
    // This style adds eight rows to the Style tab, taking it from 10 to 18.
    EXPECT_EQ(entries(scene, "Style").size(), 18u);
    scene->rendering_style = fs::Rendering_Style(250);  // from a damaged file
    // An enumeration value that names no member gives back the plain list instead of failing.
    EXPECT_EQ(entries(scene, "Style"), plain);

    scene->remap_style = fs::Color_Remap_Style::Greyscale_to_colorramp;
    EXPECT_EQ(entries(scene, "Style").back(), "remap_ramp");
    // Every tonemapping mode from 0 to 9 gives the same eight Tonemapping entries.
    for (int mode = 0; mode < 10; ++mode) {
        scene->hdr_tonemapping_mode = fs::Tonemapping_Mode(mode);
        EXPECT_EQ(entries(scene, "Tonemapping").size(), 8u);
    }
    // A tab name the node does not know gives an empty list, not an error.
    EXPECT_TRUE(entries(scene, "Unknown").empty());
}

TEST(SceneNode, ColorRampWarnsUntilAGradientDrivesIt) {
    Project p;
    auto* scene = p.add<Node_Scene>();
    scene->remap_style = fs::Color_Remap_Style::Use_as_palette;
    // Copies the last five Style entries. It needs at least five, which the plain list of 10 has.
    auto tail = [&] {
        const auto list = entries(scene, "Style");
        return std::vector<std::string>(list.end() - 5, list.end());
    };
    EXPECT_EQ(tail(), (std::vector<std::string>{
                          "#attention remap_color Expose the Color ramp to use a color gradient", "remap_dither_type",
                          "remap_dither_intensity", "remap_dither_size", "remap_weight_channels"}));

    // Once remap_color is exposed as a pin, the warning changes from asking to expose it to asking
    // to connect it.
    graph::Input_Pin* ramp = graph::add_parameter_pin(scene, p.id(scene, "remap_color"));
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(tail()[0], "#attention remap_color Connect the Color ramp pin to a gradient node");
    auto* constant = p.add<graph::Node_Color>();
    // A constant colour node on the ramp pin still leaves the warning, because only a gradient
    // source clears it.
    test_nodes::link(constant, 0, ramp);
    EXPECT_EQ(tail()[0], "#attention remap_color Connect the Color ramp pin to a gradient node");
    auto* gradient = p.add<graph::Node_Color_Gradient>();
    // This link replaces the constant's link, so the gradient is now the only driver.
    test_nodes::link(gradient, 0, ramp);  // the ramp pin takes one link
    EXPECT_EQ(tail()[0], "remap_color");
}

}  // namespace
