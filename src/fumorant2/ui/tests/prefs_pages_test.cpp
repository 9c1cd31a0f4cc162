// The Preferences pages Viewport Quality, Camera and User Variables and the "UI Layout"
// presets, on the headless harness, driven by clicks and typing.

#include <algorithm>

#include "fumorant2/ui/layout_presets.h"
#include "preferences_fixture.h"
#include "tessel/clipboard.h"
#include "tessel/renderer/draw_list.h"

namespace fumorant2 {
namespace {

using Pages = Preferences_Frames;

// The rectangles drawn in the style colour this frame.
std::vector<tessel::Rect> filled_in(tessel_harness::Harness& h, tessel::Color_Id id) {
    // Compares all four channels exactly and looks only at rounded-rectangle records, so a colour
    // that is blended, or drawn by another primitive, is not counted; float positions and sizes
    // are truncated to whole pixels.
    const tessel::Color c = h.ctx()->style.color(id);
    std::vector<tessel::Rect> out;
    for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(
             *h.draw_list(), tessel_renderer::Prim_Kind::Rect_Rounded))
        if (r.color.r == c.r && r.color.g == c.g && r.color.b == c.b && r.color.a == c.a)
            out.push_back({int32_t(r.position.x), int32_t(r.position.y), int32_t(r.size.x), int32_t(r.size.y)});
    return out;
}

// Half-open on both axes: a point on the right or bottom edge is outside.
bool inside(tessel::Rect r, std::array<int32_t, 2> p) {
    return p[0] >= r.x && p[0] < r.x + r.w && p[1] >= r.y && p[1] < r.y + r.h;
}

TEST_F(Pages, QualityPresetMarksOnlyTheEqualPreset) {
    select(1);
    click("High");
    // "High" is the third preset, index 2, and clicking it copies the whole preset into the
    // settings.
    EXPECT_EQ(settings.viewport_render_quality, render_quality_presets[2]);
    const std::vector<tessel::Rect> accented = filled_in(h, tessel::Color_Id::Accent_Background);
    // Exactly one accented fill means only the button of the preset equal to the settings is
    // marked.
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_TRUE(inside(accented[0], centre_of("High")));
    // One changed field leaves the settings equal to no preset, so the next drawn frame has no
    // accent at all.
    settings.viewport_render_quality.raymarch_step_len = 0.75;
    settle();
    EXPECT_TRUE(filled_in(h, tessel::Color_Id::Accent_Background).empty());
}

TEST_F(Pages, QualitySearchHidesRowsButNotPresetsOrDropdowns) {
    select(1);
    search("tricubic");
    for (std::string_view row : {"Tricubic for flames", "Tricubic for smoke", "Tricubic for shadows",
                                 "Tricubic intensity", "Tricubic ambient", "Low", "Medium", "High",
                                 "SDF antialiasing", "Particles + volume blending quality"})
        EXPECT_TRUE(shown(row)) << row;
    // The search hides these rows, while the preset buttons and the dropdown rows listed above
    // stay drawn.
    for (std::string_view row : {"Lighting quality", "Use Checkerboard", "HQ gradients", "Raymarch step length"})
        EXPECT_FALSE(shown(row)) << row;
}

TEST_F(Pages, LightingQualityIsHeldToItsRange) {
    select(1);
    const tessel::Lookup_Item label = texts("Lighting quality").at(0);
    // Aims 150 pixels left of the harness's right edge, inside the row's widget; typing 7 is
    // stored as 3, the top of the range.
    type_into({tessel_harness::Harness::WIDTH - 150, label.rect.y + label.rect.h / 2}, U"7");
    EXPECT_EQ(settings.viewport_render_quality.lighting_quality, 3);
}

TEST_F(Pages, CameraPanRowOnlyWithTheDefaultMappingAndResetRestoresAll) {
    select(3);
    EXPECT_TRUE(shown("First Person Pan Sensitivity"));
    // The right arrow steps the control kind one place, from the default to Blender, and the pan
    // row disappears with it.
    click(icon_of("scroll_right"));
    EXPECT_EQ(settings.camera.control_kind, Camera_Control_Kind::Blender);
    EXPECT_FALSE(shown("First Person Pan Sensitivity"));
    settings.camera.orbit_invert_y = true;
    settings.camera.orbit_sensitivity_degrees = 3;
    // The reset restores the whole Camera_Settings, including the two fields set directly above,
    // and brings the pan row back.
    click("Reset To Defaults");
    EXPECT_EQ(settings.camera, Camera_Settings{});
    EXPECT_TRUE(shown("First Person Pan Sensitivity"));
}

TEST_F(Pages, OrbitSensitivityDragStopsAtItsMinimum) {
    select(3);
    settings.camera.orbit_sensitivity_degrees = 0.1;
    settle();
    const tessel::Lookup_Item label = texts("Orbit/Rotation Sensitivity").at(0);
    const std::array<int32_t, 2> at{tessel_harness::Harness::WIDTH - 150, label.rect.y + label.rect.h / 2};
    frame({.mouse_pos = at});
    frame({.mouse_pos = at});
    frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
    // Four held frames, each 40 pixels further left, then a release at 160 pixels left: a drag
    // down from 0.1 that comes to rest at the minimum of 0.001.
    for (int i = 0; i < 4; ++i) frame({.mouse_pos = {at[0] - 40 * (i + 1), at[1]}, .down = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = {at[0] - 160, at[1]}, .released = {tessel::Mouse_Button::Left}});
    EXPECT_DOUBLE_EQ(settings.camera.orbit_sensitivity_degrees, 0.001);
}

TEST_F(Pages, LayoutPresetsRoundTripTheirTextAndBytes) {
    EXPECT_EQ(layout_preset_name(ui.panel_tree), "Default");
    // Decoded byte sizes of the three presets' texts, in order.
    const size_t bytes[] = {41, 51, 86};
    for (size_t i = 0; i < layout_presets.size(); ++i) {
        apply_layout_preset(&ui.panel_tree, layout_presets[i]);
        EXPECT_EQ(encode_panel_layout(ui.panel_tree), layout_presets[i].text);
        EXPECT_EQ(layout_preset_name(ui.panel_tree), layout_presets[i].name);
        EXPECT_EQ(tessel::base64_decode(layout_presets[i].text).size(), bytes[i]);
    }
    // Legacy leaves the slots the earlier tree used at 10 and up free.
    apply_layout_preset(&ui.panel_tree, layout_presets[2]);
    // The offset below, 1 + 10 * 5 = 51, equals this preset's own decoded size, so every byte past
    // it must have been cleared of the 86-byte preset applied before.
    apply_layout_preset(&ui.panel_tree, layout_presets[1]);
    const Panel_Blob blob = panel_blob_of(ui.panel_tree);
    EXPECT_TRUE(std::all_of(blob.begin() + 1 + 10 * 5, blob.end(), [](uint8_t b) { return b == 0; }));
    // std::get throws if node 1 is not a vertical split; once its ratio moves to 0.25 the tree
    // matches no preset.
    std::get<tessel_panel_tree::Vertical_Split>(ui.panel_tree.nodes[1]).split = _Float16(0.25);
    EXPECT_EQ(layout_preset_name(ui.panel_tree), "Custom");
}

TEST_F(Pages, LayoutRowAppliesTheChosenPreset) {
    // The first click opens the choices and the second applies "Flipped", preset 2, which the row
    // then shows.
    click(field_of("UI Layout"));
    click("Flipped");
    EXPECT_EQ(encode_panel_layout(ui.panel_tree), layout_presets[2].text);
    EXPECT_TRUE(shown("Flipped"));
}

TEST_F(Pages, UserVariablesAddOrderAndDelete) {
    select(4);
    click("Add Variable");
    click("Add Variable");
    ASSERT_EQ(settings.user_variables.size(), 2u);
    // A new variable is default-constructed.
    EXPECT_EQ(settings.user_variables[0], User_Variable{});
    // Set directly so that the rows can be told apart after the drag; settle draws them.
    settings.user_variables = {{"shot", "a"}, {"shot", "b"}};
    settle();
    // The first row's handle dragged below the last row.
    const std::array<int32_t, 2> handle = icon_of("section_drag", 0), below = {handle[0], handle[1] + 60};
    frame({.mouse_pos = handle});
    frame({.mouse_pos = handle});
    frame({.mouse_pos = handle, .pressed = {tessel::Mouse_Button::Left}});
    frame({.mouse_pos = below, .down = {tessel::Mouse_Button::Left}});
    // The release 60 pixels below the first handle drops the row after the second.
    frame({.mouse_pos = below, .released = {tessel::Mouse_Button::Left}});
    // The later of two equal names wins in the expansion: now "a".
    ASSERT_EQ(settings.user_variables, (std::vector<User_Variable>{{"shot", "b"}, {"shot", "a"}}));
    // Each delete removes row 0, so after the first one the remaining row's icon is again the
    // first found.
    click(icon_of("delete", 0));
    click(icon_of("delete", 0));
    EXPECT_TRUE(settings.user_variables.empty());
    // Adding still works once the list is empty.
    click("Add Variable");
    EXPECT_EQ(settings.user_variables.size(), 1u);
}

}  // namespace
}  // namespace fumorant2
