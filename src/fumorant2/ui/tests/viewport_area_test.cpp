/*
 * These tests drive the viewport area through the fixture's frame and click helpers on the
 * headless harness, then read back the project, settings, UI and overlay state the area changed.
 * Click targets are worked out from the harness font's 10-pixel glyphs and from the style sizes,
 * so changes to tab names, padding or row heights mean updating tab_point and settings_control.
 * Commands go in through the frame's command argument, which performs them before the area draws.
 * The two Viewport_Stats tests call the stats functions directly and draw no frame.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/ui/export_preview_state.h"
#include "fumorant2/ui/tests/viewport_area_fixture.h"
#include "fumorant2/ui/viewport_notice.h"
#include "fumorant2/ui/viewport_panel.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/render.h"
#include "graph/pin.h"

namespace fumorant2 {
namespace {

using tessel::Size_Id;

// Adds point helpers for the header tabs and for the settings window's control column.
struct Viewport_Area : Viewport_Area_Fixture {
    // The left end of a tab, from the text widths of the harness font.
    std::array<int32_t, 2> tab_point(int64_t tab) {
        // This order must match the header's tab order, since a tab's index picks how many names
        // lie to its left.
        const std::string_view names[] = {"Scene", "Render", "Export", "Debug"};
        const int32_t pad = h.ctx()->style.size(Size_Id::Padding_X);
        int32_t x = 18;  // right of the header's drag handle
        // Each earlier tab takes its text width (10 px per character), padding on both sides and a
        // 1 px gap. For Export (tab 2): x = 18 + (50 + 2·pad + 1) + (60 + 2·pad + 1) = 130 +
        // 4·pad, and the point is 2 px further right, at y 12.
        for (int64_t i = 0; i < tab; ++i) x += int32_t(names[i].size()) * 10 + 2 * pad + 1;
        return {x + 2, 12};
    }
    // The set of performed commands is not cleared by the frame helper, so the zoom test clears it
    // between cases.
    bool performed(std::string_view command) {
        return h.ctx()->io.shortcuts.performed.contains(std::string(command));
    }
    // Needs a frame that drew the settings window first; otherwise the window is not there to
    // read.
    tessel::Rect settings_rect() { return floating_window("##floating-right1")->rect; }
    // A point in the control column of settings row `row`; `along` 0 is its left, 1 its right.
    std::array<int32_t, 2> settings_control(int32_t row, double along) {
        const tessel::Style& s = h.ctx()->style;
        const tessel::Rect r = settings_rect();
        // Rows are a menu item high in all: 6 px less than that for the control, plus a 6 px gap.
        const int32_t row_h = s.size(Size_Id::Menu_Item_Height) - 6;
        const int32_t right = r.x + r.w - s.size(Size_Id::Padding_X);
        // The control column is 105 px wide and ends at the right padding. The clamp keeps along 0
        // at right − 102 and along 1 at right − 3, just inside either end, and y is the middle of
        // the row.
        const int32_t x = right - 105 + int32_t(along * 105);
        return {std::clamp(x, right - 102, right - 3), r.y + s.size(Size_Id::Padding_Y) + row * (row_h + 6) + row_h / 2};
    }
};

TEST_F(Viewport_Area, TabsFollowCommandsClicksAndDebugMode) {
    // Runs from both Scene (0) and Render (1), so the command reaches Export from either.
    for (int64_t start : {0, 1}) {
        project.viewport_tab = start;
        project.playing = true;
        frame({}, "switch-tab-to-export");
        EXPECT_EQ(project.viewport_tab, 2) << start;
        EXPECT_TRUE(ui.export_tab_shown) << start;
        EXPECT_TRUE(project.playing) << "the command keeps playback, from " << start;
    }
    frame({}, "switch-tab-to-viewport");
    EXPECT_FALSE(ui.export_tab_shown);
    project.playing = true;
    // A click on the tab does what the command did, but it also stops playback.
    click(tab_point(2));
    EXPECT_EQ(project.viewport_tab, 2);
    EXPECT_FALSE(project.playing) << "clicking Export stops playback";

    // Tab 3 is only kept while debug mode is on; without it the area falls back to tab 0.
    project.viewport_tab = 3;
    frame();
    EXPECT_EQ(project.viewport_tab, 0) << "no Debug tab without debug mode";
    settings.general.debug = true;
    project.viewport_tab = 3;
    frame();
    EXPECT_EQ(project.viewport_tab, 3);
}

TEST_F(Viewport_Area, LeavingExportReleasesThePreviewAndKeepsItsPlayback) {
    project.viewport_tab = 2;
    frame();
    // The preview state is a state object in the area's header scope, found by the same hashing as
    // floating_window.
    const uint64_t scope = tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, "viewport"), "#section");
    auto* state = tessel::get_state_object_by_id<Export_Preview_State>(
        h.ctx(), tessel::hash_label(scope, "#export_preview_state"));
    EXPECT_EQ(state->channel_mask, 15u);
    // A nonzero key stands for a held preview image. Leaving Export must reset the key to 0 and
    // keep the frame at 4.
    state->image_key = 7;
    state->frame = 4;
    frame();
    EXPECT_EQ(state->image_key, 7u) << "kept while Export shows";
    frame({}, "switch-tab-to-render");
    EXPECT_EQ(state->image_key, 0u);
    EXPECT_EQ(state->frame, 4);
}

TEST_F(Viewport_Area, TheZoomButtonShowsOnlyOnRenderWithACamera) {
    // The zoom button sits 34 px in from the right edge of the header.
    const std::array<int32_t, 2> zoom{tessel_harness::Harness::WIDTH - 34, 12};
    const struct {
        const char* what;
        int64_t tab;
        bool camera;
        bool shown;
    } cases[] = {
        {"render with camera", 1, true, true},
        {"scene", 0, true, false},
        {"render without camera", 1, false, false},
    };
    for (const auto& c : cases) {
        project.viewport_tab = c.tab;
        nodes::Node_Camera* camera = nodes::find_connected_camera_node(find<nodes::Node_Render>());
        // A multiplier of 50 makes a performed default zoom show up as a return to 100.
        if (camera != nullptr) camera->display_scale_multiplier = 50;
        // Unlinking the render node's Camera input removes its camera. `camera` was looked up
        // before the unlink, so it is still non-null here and the zoomed check must fail on its
        // own.
        if (!c.camera) graph::unlink_all(graph::find_input_pin_by_label(find<nodes::Node_Render>(), "Camera"));
        frame({.mouse_pos = zoom});
        frame({.mouse_pos = zoom, .pressed = {tessel::Mouse_Button::Left}});
        // The Render tab takes the command in the frame it is performed.
        const bool zoomed = camera != nullptr && camera->display_scale_multiplier == 100;
        // Either the recorded command or its effect counts, because the Render tab handles the
        // command in the very frame it is performed.
        EXPECT_EQ(performed("render-preview-default-zoom") || zoomed, c.shown) << c.what;
        frame({.mouse_pos = zoom, .released = {tessel::Mouse_Button::Left}});
        h.ctx()->io.shortcuts.performed.clear();
    }
}

TEST_F(Viewport_Area, SelectorsStepThroughPresetsAndFromCustom) {
    auto* simulation = find<nodes::Node_Simulation>();
    using Q = nodes::Projection_Quality;
    // Each custom value is a preset with one field changed, so the preset index functions return
    // −1 for it.
    nodes::Projection_Controls custom = nodes::projection_quality_preset(Q::Fast);
    custom.sor_omega = 150;
    Render_Quality_Settings custom_quality = render_quality_presets[1];
    custom_quality.raymarch_step_len = 0.75;
    const struct {
        const char* what;
        int32_t row;
        bool custom;
        double along;  // 0 left arrow, 1 right arrow
        int64_t expected;
    } cases[] = {
        {"quality Medium, right", 0, false, 1, 2},
        {"quality Custom, left", 0, true, 0, 2},
        {"quality Custom, right", 0, true, 1, 0},
        {"projection Fast, right", 2, false, 1, 1},
        {"projection Custom, left", 2, true, 0, 3},
        {"projection Custom, right", 2, true, 1, 0},
    };
    for (const auto& c : cases) {
        settings.viewport_render_quality = c.custom ? custom_quality : render_quality_presets[1];
        simulation->projection_controls = c.custom ? custom : nodes::projection_quality_preset(Q::Fast);
        // These checks confirm the starting point: Medium is render preset 1 and Fast is
        // projection preset 0.
        EXPECT_EQ(render_quality_preset_index(settings.viewport_render_quality), c.custom ? -1 : 1) << c.what;
        EXPECT_EQ(projection_quality_preset_index(simulation->projection_controls), c.custom ? -1 : 0) << c.what;
        // Draws once so the settings window exists before settings_control reads its rect.
        frame();
        click(settings_control(c.row, c.along));
        const int64_t got = c.row == 0 ? render_quality_preset_index(settings.viewport_render_quality)
                                       : projection_quality_preset_index(simulation->projection_controls);
        EXPECT_EQ(got, c.expected) << c.what;
    }
    // Pins the Balanced preset's field values.
    const nodes::Projection_Controls balanced{1, 2, 28, 8, 3, 120, 170, 180};
    EXPECT_EQ(nodes::projection_quality_preset(Q::Balanced), balanced);
}

TEST_F(Viewport_Area, ProjectionQualityNeedsOneEnabledSimulation) {
    // Builds a throwaway graph with `simulations` simulation nodes, draws only the settings panel,
    // and counts the glyphs in the dim text colour.
    const auto dim_glyphs = [&](int64_t simulations) {
        graph::Context* graph = graph::new_context(&nodes_project.registry);
        for (int64_t i = 0; i < simulations; ++i)
            graph::add_node_without_selecting(graph, graph::new_node(&nodes_project.registry,
                                                                     graph::type_id_of<nodes::Node_Simulation>));
        project.graph = graph;
        h.begin_frame({});
        ui_viewport_settings(h.ctx(), &ui);
        const int count =
            tessel_harness::count_glyphs(*h.draw_list(), h.ctx()->style.color(tessel::Color_Id::Text_Dim));
        h.end_frame();
        // The count is taken before the graph is deleted.
        graph::delete_context(graph, true);
        return count;
    };
    // "Lock Camera" is dim with the default camera, "---" adds three more.
    const int one = dim_glyphs(1);
    // With zero or two simulations the projection row shows its three dim dashes. With exactly one
    // it does not.
    EXPECT_EQ(dim_glyphs(0), one + 3);
    EXPECT_EQ(dim_glyphs(2), one + 3);
}

TEST_F(Viewport_Area, ViewModeAndCameraLockFollowTheirControls) {
    frame();
    // Row 1 is the view mode control: its right half turns unlit on and its left half turns it
    // off.
    click(settings_control(1, 0.75));
    EXPECT_TRUE(settings.general.unlit);
    click(settings_control(1, 0.25));
    EXPECT_FALSE(settings.general.unlit);

    auto* node_camera = find<nodes::Node_Camera>();
    const struct {
        const char* what;
        uint64_t camera_id;
        bool node_locked_after;
        bool default_locked_after;
    } cases[] = {{"default camera", 0, false, false}, {"camera node", node_camera->id, true, false}};
    for (const auto& c : cases) {
        project.current_camera_id = c.camera_id;
        frame();
        // The lock sits at the left end of row 4. With the default camera (id 0) it locks nothing;
        // with the camera node current, only the node locks.
        click(settings_control(4, 0.05));
        EXPECT_EQ(node_camera->locked, c.node_locked_after) << c.what;
        EXPECT_EQ(static_cast<nodes::Node_Camera*>(project.default_camera)->locked, c.default_locked_after) << c.what;
    }
}

TEST_F(Viewport_Area, ManipulatorCommandsFollowWhatTheActiveNodeOffers) {
    const uint64_t camera = find<nodes::Node_Camera>()->id, shape = find<nodes::Node_Shape_Primitive>()->id;
    const uint64_t ambient = find<nodes::Node_Light_Ambient>()->id;
    const struct {
        const char* what;
        uint64_t active;
        std::string_view command;
        int64_t from, to;
    } cases[] = {
        {"camera, scale", camera, "switch-to-manipulator-scale", MANIP_MOVE, MANIP_MOVE},
        {"shape, scale", shape, "switch-to-manipulator-scale", MANIP_MOVE, MANIP_SCALE},
        {"camera, rotate", camera, "switch-to-manipulator-rotate", MANIP_MOVE, MANIP_ROTATE},
        {"ambient light, rotate", ambient, "switch-to-manipulator-rotate", MANIP_MOVE, MANIP_MOVE},
        {"nothing active, move", 0, "switch-to-manipulator-move", MANIP_SCALE, MANIP_SCALE},
        {"nothing active, toggle", 0, "toggle-viewport-manipulators", MANIP_ROTATE, MANIP_HIDDEN},
    };
    for (const auto& c : cases) {
        project.graph->active_node_id = c.active;
        ui.manipulator_mode = c.from;
        frame({}, c.command);
        EXPECT_EQ(ui.manipulator_mode, c.to) << c.what;
    }
    project.graph->active_node_id = 0;
    // Toggling twice comes back to rotate or scale, so hiding remembers the mode that was hidden.
    for (int64_t mode : {MANIP_ROTATE, MANIP_SCALE}) {
        ui.manipulator_mode = mode;
        frame({}, "toggle-viewport-manipulators");
        frame({}, "toggle-viewport-manipulators");
        EXPECT_EQ(ui.manipulator_mode, mode);
    }
}

TEST_F(Viewport_Area, ALightsTargetDotRefusesRotateAndANewModeDropsTheHeldHandle) {
    overlay::Context gizmos;
    // Attaching an overlay context lets the area register the sun's manipulator in gizmos.manips.
    ui.overlay = &gizmos;
    auto* sun = find<nodes::Node_Light_Directional>();
    project.graph->active_node_id = sun->id;
    ui.manipulator_mode = MANIP_MOVE;
    frame();
    ASSERT_EQ(gizmos.manips.size(), 1u);
    // Part 1 is the target dot; while it is active, the rotate command leaves the mode at move.
    sun->active_part = 1;
    frame({}, "switch-to-manipulator-rotate");
    EXPECT_EQ(ui.manipulator_mode, MANIP_MOVE) << "the target dot has no rotate gizmo";
    sun->active_part = 0;
    frame();
    // Fakes a handle being held; a real mode change must clear both flags.
    gizmos.manips[0].dragging = gizmos.manips[0].center_hot = true;
    frame({}, "switch-to-manipulator-rotate");
    EXPECT_EQ(ui.manipulator_mode, MANIP_ROTATE);
    EXPECT_FALSE(gizmos.manips[0].dragging || gizmos.manips[0].center_hot);
}

TEST_F(Viewport_Area, TheSwitcherPerformsTheCommandsTheShortcutsDo) {
    project.graph->active_node_id = find<nodes::Node_Shape_Primitive>()->id;
    ui.manipulator_mode = MANIP_MOVE;
    frame();
    const tessel::Rect r = floating_window("##floating-left")->rect;
    const int32_t s = h.ctx()->style.size(Size_Id::Tool_Button_Size);
    EXPECT_EQ(r.w, s);
    // The switcher is one tool button wide; the point is the middle of its third button (y offset
    // 2·s + s/2), which performs the scale command.
    click({r.x + s / 2, r.y + 2 * s + s / 2});
    EXPECT_EQ(ui.manipulator_mode, MANIP_SCALE);
}

TEST_F(Viewport_Area, AGraphThatCannotSimulateShowsWhatToAddInsteadOfTheView) {
    graph::Input_Pin* lights = graph::find_input_pin_by_label(find<nodes::Node_Shading>(), "Lights");
    // The default scene needs no steps, so both floating windows draw.
    EXPECT_TRUE(graph_fix_steps(project.graph).empty());
    frame();
    EXPECT_TRUE(shown_this_frame("##floating-left"));
    EXPECT_TRUE(shown_this_frame("##floating-right1"));

    graph::unlink_all(lights);
    EXPECT_EQ(graph_fix_steps(project.graph).size(), 1u);
    EXPECT_EQ(graph_notice_heading(1), "For the simulation to render the following step needs to be taken:");
    auto* scene_node = find<nodes::Node_Scene>();
    // Three more unlinks bring the list to three steps in total, and the heading switches to its
    // plural form.
    for (std::string_view pin : {"Shading", "Volume", "Particles"})
        graph::unlink_all(graph::find_input_pin_by_label(scene_node, pin));
    EXPECT_EQ(graph_fix_steps(project.graph).size(), 3u);
    EXPECT_EQ(graph_notice_heading(3), "For the simulation to render the following steps needs to be taken:");

    project.graph->active_node_id = find<nodes::Node_Shape_Primitive>()->id;
    ui.manipulator_mode = MANIP_MOVE;
    ui.viewport_view_id = 0;
    // While the notice shows, neither floating window is drawn and the manipulator command is not
    // applied.
    frame({}, "switch-to-manipulator-scale");
    EXPECT_FALSE(shown_this_frame("##floating-left"));
    EXPECT_FALSE(shown_this_frame("##floating-right1"));
    EXPECT_EQ(ui.manipulator_mode, MANIP_MOVE);
    EXPECT_EQ(ui.viewport_view_id, 0u);
}

TEST(Viewport_Stats, RowsReadTheSimulatorsFigures) {
    Viewport_Stats_Source s;
    s.num_voxels = {256, 512, 256};
    s.output_size = {1920, 1080};
    s.step_ms = 8.0;
    // 256·512·256 = 33,554,432 voxels, shown as 33.6 Mvox. At 8 ms a step that gives 33.554432 /
    // 0.008 ≈ 4194 Mvox/s.
    const auto rows = viewport_stats_rows(s, 60);
    const std::string_view expected[][2] = {{"Bounds", "256x512x256"}, {"Voxels", "33.6 Mvox"},
                                            {"Sim Time", "8.0 ms"},      {"Sim Speed", "4194 Mvox/s"},
                                            {"Resolution", "1920x1080"}, {"UI Framerate", "60.0 fps"},
                                            {"VRAM", "n/a"}};
    for (const auto& e : expected) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Stats_Row& r) { return r.label == e[0]; });
        ASSERT_NE(row, rows.end()) << e[0];
        EXPECT_EQ(row->value, e[1]) << e[0];
    }
    s.step_ms = 0;
    // Rows are read by position here: 3 is Sim Speed. A zero step time shows dashes instead of
    // dividing by zero.
    EXPECT_EQ(viewport_stats_rows(s, 60)[3].value, "---- Mvox/s");
    // 3 << 29 bytes is 1.5 GiB and 8 << 30 bytes is 8 GiB.
    s.vram = std::array<uint64_t, 2>{uint64_t(3) << 29, uint64_t(8) << 30};
    EXPECT_EQ(viewport_stats_rows(s, 60)[7].value, "1.5 / 8.0 GiB");
    const struct {
        int64_t count;
        std::string_view text;
    } particles[] = {{1023, "1023"}, {1024, "1.0 K"}, {1'048'576, "1.0 M"}};
    for (const auto& p : particles) {
        s.particle_count = p.count;
        EXPECT_EQ(viewport_stats_rows(s, 60)[8].value, p.text) << p.count;
    }
}

TEST(Viewport_Stats, TheFrameRateIsTheMeanOfTheLastIntervals) {
    Stats_Frame_Clock clock;
    // Times are in seconds. The first call reports 1000 fps, and the 0.5 s gap that follows gives
    // 2 fps.
    EXPECT_DOUBLE_EQ(stats_frames_per_second(&clock, 10.0), 1000.0);
    EXPECT_DOUBLE_EQ(stats_frames_per_second(&clock, 10.5), 2.0);
    // Forty 0.1 s gaps, then one more at 14.6. The mean is exactly 10 fps only if the 0.5 s gap is
    // no longer counted.
    for (int i = 1; i <= 40; ++i) stats_frames_per_second(&clock, 10.5 + 0.1 * i);
    EXPECT_NEAR(stats_frames_per_second(&clock, 14.6), 10.0, 1e-6) << "the half-second interval has left the ring";
}

TEST_F(Viewport_Area, StatisticsSitBelowTheSettings) {
    settings.viewport.show_viewport_stats = true;
    frame();
    ASSERT_TRUE(shown_this_frame("##floating-right2"));
    const tessel::Rect stats = floating_window("##floating-right2")->rect;
    // The stats window takes the settings window's x and sits Padding_Y below its bottom edge.
    EXPECT_EQ(stats.y, settings_rect().y + settings_rect().h + h.ctx()->style.size(Size_Id::Padding_Y));
    EXPECT_EQ(stats.x, settings_rect().x);
    settings.viewport.show_viewport_settings = false;
    frame();
    // With settings hidden, the stats window moves up to where the settings window's top was.
    EXPECT_EQ(floating_window("##floating-right2")->rect.y, settings_rect().y);
}

}  // namespace
}  // namespace fumorant2
