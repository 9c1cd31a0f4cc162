/*
 * Tests the capture preview tab in two parts: first the pure helpers, then the tab itself drawn
 * headless on the Viewport_Area_Fixture graph. The helpers place the captured picture in its cell
 * at a zoom or fitted, turn a crop drag into a new resolution and offset, and step through the
 * capture types with wrap-around. The fixture draws only the tab, with its menu bar in a 24-pixel
 * strip, and drives it with hand-made mouse and key frames. Button positions come from the fixed
 * widths of the toolbar's right-hand controls, so a change to those widths moves every click the
 * tests make.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/capture_geometry.h"
#include "fumorant2/ui/capture_preview.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/setup/view_setup.h"
#include "fumorant2/ui/tests/viewport_area_fixture.h"
#include "graph/graph.h"

namespace fumorant2 {
namespace {

using nodes::Capture_Type;

// The picture is centred in the cell, with integer truncation. For example, 200 x 100 at 100 %
// gives x = 10 + (400 - 200) / 2 = 110 and y = 20 + (300 - 100) / 2 = 120. A fitted 100 x 100
// scales by min(400, 300) / 100 = 3 to 300 x 300. A picture taller than the cell, like the
// 400-high last case, gets y = 20 + (300 - 400) / 2 = -30 and sticks out above the cell.
TEST(CaptureImageRect, FollowsZoomAndFit) {
    const tessel::Rect cell{10, 20, 400, 300};
    const struct {
        const char* what;
        std::array<double, 2> resolution;
        double percent;
        bool fit;
        tessel::Rect expected;
    } cases[] = {
        {"100 %", {200, 100}, 100, false, {110, 120, 200, 100}},
        {"50 % truncates", {201, 101}, 50, false, {160, 145, 100, 50}},
        {"0.001 % keeps a pixel", {1920, 1080}, 0.001, false, {209, 169, 1, 1}},
        {"fit, wider cell", {100, 100}, 100, true, {60, 20, 300, 300}},
        {"fit, taller cell", {400, 100}, 100, true, {10, 120, 400, 100}},
        {"fit at 0.001 %: a 1 x 1 zoom", {1920, 1080}, 0.001, true, {10, -30, 400, 400}},
    };
    for (const auto& c : cases) {
        const tessel::Rect r = capture_image_rect(cell, c.resolution, c.percent, c.fit);
        EXPECT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_EQ(r.w, c.expected.w) << c.what;
        EXPECT_EQ(r.h, c.expected.h) << c.what;
    }
}

TEST(CaptureCrop, TurnsTheDragIntoResolutionAndKeepsTheScale) {
    // The picture of a 400 x 200 camera shown at half size.
    const tessel::Rect half{0, 0, 200, 100};
    // A 10-pixel drag on the half-size picture grows the width by 40 camera pixels and moves the
    // offset by 10, a quarter of the change.
    const Crop_Change wider = crop_change({10, 0}, {400, 200}, half);
    EXPECT_EQ(wider.resolution[0], 440);
    EXPECT_EQ(wider.resolution[1], 200);
    EXPECT_EQ(wider.offset[0], 10);

    // The drag is limited so that neither side drops below 8. The offset then moves by a quarter
    // of the limited change: the width changes by 8 - 400 = -392, giving -98, and the height
    // changes by 8 - 200 = -192, giving 48 in the drag's direction.
    const Crop_Change tiny = crop_change({-500, 500}, {400, 200}, half);
    EXPECT_EQ(tiny.resolution[0], 8) << "never below 8 x 8";
    EXPECT_EQ(tiny.resolution[1], 8);
    EXPECT_EQ(tiny.offset[0], -98) << "the offset follows the limited change";
    EXPECT_EQ(tiny.offset[1], 48);

    nodes::Node_Camera perspective;
    perspective.display_resolution = {400, 200};
    perspective.exposed.field_of_view = 60;
    // Widening from 400 to 440 scales tan(fov / 2) by 1.1, so 60 degrees becomes 2 atan(1.1 tan
    // 30°), about 64.85 degrees.
    apply_crop(&perspective, {440, 200});
    const double expected = 2 * std::atan(1.1 * std::tan(30 * M_PI / 180)) * 180 / M_PI;
    EXPECT_NEAR(perspective.exposed.field_of_view, expected, 1e-9);
    EXPECT_EQ(perspective.display_resolution.width, 440);

    nodes::Node_Camera ortho;
    ortho.exposed.projection = fumorant_simulator::Camera_Projection::Orthographic;
    ortho.display_resolution = {400, 200};
    ortho.exposed.orthographic_width = 10;
    // The orthographic width scales only with the width ratio, 10 x 440 / 400 = 11. The new height
    // of 180 leaves it alone.
    apply_crop(&ortho, {440, 180});
    EXPECT_DOUBLE_EQ(ortho.exposed.orthographic_width, 11);
    EXPECT_EQ(ortho.display_resolution.height, 180);
}

// Passing true steps backwards and false steps forwards, so type 0 goes back to type 26 and type
// 26 goes forward to type 0.
TEST(CaptureTypes, StepWrapsAtBothEnds) {
    EXPECT_EQ(step_capture_type(Capture_Type(0), true), Capture_Type(26));
    EXPECT_EQ(step_capture_type(Capture_Type(26), false), Capture_Type(0));
    EXPECT_EQ(step_capture_type(Capture_Type(3), false), Capture_Type(4));
}

struct Capture_Preview : Viewport_Area_Fixture {
    void SetUp() override {
        Viewport_Area_Fixture::SetUp();
        project.viewport_tab = 1;
    }
    // Made through the project's registry and added without selecting, so the graph's selection
    // stays as the fixture left it.
    nodes::Node_Render* add_render() {
        auto* node = static_cast<nodes::Node_Render*>(
            graph::new_node(&nodes_project.registry, graph::type_id_of<nodes::Node_Render>));
        graph::add_node_without_selecting(project.graph, node);
        return node;
    }
    // The tab alone, its menu bar in a strip across the top of the harness window.
    static constexpr tessel::Rect toolbar{0, 0, tessel_harness::Harness::WIDTH, 24};
    void tab_frame(const tessel_harness::Frame_Input& input = {}) {
        h.begin_frame(input);
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        // The hover window found in the previous frame is made current here, and the pending one
        // is cleared. A widget therefore counts as hovered only one frame after the mouse reaches
        // it.
        if (hover != nullptr) h.ctx()->hover_window = hover;
        h.ctx()->pending_hover_window = nullptr;
        const tessel::Unit fill[] = {tessel::Unit::fill()};
        tessel::layout_row(h.ctx(), fill, fill, true);
        // The area below the 24-pixel toolbar, from y = 30 down, is queued as the tab's content
        // rect.
        tessel::queue_rect(h.ctx(), {0, 30, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT - 30});
        ui_capture_preview(h.ctx(), &ui, toolbar);
        hover = h.ctx()->pending_hover_window;
        h.end_frame();
    }
    // Two hovering frames come first, so the button is already hovered when the press and release
    // frames arrive.
    void tab_click(std::array<int32_t, 2> at) {
        tab_frame({.mouse_pos = at});
        tab_frame({.mouse_pos = at});
        tab_frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        tab_frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
    }
    // The left end of the 190-pixel selector column: right of it sit the settings toggle
    // (24), Scale to Fit (90) and, while that is off, the zoom stepper (95).
    int32_t selectors_left(bool stepper) {
        const int32_t gap = h.ctx()->style.size(tessel::Size_Id::Spacing_X);
        // The right-hand controls are subtracted from the toolbar's width, each with one spacing
        // gap. With the stepper shown, the result is WIDTH - (24 + g) - (90 + g) - (95 + g) - 190,
        // where g is the style's Spacing_X.
        return toolbar.w - (24 + gap) - (90 + gap) - (stepper ? 95 + gap : 0) - 190;
    }
};

TEST_F(Capture_Preview, LabelsAndChoiceOfRenderNodes) {
    nodes::Node_Render* first = find<nodes::Node_Render>();
    first->label = "Main";
    nodes::Node_Render* second = add_render();
    ASSERT_NE(second, nullptr);
    second->label.clear();
    // Id 0 matches no node, which is how the fallback to the later render node is exercised.
    project.current_render_node_id = 0;
    std::vector<nodes::Node_Render*> all = capture_render_nodes(project.graph);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(render_node_label(first, all), "Main");
    // An empty label falls back to a name numbered by the node's place in the list, here the
    // second node.
    EXPECT_EQ(render_node_label(second, all), "Render 2");
    EXPECT_EQ(current_render_node(*project.graph, 0), second) << "the later one shows";

    first->disabled = true;
    project.current_render_node_id = first->id;
    all = capture_render_nodes(project.graph);
    EXPECT_EQ(current_render_node(*project.graph, first->id), first) << "still shown by its id";
    EXPECT_EQ(render_node_label(first, all), "---");
}

// The emissive alpha row is listed only under Straight_Alpha, and the blend mode always heads the
// list.
TEST_F(Capture_Preview, SettingsPaneFollowsBlendModeAndKinds) {
    nodes::Node_Render* node = find<nodes::Node_Render>();
    const auto has = [&](std::string_view name) {
        const auto names = capture_settings_names(node);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    node->render.common.blend_mode = fumorant_simulator::Blend_Mode::Premultiplied_Alpha;
    EXPECT_FALSE(has("render.common.emissive_alpha_mode"));
    node->render.common.blend_mode = fumorant_simulator::Blend_Mode::Straight_Alpha;
    EXPECT_TRUE(has("render.common.emissive_alpha_mode"));
    EXPECT_EQ(capture_settings_names(node).front(), "render.common.blend_mode");
    // Every row draws, whatever its kind.
    frame();
    frame();
}

TEST_F(Capture_Preview, DrawsThePictureAndTakesItsCommands) {
    nodes::Node_Render* node = find<nodes::Node_Render>();
    nodes::Node_Camera* camera = nodes::find_connected_camera_node(node);
    ASSERT_NE(camera, nullptr);
    camera->scale_to_fit = true;
    camera->display_scale_multiplier = 40;
    // The named action resets the zoom to 100 %, and it does so even when Scale to Fit is on.
    frame({}, "render-preview-default-zoom");
    EXPECT_EQ(camera->display_scale_multiplier, 100) << "even while scaled to fit";
    EXPECT_GT(ui.viewport_rect.w, 0);
    EXPECT_NE(ui.viewport_view_id, 0u);

    // The commands wrap exactly as step_capture_type does: previous from 0 gives 26, and next from
    // 26 gives 0.
    node->preview_capture_type = Capture_Type(0);
    frame({}, "previous-capture-type");
    EXPECT_EQ(node->preview_capture_type, Capture_Type(26));
    frame({}, "next-capture-type");
    EXPECT_EQ(node->preview_capture_type, Capture_Type(0));
}

TEST_F(Capture_Preview, TheAddButtonAddsTheMissingPassAndHides) {
    nodes::Node_Render* node = find<nodes::Node_Render>();
    nodes::find_connected_camera_node(node)->scale_to_fit = false;
    node->preview_capture_type = Capture_Type::Depth;
    for (const auto& row : node->rows) ASSERT_NE(row->src.type, Capture_Type::Depth);
    const size_t rows = node->rows.size();
    // The add button is taken to be the last 24 pixels of the selector column, so the click lands
    // 12 pixels left of the column's right end and 12 down, in the middle of the strip.
    const std::array<int32_t, 2> add{selectors_left(true) + 190 - 12, 12};
    tab_click(add);
    ASSERT_EQ(node->rows.size(), rows + 1);
    EXPECT_EQ(node->rows.front()->src.type, Capture_Type::Depth);
    // A second click at the same spot must do nothing, because the button is drawn only while no
    // row of the chosen type exists.
    tab_click(add);
    EXPECT_EQ(node->rows.size(), rows + 1) << "with a row of the type the button is gone";
}

TEST_F(Capture_Preview, UpInTheTypePopupWrapsFromTheFirstTypeToTheLast) {
    nodes::Node_Render* node = find<nodes::Node_Render>();
    nodes::find_connected_camera_node(node)->scale_to_fit = false;
    node->preview_capture_type = Capture_Type(0);
    // The type's dropdown is the right half of the selectors, left of the add button.
    const int32_t x = selectors_left(true) + (190 - 24) * 3 / 4;
    tab_click({x, 12});
    // With the popup open, Up moves from the first type to the last, and Down brings it back.
    tab_frame({.mouse_pos = {x, 12}, .keys_pressed = {tessel::Key::Up}});
    EXPECT_EQ(node->preview_capture_type, Capture_Type(26));
    tab_frame({.mouse_pos = {x, 12}, .keys_pressed = {tessel::Key::Down}});
    EXPECT_EQ(node->preview_capture_type, Capture_Type(0));
}

TEST_F(Capture_Preview, ChoosingTheOtherRenderNodeStoresItsId) {
    nodes::Node_Render* first = find<nodes::Node_Render>();
    nodes::find_connected_camera_node(first)->scale_to_fit = false;
    add_render();
    project.current_render_node_id = first->id;
    const int32_t x = selectors_left(true) + 20;
    tab_click({x, 12});
    // The popup lists the nodes below the button; the second row is the later node.
    bool chosen = false;
    // The popup's rows are searched 4 pixels at a time from y = 30 to 116. The search stops as
    // soon as the stored id changes.
    for (int32_t y = 30; y < 120 && !chosen; y += 4) {
        tab_click({x, y});
        chosen = project.current_render_node_id != first->id;
        if (!chosen) tab_click({x, 12});  // a miss closed the popup: open it again
    }
    EXPECT_TRUE(chosen);
    // The stored id must name a node that exists, not a stale or made-up value.
    EXPECT_NE(graph::find_node_by_id(project.graph, project.current_render_node_id), nullptr);
}

}  // namespace
}  // namespace fumorant2
