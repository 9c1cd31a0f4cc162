/*
 * Tests camera_mouse_control one call at a time. The fixture writes the held buttons, modifiers,
 * mouse and scroll deltas into io, clears the status hints, calls camera_mouse_control for the
 * VIEW id, and then runs run_camera_update so the derived values reflect the change. The cases
 * cover perspective and orthographic zoom and their limits, inverted orbit and pan, flying with
 * held keys, the notices for locked or controlled cameras, the hints each scheme shows for the
 * input held, which action each scheme picks, and warping the pointer back during a drag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fumorant2/ui/camera_mouse_control.h"
#include "fumorant2/ui/tests/camera_navigation_fixture.h"

namespace fumorant2 {
namespace {

using tessel::Key;
using tessel::Modifier_Key;
using tessel::Mouse_Button;

// The id passed as the view. The warp test makes it the active id.
constexpr uint64_t VIEW = 77;

struct Mouse_Control : Camera_Navigation_Fixture {
    void frame(std::vector<Mouse_Button> down, std::vector<Modifier_Key> modifiers, std::array<int32_t, 2> delta,
               std::array<int32_t, 2> scroll = {}) {
        io().mouse_down.clear();
        for (Mouse_Button b : down) io().mouse_down.add(b);
        io().modifiers.clear();
        for (Modifier_Key m : modifiers) io().modifiers.add(m);
        io().mouse_delta = delta;
        io().scroll_delta = scroll;
        // Cleared each call, so hint_inputs reports only this call's hints.
        ui.status_items.clear();
        camera_mouse_control(h.ctx(), &ui, cam, VIEW);
        run_camera_update(cam);
    }
    std::vector<std::string> hint_inputs() const {
        std::vector<std::string> res;
        for (const auto& item : ui.status_items) res.push_back(item.input);
        return res;
    }
};

TEST_F(Mouse_Control, PerspectiveZoomScalesTheDistanceWithinItsRangeAndKeepsTheTarget) {
    struct Case {
        const char* what;
        double distance;
        std::vector<Modifier_Key> modifiers;
        std::vector<Mouse_Button> down;
        std::array<int32_t, 2> delta, scroll;
        double expected;
    };
    const Case cases[] = {
        {"ctrl drag 20 up", 10, {Modifier_Key::Ctrl}, {Mouse_Button::Left}, {0, -20}, {0, 0}, 9.5},
        {"ctrl drag 20 down", 10, {Modifier_Key::Ctrl}, {Mouse_Button::Left}, {0, 20}, {0, 0}, 10 / 0.95},
        {"wheel one step", 10, {}, {}, {0, 0}, {0, 20}, 9.5},
        {"shift wheel reads x", 10, {Modifier_Key::Shift}, {}, {0, 0}, {20, 0}, 9.5},
        {"wheel in past the floor", 0.002, {}, {}, {0, 0}, {0, 4000}, CAMERA_MIN_DISTANCE},
        {"wheel out past the ceiling", 9000, {}, {}, {0, 0}, {0, -4000}, CAMERA_MAX_DISTANCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        place(30, 20, c.distance);
        const Vec3 target = camera_target(*cam);
        frame(c.down, c.modifiers, c.delta, c.scroll);
        // The tolerance is relative to the expected distance, since the cases range from
        // thousandths to thousands.
        EXPECT_NEAR(cam->distance, c.expected, 1e-9 * c.expected);
        // Zoom changes the distance only; the point looked at stays put.
        expect_near3(camera_target(*cam), target, 1e-6);
    }
}

TEST_F(Mouse_Control, OrthographicWheelZoomMovesTheWidthByThreePerStepAndStaysPositive) {
    struct Case {
        double width;
        int32_t scroll;
        double expected;
    };
    // One wheel step changes the width by 3: 10 goes to 7, two steps out go to 16, and 2 would go
    // to -1, so it clamps to the minimum width.
    for (const Case& c : {Case{10, 20, 7}, Case{10, -40, 16}, Case{2, 20, CAMERA_MIN_ORTHOGRAPHIC_WIDTH}}) {
        cam->exposed.projection = fumorant_simulator::Camera_Projection::Orthographic;
        cam->exposed.orthographic_width = c.width;
        run_camera_update(cam);
        frame({}, {}, {0, 0}, {0, c.scroll});
        EXPECT_DOUBLE_EQ(cam->exposed.orthographic_width, c.expected) << c.width << " by " << c.scroll;
    }
}

TEST_F(Mouse_Control, InvertedMouseReversesOrbitAndPan) {
    struct Case {
        bool invert;
        double sign;
    };
    for (const Case& c : {Case{false, 1}, Case{true, -1}}) {
        SCOPED_TRACE(c.invert);
        settings.camera.zoom_invert_direction_mouse = c.invert;
        place(0, 0, 10);
        // A 10-pixel left drag to the right lowers the yaw by 10 × the sensitivity; inverted, it
        // raises it.
        frame({Mouse_Button::Left}, {}, {10, 0});
        EXPECT_NEAR(cam->exposed.yaw, -c.sign * 10 * settings.camera.orbit_sensitivity_degrees, 1e-9);
        EXPECT_TRUE(cam->moved_by_input);

        place(0, 0, 10);
        const Vec3 start = cam->exposed.position, right = cam->right;
        frame({Mouse_Button::Middle}, {}, {10, 0});
        // At distance 10, a 10-pixel middle drag to the right moves 1 unit to the left along
        // right, or 1 unit to the right when inverted.
        const double step = -c.sign * 0.1 * 10;
        expect_near3(cam->exposed.position,
                     {start[0] + right[0] * step, start[1] + right[1] * step, start[2] + right[2] * step});
    }
}

TEST_F(Mouse_Control, HeldKeysFlyDiagonallyAtThePanSensitivity) {
    settings.camera.pan_sensitivity = 7;
    place(40, 10, 10);
    const Vec3 start = cam->exposed.position, forward = cam->forward, right = cam->right;
    io().key_down.add(Key::W);
    io().key_down.add(Key::D);
    frame({Mouse_Button::Right}, {}, {0, 0});
    // W and D together move along forward + right, each at 0.1 × 7 / √2, so the diagonal step is
    // 0.7 long, the same as a single key's.
    const double step = 0.1 * 7 / std::sqrt(2.0);
    expect_near3(cam->exposed.position, {start[0] + (forward[0] + right[0]) * step,
                                         start[1] + (forward[1] + right[1]) * step,
                                         start[2] + (forward[2] + right[2]) * step});
}

TEST_F(Mouse_Control, LockedOrControlledCameraShowsOneNoticeAndStays) {
    cam->locked = true;
    const nodes::Camera_Exposed before = cam->exposed;
    // Even with a drag and a wheel step, a locked camera shows only the notice, with no
    // description, and does not move.
    frame({Mouse_Button::Left}, {}, {30, 30}, {0, 20});
    EXPECT_EQ(hint_inputs(), std::vector<std::string>{"Camera is Locked"});
    EXPECT_EQ(ui.status_items[0].description, "");
    EXPECT_EQ(cam->exposed.yaw, before.yaw);
    EXPECT_EQ(cam->exposed.position, before.position);
    EXPECT_EQ(cam->distance, 10);

    cam->locked = false;
    auto* look_at = graph.add<nodes::Node_Camera_Utility_Look_At>();
    test_nodes::link(look_at, 0, graph::find_input_pin_by_label(cam, "Control"));
    frame({}, {}, {0, 0});
    EXPECT_EQ(hint_inputs(), std::vector<std::string>{"Camera Control is Overridded"});
}

TEST_F(Mouse_Control, HintsFollowSchemeButtonsAndModifiers) {
    using K = Camera_Control_Kind;
    struct Case {
        K kind;
        std::vector<Mouse_Button> down;
        std::vector<Modifier_Key> modifiers;
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {K::Default, {}, {}, {"Left Click", "Middle Click", "Right Click", "Right Click+W/A/S/D",
                              "Right Click+Q/E", "Ctrl+Left Click"}},
        {K::Default, {Mouse_Button::Left}, {}, {"Left Click", "Ctrl+Left Click"}},
        {K::Default, {Mouse_Button::Right}, {}, {"Right Click", "Right Click+W/A/S/D", "Right Click+Q/E",
                                                 "Ctrl+Left Click"}},
        {K::Default, {}, {Modifier_Key::Ctrl}, {"Ctrl+Left Click"}},
        {K::Blender, {}, {}, {"Middle Click", "Ctrl+Middle Click", "Shift+Middle Click"}},
        {K::Blender, {}, {Modifier_Key::Shift}, {"Shift+Middle Click"}},
        {K::Blender, {}, {Modifier_Key::Alt}, {}},
        {K::Industry_Compatible, {}, {}, {"Alt+Left Click", "Alt+Middle Click", "Alt+Right Click"}},
        {K::Industry_Compatible, {Mouse_Button::Right}, {Modifier_Key::Alt}, {"Alt+Right Click"}},
    };
    for (const Case& c : cases) {
        settings.camera.control_kind = c.kind;
        frame(c.down, c.modifiers, {0, 0});
        EXPECT_EQ(hint_inputs(), c.inputs) << int(c.kind);
    }
}

TEST_F(Mouse_Control, SchemesPickTheActionByButtonsAndModifiers) {
    using K = Camera_Control_Kind;
    enum class Expect { Orbit, Pan, Zoom, None };
    struct Case {
        K kind;
        std::vector<Mouse_Button> down;
        std::vector<Modifier_Key> modifiers;
        bool alt_press;
        Expect expect;
    };
    const Case cases[] = {
        {K::Blender, {Mouse_Button::Middle}, {}, false, Expect::Orbit},
        {K::Blender, {Mouse_Button::Middle}, {Modifier_Key::Shift}, false, Expect::Pan},
        {K::Blender, {Mouse_Button::Middle}, {Modifier_Key::Ctrl}, false, Expect::Zoom},
        {K::Blender, {Mouse_Button::Middle}, {Modifier_Key::Alt}, false, Expect::None},
        {K::Blender, {Mouse_Button::Left}, {}, false, Expect::None},
        {K::Industry_Compatible, {Mouse_Button::Left}, {Modifier_Key::Alt}, false, Expect::Orbit},
        {K::Industry_Compatible, {Mouse_Button::Middle}, {Modifier_Key::Alt}, false, Expect::Pan},
        {K::Industry_Compatible, {Mouse_Button::Middle}, {Modifier_Key::Alt}, true, Expect::Orbit},
        {K::Industry_Compatible, {Mouse_Button::Right}, {Modifier_Key::Alt}, false, Expect::Zoom},
        {K::Industry_Compatible, {Mouse_Button::Left}, {}, false, Expect::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " case " << (&c - cases));
        settings.camera.control_kind = c.kind;
        io().active_alt_press = c.alt_press;
        place(0, 0, 10);
        const Vec3 start = cam->exposed.position;
        frame(c.down, c.modifiers, {10, -20});
        const bool turned = cam->exposed.yaw != 0;
        const bool zoomed = cam->distance != 10;
        const bool moved = cam->exposed.position != start;
        EXPECT_EQ(turned, c.expect == Expect::Orbit);
        EXPECT_EQ(zoomed, c.expect == Expect::Zoom);
        // A pan is a position change with no turn and no zoom, since an orbit or zoom also moves
        // the position.
        EXPECT_EQ(moved && !turned && !zoomed, c.expect == Expect::Pan);
        // moved_by_input is set by every action and by no input that does nothing.
        EXPECT_EQ(cam->moved_by_input, c.expect != Expect::None);
    }
}

TEST_F(Mouse_Control, AMoveWarpsThePointerBackUnlessInCompatibilityMode) {
    struct Warp {
        int64_t calls = 0;
        std::array<int32_t, 2> to{};
    } warp;
    io().udata = &warp;
    // Records every warp request and reports success.
    io().set_mouse_pos = [](void* udata, std::array<int32_t, 2> p) {
        auto* w = static_cast<Warp*>(udata);
        ++w->calls;
        w->to = p;
        return true;
    };
    // The button went down at (100, 120) and the pointer is now 30 pixels to the right.
    io().mouse_pressed_pos = {100, 120};
    // The view is made the active id, as during a drag on it.
    h.ctx()->active_id = VIEW;
    for (bool compatibility : {false, true}) {
        SCOPED_TRACE(compatibility);
        warp = {};
        io().mouse_cursor = tessel::Mouse_Cursor::Default;
        io().mouse_pos = {130, 120};
        io().use_mouse_compatibility_mode = compatibility;
        frame({Mouse_Button::Left}, {}, {30, 0});
        EXPECT_EQ(warp.calls, compatibility ? 0 : 1);
        // In normal mode the pointer is warped once back to where the press was and the cursor is
        // hidden. In compatibility mode it is left where it is and the cursor is unchanged.
        EXPECT_EQ(io().mouse_pos, (compatibility ? std::array<int32_t, 2>{130, 120} : io().mouse_pressed_pos));
        EXPECT_EQ(io().mouse_cursor, compatibility ? tessel::Mouse_Cursor::Default : tessel::Mouse_Cursor::None);
    }
}

}  // namespace
}  // namespace fumorant2
