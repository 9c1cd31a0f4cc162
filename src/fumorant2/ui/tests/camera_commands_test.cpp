/*
 * Tests the camera's keyboard commands. The fixture performs a named shortcut and runs
 * camera_command_control in the same call, sets the context time by hand, and advances animated
 * views with camera_transition_step. The cases cover shortest-way angle interpolation, preset
 * views that animate over CAMERA_TRANSITION_SECONDS, orbit and roll steps that land in one frame,
 * zoom and pan steps sized by the distance, precedence between performed commands, locked cameras,
 * focusing on the selected node, and a mouse drag cancelling a transition.
 */
#include <gtest/gtest.h>

#include "fumorant2/ui/camera_commands.h"
#include "fumorant2/ui/camera_mouse_control.h"
#include "fumorant2/ui/tests/camera_navigation_fixture.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

struct Camera_Commands : Camera_Navigation_Fixture {
    // The transition reads the context's current time, so the tests move time only through this.
    void at(double t) { h.ctx()->current_time = t; }
    void command(std::string_view name) {
        tessel::perform_shortcut(h.ctx(), name);
        camera_command_control(h.ctx(), &project, cam);
    }
    void step() { camera_transition_step(h.ctx(), &project, cam); }
};

TEST(Lerp_Angle, TakesTheShorterWayRound) {
    struct Case {
        double u, w, f, expected;
    };
    // Each case turns through the shorter arc and keeps the start's winding. From 350 to 10 the
    // halfway point is 0, not 180. From -400 (which is -40) to 0 the halfway point is -380, 20
    // degrees along the 40 to go. From -170 to 180 the end comes out as -180, 10 degrees away.
    const Case cases[] = {
        {10, 180, 0.5, 95},      {10, 180, 1, 180},     {-170, 180, 1, -180},   {-170, 180, 0.5, -175},
        {180, -170, 0.5, -175},  {350, 10, 0.5, 0},     {-400, 0, 0.5, -380},    {0, 0, 0.3, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(lerp_angle(c.u, c.w, c.f), c.expected) << c.u << " to " << c.w;
}

TEST_F(Camera_Commands, PresetViewsTurnAroundTheTargetOverAFewTenthsOfASecond) {
    struct Case {
        double start_yaw;
        double yaw_halfway, yaw_end;
    };
    // The front view's yaw is 180. From 10 it is reached through 95, and from -170 the short way
    // through -175, ending at -180.
    for (const Case& c : {Case{10, 95, 180}, Case{-170, -175, -180}}) {
        SCOPED_TRACE(c.start_yaw);
        place(c.start_yaw, 0, 10);
        const Vec3 target = camera_target(*cam);
        at(0);
        command("camera-front");
        ASSERT_TRUE(project.camera_transition.active);
        at(CAMERA_TRANSITION_SECONDS / 2);
        step();
        EXPECT_NEAR(cam->exposed.yaw, c.yaw_halfway, 1e-9);
        EXPECT_TRUE(project.camera_transition.active);
        at(CAMERA_TRANSITION_SECONDS);
        step();
        EXPECT_NEAR(cam->exposed.yaw, c.yaw_end, 1e-9);
        EXPECT_FALSE(project.camera_transition.active);
        run_camera_update(cam);
        // run_camera_update refreshes the derived vectors first. The target is unchanged, so the
        // preset turns the camera around its target, not around its position.
        expect_near3(camera_target(*cam), target, 1e-9);
    }
}

TEST_F(Camera_Commands, JumpsLandInTheNextFrame) {
    struct Case {
        const char* name;
        double pitch, yaw, roll;
    };
    // From place(30, 20, 10), which is yaw 30 and pitch 20, each orbit moves 15 degrees (orbit-up
    // lowers the pitch to 5) and each roll moves 15 degrees.
    const Case cases[] = {
        {"camera-orbit-left", 20, 15, 0},  {"camera-orbit-right", 20, 45, 0}, {"camera-orbit-up", 5, 30, 0},
        {"camera-orbit-down", 35, 30, 0},  {"camera-roll-ccw", 20, 30, -15},  {"camera-roll-cw", 20, 30, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(30, 20, 10);
        at(7);
        command(c.name);
        at(7 + 1.0 / 60);
        step();
        EXPECT_FALSE(project.camera_transition.active);
        EXPECT_NEAR(cam->exposed.pitch, c.pitch, 1e-9);
        EXPECT_NEAR(cam->exposed.yaw, c.yaw, 1e-9);
        EXPECT_NEAR(cam->exposed.roll, c.roll, 1e-9);
    }
}

TEST_F(Camera_Commands, ZoomAndPanStepByTheDistance) {
    struct Case {
        const char* name;
        double distance;
        int axis;  // 0 right, 1 up, 2 zoom
        double amount;
    };
    // Zoom scales the distance by 0.95 per step, so 10 becomes 9.5 going in and about 10.53 going
    // out. A pan at distance 10 moves 1 unit along right or up. At distance 0.001 the expected
    // step is 0.001, not a tenth of the distance.
    const Case cases[] = {
        {"camera-zoom-in", 10, 2, 9.5},          {"camera-zoom-out", 10, 2, 10 / 0.95},
        {"camera-pan-left", 10, 0, -1},          {"camera-pan-right", 10, 0, 1},
        {"camera-pan-up", 10, 1, 1},             {"camera-pan-down", 10, 1, -1},
        {"camera-pan-right", 0.001, 0, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(30, 20, c.distance);
        const Vec3 start = cam->exposed.position;
        // The axis is read before the command, so the expected position uses the basis the pan
        // started from.
        const Vec3 axis = c.axis == 0 ? cam->right : cam->up;
        command(c.name);
        if (c.axis == 2) {
            EXPECT_NEAR(cam->distance, c.amount, 1e-9);
            continue;
        }
        expect_near3(cam->exposed.position, {start[0] + axis[0] * c.amount, start[1] + axis[1] * c.amount,
                                             start[2] + axis[2] * c.amount});
    }
}

TEST_F(Camera_Commands, OnlyTheFirstPerformedCommandRunsAndALockedCameraTakesNone) {
    place(30, 20, 10);
    // Zoom-in and front are both performed before a single control call. The front transition
    // starts and the distance stays at 10, so zoom-in did not run.
    tessel::perform_shortcut(h.ctx(), "camera-zoom-in");
    command("camera-front");
    EXPECT_TRUE(project.camera_transition.active);
    EXPECT_DOUBLE_EQ(cam->distance, 10);

    // The transition is reset so that only the lock decides the second outcome.
    project.camera_transition = {};
    cam->locked = true;
    command("camera-front");
    EXPECT_FALSE(project.camera_transition.active);
}

TEST_F(Camera_Commands, FocusLooksAtTheActiveNodesPosition) {
    place(0, 0, 10);  // at (0, -10, 0) looking along +Y
    auto* other = graph.add<nodes::Node_Camera>();
    graph::select_node(graph.ctx, other);
    // Selecting another camera as the active node leaves the yaw at 0.
    command("focus-camera-on-active");  // a camera has no position parameter of these names
    EXPECT_DOUBLE_EQ(cam->exposed.yaw, 0);

    auto* light = graph.add<nodes::Node_Light_Point>();
    // From (0, -10, 0) the light lies along (10, 10, 0), 45 degrees to the right, which comes out
    // as yaw -45: turning right lowers the yaw.
    light->light_position = {10, 0, 0};  // 45 degrees to the right, level
    graph::select_node(graph.ctx, light);
    command("focus-camera-on-active");
    EXPECT_NEAR(cam->exposed.yaw, -45, 1e-9);
    EXPECT_NEAR(cam->exposed.pitch, 0, 1e-9);
}

TEST_F(Camera_Commands, AMouseDragInTheSameFrameEndsTheTransition) {
    place(10, 0, 10);
    at(3);
    command("camera-front");
    io().mouse_down.add(tessel::Mouse_Button::Left);
    io().mouse_delta = {5, 0};
    // The drag is made in the same frame the transition started, and it cancels the transition.
    camera_mouse_control(h.ctx(), &ui, cam, 1);
    EXPECT_FALSE(project.camera_transition.active);
    const double yaw = cam->exposed.yaw;
    at(4);
    step();
    // A step a second later must not animate back toward the front view.
    EXPECT_EQ(cam->exposed.yaw, yaw);
}

}  // namespace
}  // namespace fumorant2
