/*
 * Tests the viewport's axis gizmo by running whole harness frames with mouse input, then checking
 * the drawn circles and the camera. The fixture finds where each axis disc sits using the same
 * geometry and axis functions the gizmo uses, so clicks land on a disc whatever the camera's
 * orientation. The cases cover the geometry for a given font size, how the axes project, a click
 * starting a transition to that axis's view, a drag orbiting about the pivot, the inversion
 * settings, locked or controlled cameras, cameras with unusable vectors, and the setting that
 * hides the gizmo.
 */
#include "fumorant2/ui/camera_gizmo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/ui/tests/camera_navigation_fixture.h"
#include "graph/pin.h"
#include "tessel/renderer/draw_list.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;
using tessel_harness::Frame_Input;

constexpr tessel::Rect VIEW{0, 0, 400, 300};
// Used to pick out the disc circles from any other circles in the draw list.
constexpr float F = 12;  // the harness font is 20 pixels: discs of floor(0.6 * 20)

struct Camera_Gizmo : Camera_Navigation_Fixture {
    void frame(Frame_Input input) {
        h.begin_frame(input);
        camera_gizmo(h.ctx(), &ui, cam, VIEW);
        h.end_frame();
    }
    // Where the disc of axis `index` (0 +X ... 5 -Z) is drawn for the camera as it is now.
    std::array<int32_t, 2> disc(int32_t index) {
        // 20 is the harness font size, so these are the sizes the gizmo draws at.
        const Camera_Gizmo_Geometry g = camera_gizmo_geometry(20, VIEW);
        const auto axes = camera_gizmo_axes(*cam);
        for (const Camera_Gizmo_Axis& a : *axes)
            if (a.index == index)
                return {int32_t(std::lround(g.centre[0] + a.direction[0] * g.axis_length)),
                        int32_t(std::lround(g.centre[1] - a.direction[1] * g.axis_length))};
        // {0, 0} when no axis has that index.
        return {};
    }
    // Hover, press, the moves with the button held, release.
    void drag(std::array<int32_t, 2> from, std::vector<std::array<int32_t, 2>> moves) {
        // Two hover frames come before the press, and one more frame follows the release.
        frame({.mouse_pos = from});
        frame({.mouse_pos = from});
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}});
        std::array<int32_t, 2> at = from;
        for (const auto& m : moves) {
            at = m;
            frame({.mouse_pos = at});
        }
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
        frame({.mouse_pos = at});
    }
    std::vector<tessel_renderer::Circle_Record> discs() {
        std::vector<tessel_renderer::Circle_Record> out;
        for (const auto& c : tessel_harness::drawn<tessel_renderer::Circle_Record>(*h.draw_list(),
                                                                                  tessel_renderer::Prim_Kind::Circle))
            if (c.outer_radius == F) out.push_back(c);
        return out;
    }
};

TEST(Camera_Gizmo_Geometry, FontSizeTwelveGivesDiscsOfSevenFortyTwoFromTheCorner) {
    // All the expected values are multiples of the 7-pixel radius, floor(0.6 × 12): an axis length
    // of 4 × 7 = 28, a disc hit radius of 1.5 × 7 = 10.5, an overall hit radius of 28 + 10.5 =
    // 38.5, and a centre 6 × 7 = 42 in from the left and bottom of the view.
    const Camera_Gizmo_Geometry g = camera_gizmo_geometry(12, {100, 50, 640, 480});
    EXPECT_EQ(g.disc_radius, 7);
    EXPECT_EQ(g.axis_length, 28);
    EXPECT_EQ(g.disc_hit_radius, 10.5f);
    EXPECT_EQ(g.hit_radius, 38.5f);
    EXPECT_EQ(g.centre[0] - 100, 42);
    EXPECT_EQ(50 + 480 - g.centre[1], 42);
}

TEST_F(Camera_Gizmo, AnAxisAlongTheViewHasBothDiscsAtTheCentreAndAnAxisAcrossItTheirsOnEitherSide) {
    place(0, 0, 10);  // looking along +Y, Z up
    frame({});
    const std::vector<tessel_renderer::Circle_Record> drawn = discs();
    ASSERT_EQ(drawn.size(), 6u);
    const Camera_Gizmo_Geometry g = camera_gizmo_geometry(20, VIEW);
    int at_centre = 0, beside = 0;
    for (const auto& c : drawn) {
        const float dx = c.center.x - g.centre[0], dy = c.center.y - g.centre[1];
        at_centre += std::abs(dx) < 1e-3 && std::abs(dy) < 1e-3;
        // For font 20 the axis length is 4 × 12 = 48, so the X discs sit 48 pixels either side of
        // the centre at its height.
        beside += std::abs(std::abs(dx) - 4 * F) < 1e-3 && std::abs(dy) < 1e-3;
    }
    EXPECT_EQ(at_centre, 2) << "+Y and -Y";
    EXPECT_EQ(beside, 2) << "+X and -X";
    EXPECT_GT(disc(0)[0], g.centre[0]) << "+X on the right";
    EXPECT_LT(disc(2)[1], g.centre[1]) << "+Z up";
}

