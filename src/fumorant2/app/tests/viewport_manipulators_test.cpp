// The viewport's gizmo as the user meets it: the default scene made through the node
// registry, the active Emitter's centre dot found on the screen, pressed and dragged
// through the viewport's input, the Emitter's parameters read back.

#include <gtest/gtest.h>

#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/overlay/ray_geometry.h"
#include "fumorant2/ui/viewport_camera.h"
#include "fumorant2/ui/viewport_scene.h"
#include "graph/automation.h"
#include "graph/walks.h"
#include "tessel/layout.h"

namespace fumorant2::testing {
namespace {

using tessel::Mouse_Button;

// The fixture opens a new default project, makes its Emitter the active node and points the main
// UI at a fixture-owned overlay context, the app settings and the UI project. Each frame()
// refreshes the UI project and then draws only the viewport, filling the whole window. dot()
// projects the first manipulator's world position through the overlay into window pixels, so tests
// can aim mouse input at the gizmo. At least one frame must be drawn before dot() is called,
// because the viewport rectangle and the manipulator list are filled while drawing.
class Viewport_Manipulators : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        new_project(project_services(app), true);
        // The default project must hold an Emitter; without one every test stops at the assertion
        // below.
        emitter = graph::find_unique_node_of_type<nodes::Node_Emitter>(current_project->graph);
        ASSERT_NE(emitter, nullptr);
        current_project->graph->active_node_id = emitter->id;
        // The overlay is a fixture member, so the pointer stays valid across every frame of a
        // test.
        app.main_ui.overlay = &overlay;
        app.main_ui.settings = &app.settings;
        app.main_ui.project = &app.ui_project;
    }
    void frame(const tessel_harness::Frame_Input& input) {
        // Refreshing the UI project first lets changes made by the previous frame's input, such as
        // a dragged position, reach this frame's viewport.
        fill_ui_project(current_project, 0, &app.ui_project);
        h.begin_frame(input);
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        // A single fill unit for both width and height gives the viewport the whole window.
        tessel::layout_row(h.ctx(), fill, fill, true);
        ui_viewport_scene(h.ctx(), &app.main_ui, "viewport");
        h.end_frame();
    }
    // Where the Emitter's gizmo is on the screen, in window pixels.
    std::array<int32_t, 2> dot() {
        const tessel::Rect r = app.main_ui.viewport_rect;
        const auto p = overlay::project_pixels(overlay, overlay.manips.at(0).position, r.w, r.h);
        // The projection counts y upward from the bottom of the viewport, while window pixels grow
        // downward, so y is flipped: with r.y = 0, r.h = 600 and a projected y of 200, the dot
        // sits at window y 400.
        return {r.x + int32_t(std::lround(p[0])), r.y + r.h - int32_t(std::lround(p[1]))};
    }

    overlay::Context overlay;
    nodes::Node_Emitter* emitter = nullptr;
};

TEST_F(Viewport_Manipulators, DraggingTheEmittersDotMovesTheEmitterAndKeysItsPosition) {
    app.settings.general.timeline_autokey = true;
    const int64_t position = emitter->info->parameter_name_map.at("position");
    ASSERT_TRUE(graph::add_parameter_automation(emitter, position));
    // A first frame, with the mouse in the corner away from the gizmo, lays out the viewport and
    // fills overlay.manips.
    frame({.mouse_pos = {5, 5}});
    nodes::Node_Camera* camera = get_current_camera(app.ui_project);
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(overlay.manips.size(), 1u);
    EXPECT_FALSE(app.main_ui.manipulator_engaged);
    const std::array<int32_t, 2> at = dot();
    // The dot is hovered for two frames before engagement is checked, so the check does not rely
    // on hover being reported on the first frame.
    frame({.mouse_pos = at});
    frame({.mouse_pos = at});
    EXPECT_TRUE(app.main_ui.manipulator_engaged) << "over the Emitter's dot";

    const std::array<double, 3> emitter_before = emitter->position;
    const std::array<double, 3> camera_before = camera->exposed.position;
    const double yaw = camera->exposed.yaw, pitch = camera->exposed.pitch;
    // Press on the dot, move right in eight steps of 10 pixels, hold one more frame at +80, then
    // release: the gizmo gets an 80-pixel horizontal drag.
    frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
    for (int i = 1; i <= 8; ++i) frame({.mouse_pos = {at[0] + 10 * i, at[1]}, .down = {Mouse_Button::Left}});
    frame({.mouse_pos = {at[0] + 80, at[1]}, .down = {Mouse_Button::Left}});
    frame({.mouse_pos = {at[0] + 80, at[1]}, .released = {Mouse_Button::Left}});

    EXPECT_NE(emitter->position, emitter_before);
    EXPECT_GT(emitter->position[0], emitter_before[0]) << "dragged to the right, seen from -y";
    // The camera's position, yaw and pitch stay exactly the same, so the drag went to the gizmo
    // and not to the viewport's camera controls.
    EXPECT_EQ(camera->exposed.position, camera_before);
    EXPECT_EQ(camera->exposed.yaw, yaw);
    EXPECT_EQ(camera->exposed.pitch, pitch);
    // With autokey on and position automated, the drag must have written at least one key into the
    // first lane.
    EXPECT_GT(emitter->parameter_automation.at(position).lanes[0].keys.size(), 0u);
    // The redrawn gizmo must end within 8 pixels of where the mouse was released.
    EXPECT_NEAR(dot()[0], at[0] + 80, 8) << "the gizmo followed the mouse";
}

// The project's bounding-box switch and the active node reach the node's own gizmos through
// the viewport's frame.
TEST_F(Viewport_Manipulators, TheNodesOwnGizmosFollowTheActiveNodeAndTheBoxSwitch) {
    // With the box switch on, the Emitter's only specific gizmo is the domain box.
    current_project->settings.show_bbox = true;
    frame({.mouse_pos = {5, 5}});
    ASSERT_EQ(overlay.specific_manips.size(), 1u) << "the Emitter has none of its own";
    EXPECT_EQ(overlay.specific_manips[0].kind, overlay::Manip_Kind::Domain_Box);

    auto* sun = graph::find_unique_node_of_type<nodes::Node_Light_Directional>(current_project->graph);
    ASSERT_NE(sun, nullptr);
    // Once the directional light is active and the box switch is off, only the light's own gizmo
    // remains, placed at its light source position.
    current_project->graph->active_node_id = sun->id;
    current_project->settings.show_bbox = false;
    frame({.mouse_pos = {5, 5}});
    ASSERT_EQ(overlay.specific_manips.size(), 1u);
    EXPECT_EQ(overlay.specific_manips[0].kind, overlay::Manip_Kind::Dir_Light);
    EXPECT_EQ(overlay.specific_manips[0].position, sun->light_source_position);
}

}  // namespace
}  // namespace fumorant2::testing
