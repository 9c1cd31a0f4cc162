/*
 * These tests check the viewport menu bar. They cover the camera list built from the project's
 * camera nodes and choosing a camera through the list or a click. They also cover falling back to
 * the default camera, the render quality check marks and the on/off states of the View menu
 * entries. Most checks call the entry functions directly; only the click test draws the bar,
 * through a frame that makes the open "#Cameras" popup the hover window when the mouse is inside
 * it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/viewport_camera.h"
#include "fumorant2/ui/viewport_menu_bar.h"
#include "fumorant2/ui/tests/main_ui_fixture.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {
namespace {


struct Viewport_Menu : Main_Ui_Fixture {

    // Reduces each camera menu entry to its label and check state, so whole menus compare as one
    // vector.
    std::vector<std::pair<std::string, bool>> camera_rows() const {
        std::vector<std::pair<std::string, bool>> rows;
        for (const Camera_Menu_Entry& e : camera_menu_entries(project)) rows.emplace_back(e.label, e.on);
        return rows;
    }
    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        tessel::Window* w = tessel::get_window_by_id(
            h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#Cameras"), tessel::No_Create);
        // The hover window is set by hand so the popup's rows can take clicks; the harness itself
        // does not set it.
        if (w != nullptr && w->open && tessel::rect_contains(w->rect, input.mouse_pos[0], input.mouse_pos[1]))
            h.ctx()->hover_window = w;
        ui_viewport_menu_bar(h.ctx(), &ui);
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at) {
        left_click([this](const tessel_harness::Frame_Input& input) { frame(input); }, at);
    }
};

using Rows = std::vector<std::pair<std::string, bool>>;

TEST_F(Viewport_Menu, ANewProjectLooksThroughTheDefaultCamera) {
    EXPECT_EQ(cameras_button_label(project), "Default");
    EXPECT_EQ(camera_rows(), (Rows{{"Default", true}}));
}

TEST_F(Viewport_Menu, UnlabelledCamerasAreNumberedAndChoosingOneStopsTheTransition) {
    graph.add<nodes::Node_Camera>();
    auto* second = graph.add<nodes::Node_Camera>();
    auto* named = graph.add<nodes::Node_Camera>();
    named->label = "Hero";
    // Unlabelled cameras are numbered 1, 2 in graph order, a labelled one shows its label, and
    // Default always comes first.
    EXPECT_EQ(camera_rows(), (Rows{{"Default", true}, {"Camera 1", false}, {"Camera 2", false}, {"Hero", false}}));

    project.camera_transition.active = true;
    // Choosing a camera makes it current, ends any active transition, and moves the check mark and
    // button label to it.
    choose_viewport_camera(&project, second->id);
    EXPECT_EQ(project.current_camera_id, second->id);
    EXPECT_FALSE(project.camera_transition.active);
    EXPECT_EQ(get_current_camera(project), second);
    EXPECT_EQ(cameras_button_label(project), "Camera 2");
    EXPECT_EQ(camera_rows(), (Rows{{"Default", false}, {"Camera 1", false}, {"Camera 2", true}, {"Hero", false}}));
}

TEST_F(Viewport_Menu, AnIdOfNoCameraFallsBackToTheDefault) {
    auto* look_at = graph.add<nodes::Node_Camera_Utility_Look_At>();
    // Both a non-camera node's id and an id that matches no node resolve to the default camera.
    for (uint64_t id : {look_at->id, uint64_t(123456789)}) {
        project.current_camera_id = id;
        EXPECT_EQ(get_current_camera(project), default_camera) << id;
    }
}

TEST_F(Viewport_Menu, ClickingACameraEntryLooksThroughIt) {
    auto* camera = graph.add<nodes::Node_Camera>();
    project.camera_transition.active = true;
    // Clicking at (20, 10) on the bar opens the Cameras popup.
    click({20, 10});
    const tessel::Window* w =
        tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, "#Cameras"), tessel::No_Create);
    ASSERT_TRUE(w != nullptr && w->open);
    // A frame with the mouse away from the popup lets its hover settle before the row is clicked.
    frame({.mouse_pos = {500, 500}});
    const int32_t row = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
    // Row 0 is Default, so the middle of row 1 is the added camera; the click must also end the
    // transition.
    click({w->rect.x + 20, w->rect.y + row + row / 2});
    EXPECT_EQ(project.current_camera_id, camera->id);
    EXPECT_FALSE(project.camera_transition.active);
}

TEST(Render_Quality_Checks, OnlyAnExactPresetIsChecked) {
    using A = std::array<bool, 3>;
    Render_Quality_Settings step = render_quality_presets[1];
    step.raymarch_step_len = 0.75;
    // Each case changes one field of a preset, which is enough to clear every check mark.
    Render_Quality_Settings soit = render_quality_presets[2];
    soit.SOIT_quality = SOIT_Quality::Low;
    const struct {
        Render_Quality_Settings quality;
        A checks;
    } cases[] = {
        {render_quality_presets[0], A{true, false, false}},
        {render_quality_presets[1], A{false, true, false}},
        {render_quality_presets[2], A{false, false, true}},
        {step, A{false, false, false}},
        {soit, A{false, false, false}},
    };
    // The printed index identifies which case failed.
    for (const auto& c : cases) EXPECT_EQ(render_quality_checks(c.quality), c.checks) << (&c - cases);
}

TEST_F(Viewport_Menu, ViewEntriesShowTheirSwitches) {
    const auto on = [this](std::string_view label) {
        // Looks for the label in both the main and the tail entries; a missing label is reported
        // as a failure.
        for (const View_Menu_Entry& e : view_menu_entries(&ui))
            if (e.label == label) return e.on;
        for (const View_Menu_Entry& e : view_menu_tail_entries(&ui))
            if (e.label == label) return e.on;
        ADD_FAILURE() << label;
        return false;
    };
    // Mode 3 shows Manipulators unchecked and mode 0 shows it checked.
    ui.manipulator_mode = 3;
    EXPECT_FALSE(on("Manipulators"));
    ui.manipulator_mode = 0;
    EXPECT_TRUE(on("Manipulators"));
    project.show_masking = true;
    settings.general.unlit = true;
    settings.viewport.show_viewport_stats = true;
    settings.viewport.show_viewport_icons = false;
    EXPECT_TRUE(on("Masking"));
    EXPECT_TRUE(on("Unlit mode"));
    EXPECT_TRUE(on("Stats"));
    EXPECT_FALSE(on("Entity Icons"));
}

}  // namespace
}  // namespace fumorant2
