/*
 * Drives the viewport scene through a test harness one frame at a time and checks its pure helpers
 * for letterbox bars, image UVs and the recording outline. The fixture lays the scene out as a
 * single filling row, makes the fixture's camera current and sets the project time to 2. Mouse
 * sequences then check which drags orbit the camera, when a drag sets automation keys, how a
 * locked camera and camera shortcuts behave, and how a click on the gizmo starts a camera
 * transition.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "fumorant2/ui/camera_gizmo.h"
#include "fumorant2/ui/tests/camera_navigation_fixture.h"
#include "fumorant2/ui/viewport_scene.h"
#include "graph/automation.h"
#include "tessel/layout.h"
#include "tessel/shortcuts.h"
#include "tessel/rect.h"

namespace fumorant2 {
namespace {

using tessel::Mouse_Button;

// The bars are what remains of the rectangle once the display's aspect is fitted in, split as
// evenly as the integer pixels allow. A 1920x1080 picture in 1000x1000 is 562.5 tall, which leaves
// bars of 219 above and below. In 1000x400 it is about 711 wide, which leaves bars of 144 and 145.
// A square display in a square rect gives zero-height bars. A zero display splits the rectangle
// into two halves.
TEST(Letterbox_Bars, SplitTheRestAroundTheCameraPicture) {
    struct Case {
        tessel::Rect rect;
        std::array<int64_t, 2> display;
        tessel::Rect first, second;
    };
    const Case cases[] = {
        {{0, 0, 1000, 1000}, {1920, 1080}, {0, 0, 1000, 219}, {0, 781, 1000, 219}},
        {{0, 0, 1000, 400}, {1920, 1080}, {0, 0, 144, 400}, {855, 0, 145, 400}},
        {{10, 20, 300, 300}, {500, 500}, {10, 20, 300, 0}, {10, 320, 300, 0}},
        {{0, 0, 100, 0}, {0, 0}, {0, 0, 50, 0}, {50, 0, 50, 0}},
    };
    for (const Case& c : cases) {
        const auto bars = letterbox_bars(c.rect, c.display);
        EXPECT_EQ(bars[0], c.first) << (&c - cases);
        EXPECT_EQ(bars[1], c.second) << (&c - cases);
    }
}

// The UVs cover only the rendered corner of the texture, with v flipped. Rendering 4x2 into an 8x8
// texture gives u from 0 to 0.5 and v from 0.25 down to 0. Zero sizes give all zeros.
TEST(Scene_Image, ShowsTheRenderedCornerTopRowUp) {
    using Uv = std::array<std::array<double, 2>, 2>;
    const struct {
        std::array<int32_t, 2> texture, render;
        Uv uvs;
    } cases[] = {
        {{8, 8}, {4, 2}, {{{0, 0.25}, {0.5, 0}}}},
        {{1920, 1080}, {1920, 1080}, {{{0, 1}, {1, 0}}}},
        {{0, 0}, {0, 0}, {{{0, 0}, {0, 0}}}},
    };
    for (const auto& c : cases) {
        const Viewport_Image image{.native_handle = 1, .texture_size = c.texture, .render_size = c.render};
        EXPECT_EQ(scene_image_uvs(image), c.uvs) << c.render[0] << "x" << c.render[1];
    }
}

// The alpha has a period of 0.6: it is 0.9 at 0 and 0.6, falls to 0.6 at 0.3 and passes 0.75 at
// 0.15.
TEST(Recording_Outline, PulsesBetweenSixAndNineTenths) {
    const struct {
        double t, alpha;
    } cases[] = {{0, 0.9}, {0.3, 0.6}, {0.6, 0.9}, {0.15, 0.75}};
    for (const auto& c : cases) EXPECT_NEAR(recording_outline_alpha(c.t), c.alpha, 1e-12) << c.t;
}

struct Viewport_Scene : Camera_Navigation_Fixture {
    void SetUp() override {
        Camera_Navigation_Fixture::SetUp();
        project.current_camera_id = cam->id;
        project.time = 2;
    }
    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(h.ctx(), fill, fill, true);
        ui_viewport_scene(h.ctx(), &ui, "viewport");
        h.end_frame();
    }
    // Two frames with the mouse resting at the press point come before the press. The drag then
    // moves the mouse 30 right and 10 down, and the release comes in its own frame.
    void drag() {
        frame({.mouse_pos = {400, 300}});
        frame({.mouse_pos = {400, 300}});
        frame({.mouse_pos = {400, 300}, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = {430, 310}, .down = {Mouse_Button::Left}});
        frame({.mouse_pos = {430, 310}, .released = {Mouse_Button::Left}});
    }
    // Looks up the parameter's id and gives it an automation lane. The test fails if the lane
    // cannot be added.
    int64_t automate(graph::Node* node, std::string_view name) {
        const int64_t id = graph.id(node, name);
        EXPECT_TRUE(graph::add_parameter_automation(node, id)) << name;
        return id;
    }
    // Counts the keys in the parameter's first lane. `at` throws if the parameter was never
    // automated.
    size_t keys(graph::Node* node, int64_t id) { return node->parameter_automation.at(id).lanes[0].keys.size(); }
};

// The cases follow the rule that keys are set when autokey is on and playback has stopped, or
// while recording. This is the same expression the timeline host uses for `autokey_active`. A drag
// orbits only the yaw, so the field of view never gets a key, and the key lands at the project
// time 2 set in SetUp.
TEST_F(Viewport_Scene, ADragKeysTheCameraPoseOnlyWhileAutoKeyingOrRecording) {
    const struct {
        bool playing, autokey, recording, keyed;
    } cases[] = {
        {false, false, false, false},
        {false, true, false, true},
        {true, true, false, false},
        {true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playing << c.autokey << c.recording);
        place(0, 0, 10);
        cam->parameter_automation.clear();
        project.playing = c.playing;
        project.recording = c.recording;
        settings.general.timeline_autokey = c.autokey;
        const int64_t yaw = automate(cam, "exposed.yaw"), fov = automate(cam, "exposed.field_of_view");
        drag();
        EXPECT_NE(cam->exposed.yaw, 0) << "the drag orbits";
        EXPECT_EQ(keys(cam, yaw) > 0, c.keyed);
        EXPECT_EQ(keys(cam, fov), 0u);
        if (c.keyed && keys(cam, yaw) > 0) EXPECT_EQ(cam->parameter_automation.at(yaw).lanes[0].keys[0]->position, 2);
    }
}

// With a point light selected and the manipulator engaged, only mode 0 keys the light's position.
// No mode keys the bulb size, and the camera's yaw stays at 0 in every mode.
TEST_F(Viewport_Scene, AnEngagedManipulatorKeysTheParametersItsModeNames) {
    auto* light = graph.add<nodes::Node_Light_Point>();
    graph::select_node(graph.ctx, light);
    ui.manipulator_engaged = true;
    const struct {
        int64_t mode;
        bool position_keyed;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        light->parameter_automation.clear();
        const int64_t size = automate(light, "light_bulb_size"), position = automate(light, "light_position");
        ui.manipulator_mode = c.mode;
        drag();
        EXPECT_EQ(keys(light, position) > 0, c.position_keyed) << c.mode;
        EXPECT_EQ(keys(light, size), 0u) << c.mode;
        EXPECT_EQ(cam->exposed.yaw, 0) << "an engaged manipulator keeps the camera still";
    }
}

// A locked camera still makes the scene the active item on a press and publishes its id and
// rectangle. The drag that follows leaves the yaw at 0 and posts a status item instead.
TEST_F(Viewport_Scene, PublishesItsRectangleAndIdAndStopsMouseSteeringOfALockedCamera) {
    cam->locked = true;
    ui.status_items.clear();
    frame({.mouse_pos = {400, 300}});
    frame({.mouse_pos = {400, 300}});
    frame({.mouse_pos = {400, 300}, .pressed = {Mouse_Button::Left}});
    EXPECT_NE(ui.viewport_view_id, 0u);
    EXPECT_EQ(h.ctx()->active_id, ui.viewport_view_id);
    EXPECT_TRUE(tessel::rect_contains(ui.viewport_rect, 400, 300));
    frame({.mouse_pos = {430, 310}, .down = {Mouse_Button::Left}});
    EXPECT_EQ(cam->exposed.yaw, 0);
    ASSERT_FALSE(ui.status_items.empty());
    EXPECT_EQ(ui.status_items.back().input, "Camera is Locked");
}

// The zoom-in shortcut takes the distance from 10 to 9.5 only when no press is holding the scene.
// Each case ends with a release so that the next case starts unheld.
TEST_F(Viewport_Scene, CameraCommandsRunOnlyWhileTheSceneIsNotHeld) {
    const struct {
        bool held;
        double distance;
    } cases[] = {{false, 9.5}, {true, 10}};
    for (const auto& c : cases) {
        place(0, 0, 10);
        frame({.mouse_pos = {400, 300}});
        frame({.mouse_pos = {400, 300}});
        if (c.held) frame({.mouse_pos = {400, 300}, .pressed = {Mouse_Button::Left}});
        tessel::perform_shortcut(h.ctx(), "camera-zoom-in");
        frame({.mouse_pos = {400, 300}, .down = c.held ? std::vector{Mouse_Button::Left} : std::vector<Mouse_Button>{}});
        EXPECT_DOUBLE_EQ(cam->distance, c.distance) << c.held;
        frame({.mouse_pos = {400, 300}, .released = {Mouse_Button::Left}});
    }
}

TEST_F(Viewport_Scene, AClickOnTheGizmoTurnsTheCameraInsteadOfOrbitingIt) {
    // Separate frames, and the press and release in one slow frame.
    for (const bool one_frame : {false, true}) {
        // The empty frame lays the scene out, so that `viewport_rect` is set before the gizmo's
        // geometry is computed from it.
        place(30, -20, 10);
        project.camera_transition = {};
        frame({});
        const Camera_Gizmo_Geometry g = camera_gizmo_geometry(20, ui.viewport_rect);
        std::array<int32_t, 2> at{};
        const auto axes = camera_gizmo_axes(*cam);
        // Finds the screen end of axis 0. The y term is subtracted because screen y runs down
        // while the axis direction's y runs up.
        for (const Camera_Gizmo_Axis& a : *axes)
            if (a.index == 0)
                at = {int32_t(std::lround(g.centre[0] + a.direction[0] * g.axis_length)),
                      int32_t(std::lround(g.centre[1] - a.direction[1] * g.axis_length))};
        const double yaw = cam->exposed.yaw;
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        if (one_frame) {
            frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
        } else {
            frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}});
            frame({.mouse_pos = at, .released = {Mouse_Button::Left}});
        }
        // Clicking the axis end starts a transition to yaw 90 and leaves the current yaw as it
        // was. This holds both when press and release share a frame and when they come in separate
        // frames.
        EXPECT_TRUE(project.camera_transition.active) << one_frame;
        EXPECT_EQ(project.camera_transition.end_yaw, 90) << one_frame;
        EXPECT_EQ(cam->exposed.yaw, yaw) << "the scene did not take the press: " << one_frame;
    }
}

}  // namespace
}  // namespace fumorant2
