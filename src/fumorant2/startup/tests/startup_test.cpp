// What holds after the start-up initialiser: the viewport's quality and camera defaults,
// the node type lists and generic node descriptions, and the number converters the widgets use.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/startup/node_categories.h"
#include "fumorant2/startup/startup.h"
#include "tessel/string_conversion/string_conversion.h"
#include "testsupport/log_capture.h"

namespace {

// Checks the start-up initialiser. Before it runs, the viewport rect is zero. After one call, the
// viewport quality, camera sensitivities, node lists and node descriptions hold their start
// values. A second call leaves a changed setting alone and logs a message containing "second
// time". The other two tests check the field names the configuration uses for the render-quality
// record, and that the float and integer converters evaluate an expression and accept words after
// it.
TEST(Startup, PackageGlobalsHoldTheirStartValuesOnce) {
    // The all-zero rect before the call shows that the {0, 0, 4, 4} checked below is written by
    // the initialiser.
    EXPECT_EQ(fumorant2::viewport_rect, (std::array<int32_t, 4>{0, 0, 0, 0}));  // zero before
    fumorant2::init_package_globals();

    // A fresh settings record gives the viewport its starting quality.
    const fumorant2::Render_Quality_Settings q = fumorant2::App_Settings{}.viewport_render_quality;
    EXPECT_EQ(q.lighting_quality, 1);
    EXPECT_TRUE(q.checkerboard_rendering);
    EXPECT_TRUE(q.disable_checkerboard_part);
    EXPECT_FALSE(q.raymarch_tricubic || q.raymarch_tricubic_smoke || q.raymarch_tricubic_shadows ||
                 q.raymarch_tricubic_ambient || q.raymarch_HQgradients);
    EXPECT_EQ(q.raymarch_tricubic_intensity, 1.0);
    EXPECT_EQ(q.raymarch_step_len, 1.5);
    EXPECT_TRUE(q.raymarch_dithering);
    EXPECT_EQ(q.raymarch_dithering_intensity, 1.0);
    EXPECT_EQ(q.SDF_aa, fumorant2::SDF_Aa_Mode::FXAA);
    EXPECT_EQ(q.SOIT_quality, fumorant2::SOIT_Quality::Low);
    EXPECT_EQ(fumorant2::orbit_sensitivity_degrees, 0.4);
    EXPECT_EQ(fumorant2::pan_sensitivity, 10.0);
    // After initialisation the viewport rect is {0, 0, 4, 4} and its id is 0.
    EXPECT_EQ(fumorant2::viewport_rect, (std::array<int32_t, 4>{0, 0, 4, 4}));
    EXPECT_EQ(fumorant2::viewport_rect_id, 0u);
    EXPECT_EQ(fumorant2::node_categories.size(), 16u);
    EXPECT_EQ(fumorant2::color_gradient_compatible_node_types.size(), 10u);
    EXPECT_EQ(nodes::import_transform_output_node_types.size(), 16u);
    // Generic node descriptions, built after the lists they view.
    EXPECT_EQ(fumorant2::oscillator_node_info.label, "Mod: Oscillator");
    EXPECT_EQ(fumorant2::color_node_info.label, "Color: Constant");
    // This compares data pointers, not contents: the time-shift pin must view the modulator list
    // itself, so that list has to be built before this description.
    EXPECT_EQ(fumorant2::time_shift_node_info.input_pins.at(0).compatible_types.data(),
              fumorant2::modulator_node_types.data());
    // Node type descriptions, with pins that copied the lists built before them.
    EXPECT_EQ(nodes::simulation_node_info.parameters.size(), 131u);
    EXPECT_EQ(nodes::shading_node_info.parameters.size(), 88u);
    EXPECT_EQ(nodes::scene_node_info.parameters.size(), 55u);
    // The shading node's first input pin accepts exactly 4 node types.
    EXPECT_EQ(nodes::shading_node_info.input_pins[0].compatible_types.size(), 4u);
    EXPECT_EQ(nodes::volume_node_info.parameters.size(), 104u);
    // The emitter's first pin must point at the same storage as shape_source_node_types.
    EXPECT_EQ(nodes::emitter_node_info.input_pins[0].compatible_types.data(), nodes::shape_source_node_types.data());

    // A second run would undo what the configuration has set since.
    fumorant2::pan_sensitivity = 3;
    // The capture is created just before the second call so that it holds the message that call
    // logs.
    testsupport::Log_Capture log;
    fumorant2::init_package_globals();
    EXPECT_EQ(fumorant2::pan_sensitivity, 3);
    EXPECT_TRUE(log.contains("second time"));
}

TEST(Startup, RenderQualityFieldsAreNamedForTheConfiguration) {
    const binser::Type_Info& t = binser::type_info<fumorant2::Render_Quality_Settings>();
    // The record exposes 14 named fields. The checks on index 0, index 8 and the last field pin
    // both their names and their order.
    ASSERT_EQ(t.fields.size(), 14u);
    EXPECT_EQ(t.fields.front().name, "lighting_quality");
    EXPECT_EQ(t.fields[8].name, "raymarch_HQgradients");
    EXPECT_EQ(t.fields.back().name, "SOIT_quality");
    EXPECT_EQ(binser::enum_name(fumorant2::SDF_Aa_Mode::FXAA), "FXAA");
}

TEST(Startup, NumberConvertersReadTypedExpressions) {
    struct Case {
        const char* text;
        double value;
    };
    // Each text has words after the number. "(1+2)*3 m" must give 9, so the bracket is evaluated
    // before the multiplication and the trailing unit is ignored.
    const Case cases[] = {{"12 per second", 12}, {"12 of 20", 12}, {"(1+2)*3 m", 9}};
    // Both converters run the same cases, so the integer converter must accept these expressions
    // too; each result is compared as a double.
    for (const auto* converter : {&string_conversion::float_converter, &string_conversion::integer_converter}) {
        for (const Case& c : cases) {
            const string_conversion::Parse_Result r = converter->parse(converter->data, c.text);
            EXPECT_TRUE(r.ok) << c.text;
            EXPECT_EQ(r.value, c.value) << c.text;
        }
    }
}

}  // namespace
