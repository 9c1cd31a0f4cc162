// The editor on the gradient of a Color Gradient node that colours the flames: an edit in
// the editor reaches the simulator's fire colours.

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/parameter_lists.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/gradient_textures.h"
#include "graph/pin.h"
#include "tessel/color_gradient/key_editor.h"
#include "tessel/color_gradient/tests/editor_frames.h"

namespace tessel_color_gradient {
namespace {

// Runs only the key editor, and runs it on the node's own gradient, so each edit lands directly in
// node->color_gradient.
class Fire_Gradient : public Editor_Frames {
protected:
    void run() override {
        color_gradient(ctx(), "##fire", &node->color_gradient, &config);
        // last_rect right after the call is the editor's rectangle, from which the test aims its
        // presses at the bar.
        editor = ctx()->last_rect;
    }

    test_nodes::Project project;
    // The scene and the shading node are what setup_gradient_textures reads below.
    nodes::Node_Scene* scene = project.add<nodes::Node_Scene>();
    nodes::Node_Shading* shading = project.add<nodes::Node_Shading>();
    graph::Node_Color_Gradient* node = project.add<graph::Node_Color_Gradient>();
    tessel::Color_Picker_Config config;
    Rect editor;
};

TEST_F(Fire_Gradient, ReverseFromTheBarsMenuReversesTheFlames) {
    node->color_gradient.keys = {{{1, 0.5, 0, 1}, 0}, {{0, 0.25, 1, 1}, 1}};
    // The flames' colour parameter becomes an input pin on the shading node, is checked to be the
    // one labelled "Fire color", and takes the gradient node's output 0.
    graph::Input_Pin* fire = graph::add_parameter_pin(shading, project.id(shading, "flames_Ramp_color"));
    ASSERT_EQ(fire, graph::find_input_pin_by_label(shading, "Fire color"));
    test_nodes::link(node, 0, fire);
    graph::Node* source = nodes::first_linked_node(fire);
    ASSERT_EQ(source, node);

    frame();
    // y+3 is on the bar's upper half, where a right press opens the bar's menu.
    const Pos on_bar{editor.x + editor.w / 2, editor.y + 3};
    press(on_bar, Mouse_Button::Right);
    frame({.mouse_pos = on_bar, .released = {Mouse_Button::Right}});
    ASSERT_TRUE(choose(6)) << "Reverse, the last entry";

    const fumorant2::Gradient_Row row = fumorant2::gradient_row_from(source, {});
    // Reverse puts the old last key's colour at the row's front; the row holds the green channel
    // raised to the power 2.2, while the channels at 0 and 1 come through unchanged.
    const std::array<float, 4> first{0, std::pow(0.25f, 2.2f), 1, 1}, last{1, std::pow(0.5f, 2.2f), 0, 1};
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(row.front()[c], first[c], 1e-4) << "the old last key's colour first, channel " << c;
        EXPECT_NEAR(row.back()[c], last[c], 1e-4) << "channel " << c;
    }

    fumorant_simulator::Context sim{};
    fumorant2::setup_gradient_textures(sim, scene, shading);
    // The flags must equal FIRE exactly, not merely contain it.
    EXPECT_EQ(sim.sim_ctx.uniforms_gradients.gradient_flags, uint32_t(fumorant_simulator::Uniforms_Gradients_Flags::FIRE))
        << "the flames take their colours from the gradient";
}

}  // namespace
}  // namespace tessel_color_gradient