TEST_F(Camera_Gizmo, AClickOnADiscStartsTheTransitionToItsView) {
    const struct {
        int32_t index;
        double pitch, yaw;
    } cases[] = {{0, 0, 90}, {3, 0, -90}, {2, -90, 0}};
    for (const auto& c : cases) {
        place(30, -20, 10);
        project.camera_transition = {};
        const std::array<int32_t, 2> at = disc(c.index);
        drag(at, {});
        const Camera_Transition& t = project.camera_transition;
        ASSERT_TRUE(t.active) << c.index;
        EXPECT_EQ(t.end_pitch, c.pitch) << c.index;
        EXPECT_EQ(t.end_yaw, c.yaw) << c.index;
        EXPECT_EQ(t.end_roll, 0) << c.index;
        EXPECT_EQ(t.end_distance, 10) << c.index;
        // drag() runs one frame after the release, so a start one 1/60 s frame before now means
        // the transition began on the release frame.
        EXPECT_NEAR(t.start_time, h.now() - 1.0 / 60, 1e-9) << "started at the release, without delay";
    }
}

TEST_F(Camera_Gizmo, ADragOrbitsAroundThePivotInsteadOfClicking) {
    place(30, -20, 10);
    const Vec3 pivot = camera_target(*cam);
    const double yaw = cam->exposed.yaw;
    const std::array<int32_t, 2> at = disc(0);
    drag(at, {{at[0] + 5, at[1]}});
    run_camera_update(cam);
    // A 5-pixel drag to the right that starts on a disc lowers the yaw by 5 × the sensitivity and
    // keeps the target where it was.
    EXPECT_NEAR(cam->exposed.yaw, yaw - 5 * settings.camera.orbit_sensitivity_degrees, 1e-9);
    expect_near3(camera_target(*cam), pivot, 1e-9);
    EXPECT_FALSE(project.camera_transition.active);
    EXPECT_EQ(ui.camera_gizmo_drag_distance, 0) << "reset once the drag is over";
}

TEST_F(Camera_Gizmo, InversionSettingsTurnTheDragAround) {
    const struct {
        bool invert_y, invert_mouse;
        double pitch_sign, yaw_sign;
    } cases[] = {{false, false, -1, -1}, {true, false, 1, -1}, {false, true, 1, 1}, {true, true, -1, 1}};
    const double s = settings.camera.orbit_sensitivity_degrees;
    for (const auto& c : cases) {
        settings.camera.orbit_invert_y = c.invert_y;
        settings.camera.zoom_invert_direction_mouse = c.invert_mouse;
        place(30, -20, 10);
        const double pitch = cam->exposed.pitch, yaw = cam->exposed.yaw;
        // From the gizmo's empty middle ground, right 4 and down 3.
        const Camera_Gizmo_Geometry g = camera_gizmo_geometry(20, VIEW);
        // The drag starts 30 pixels left of and below the centre, a point on no disc.
        const std::array<int32_t, 2> from{int32_t(g.centre[0]) - 30, int32_t(g.centre[1]) + 30};
        drag(from, {{from[0] + 4, from[1] + 3}});
        EXPECT_NEAR(cam->exposed.pitch, pitch + c.pitch_sign * 3 * s, 1e-9) << c.invert_y << c.invert_mouse;
        EXPECT_NEAR(cam->exposed.yaw, yaw + c.yaw_sign * 4 * s, 1e-9) << c.invert_y << c.invert_mouse;
    }
}

TEST_F(Camera_Gizmo, ALockedOrControlledCameraShowsTheGizmoButIgnoresTheMouse) {
    for (const bool locked : {true, false}) {
        place(30, -20, 10);
        cam->locked = locked;
        // The unlocked pass drives the camera's Control input from a look-at node instead.
        if (!locked)
            test_nodes::link(graph.add<nodes::Node_Camera_Utility_Look_At>(), 0,
                             graph::find_input_pin_by_label(cam, "Control"));
        const double yaw = cam->exposed.yaw;
        const std::array<int32_t, 2> at = disc(0);
        drag(at, {});
        drag(at, {{at[0] + 5, at[1]}});
        EXPECT_FALSE(project.camera_transition.active) << locked;
        EXPECT_EQ(cam->exposed.yaw, yaw) << locked;
        // Clicks and drags are ignored, but all six discs are still drawn.
        EXPECT_EQ(discs().size(), 6u) << locked;
    }
}

TEST_F(Camera_Gizmo, ADamagedCameraDrawsNothingAndTakesNoInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Vec3 forward, up;
    } cases[] = {
        {"zero forward", {0, 0, 0}, {0, 0, 1}},
        {"zero up", {0, 1, 0}, {0, 0, 0}},
        {"NaN forward", {nan, 1, 0}, {0, 0, 1}},
        {"infinite up", {0, 1, 0}, {0, 0, std::numeric_limits<double>::infinity()}},
        {"up along forward", {0, 1, 0}, {0, 2, 0}},
    };
    for (const auto& c : cases) {
        place(30, -20, 10);
        // The disc is located before the vectors are damaged, so the drag aims where a disc would
        // be.
        const std::array<int32_t, 2> at = disc(0);
        cam->forward = c.forward;
        cam->up = c.up;
        drag(at, {});
        // Nothing at all is drawn, not even part of the gizmo.
        EXPECT_TRUE(tessel_harness::decode_primitives(*h.draw_list()).empty()) << c.what;
        EXPECT_FALSE(project.camera_transition.active) << c.what;
    }
}

TEST_F(Camera_Gizmo, SwitchedOffInTheSettingsItDrawsNothing) {
    settings.viewport.show_viewport_camera_gizmo = false;
    frame({});
    EXPECT_TRUE(tessel_harness::decode_primitives(*h.draw_list()).empty());
}

}  // namespace
}  // namespace fumorant2
