/*
 * Checks the label widgets by drawing frames through Window_Frames and reading the renderer's draw
 * list. The fixture's frame() builds one frame in a 300-pixel column. Since f persists, window
 * state carries between calls, which the tooltip and dropdown tests rely on. glyphs() counts text
 * as textured quads that use neither the icon nor the shadow texture. Other checks count dashed
 * lines, rounded outlines and rects of a given colour.
 */
#include "tessel/labels.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_renderer::Prim_Kind;

// Glyphs of the last frame: textured quads that are neither icons nor shadows.
std::vector<tessel_renderer::Rect_Textured_Record> glyphs(const tessel_renderer::Draw_List& list) {
    std::vector<tessel_renderer::Rect_Textured_Record> out;
    // Text is told apart from icons and shadows only by the texture id of each quad.
    for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Textured_Record>(list, Prim_Kind::Rect_Textured))
        if (r.texture != uint32_t(Texture_Id::Icons) && r.texture != uint32_t(Texture_Id::Shadow)) out.push_back(r);
    return out;
}

// The fixture keeps one Window_Frames for all frames of a test, so hover, popups and tooltips
// persist from one frame() call to the next.
class Labels : public ::testing::Test {
protected:
    // One frame of `build` in a 300 pixel column.
    void frame(const std::function<void(Context*)>& build, Frame_Input input = {}) {
        f.begin(input);
        const Unit column[] = {Unit::px(300)};
        layout_row(f.ctx(), column, {}, true);
        build(f.ctx());
        f.end();
    }
    // Valid for the frame last ended, since frame() ends before returning.
    const tessel_renderer::Draw_List& list() { return *f.harness().draw_list(); }
    Window_Frames f;
};

TEST_F(Labels, TextAfterHashesIsHidden) {
    const struct {
        std::string_view text;
        size_t shown;
    } cases[] = {{"Density##1", 7}, {"Density###density", 7}, {"Density", 7}, {"##only", 0}};
    for (const auto& c : cases) {
        frame([&](Context* ctx) { label(ctx, c.text, ""); });
        EXPECT_EQ(glyphs(list()).size(), c.shown) << c.text;
    }
}

TEST_F(Labels, TheLeaderRunsToTheCellsEndUnlessTheTextFillsIt) {
    // 118 pixels: ten glyphs of 10 fit inside the paddings and leave no room for a leader.
    const struct {
        std::string_view text;
        bool leader;
    } cases[] = {{"Fuel", true}, {"Turbulence", false}};
    for (const auto& c : cases) {
        frame([&](Context* ctx) {
            const Unit cell[] = {Unit::px(118)};
            layout_row(ctx, cell, {}, true);
            dotted_label(ctx, c.text, {});
        });
        const auto lines = tessel_harness::drawn<tessel_renderer::Dashed_Line_Record>(list(), Prim_Kind::Dashed_Line);
        ASSERT_EQ(lines.size(), c.leader ? 1u : 0u) << c.text;
        if (!c.leader) continue;
        // The leader must start past the end of the last glyph, taken as 10 pixels wide, reach the
        // cell's right edge at 118, and stay horizontal.
        const float text_end = glyphs(list()).back().position.x + 10;
        EXPECT_GT(lines[0].start.x, text_end);
        EXPECT_EQ(lines[0].end.x, 118.0f);
        EXPECT_EQ(lines[0].start.y, lines[0].end.y);
    }
}

TEST_F(Labels, ASearchRowShowsOnlyWhileItMatchesAndTakesNoSpaceOtherwise) {
    bool flag = false;
    const struct {
        std::string_view search;
        bool shown;
    } cases[] = {{"", true}, {"emit", true}, {"smoke", false}};
    for (const auto& c : cases) {
        Rect next;
        bool shown = false;
        frame([&](Context* ctx) {
            const Unit two[] = {Unit::px(150), Unit::px(150)};
            layout_row(ctx, two, {}, true);
            shown = search_checkbox_row(ctx, "Fire Emitter", &flag, c.search);
            next = layout_next(ctx);
        });
        EXPECT_EQ(shown, c.shown) << c.search;
        // Shown, the row pushes the next cell down to y 22 + 8 = 30; hidden, the next cell keeps y
        // 0.
        EXPECT_EQ(next.y, c.shown ? 22 + 8 : 0) << "a hidden row leaves its place to the next widget: " << c.search;
        EXPECT_EQ(glyphs(list()).empty(), !c.shown) << c.search;
    }
}

TEST_F(Labels, OutlinesFollowTheCornerOptions) {
    const struct {
        uint64_t options;
        size_t rounded;  // outlines drawn
        uint8_t corners;
        size_t strips;
    } cases[] = {
        {0, 1, 15, 0},
        {Top_Corners_Only, 1, 3, 0},
        {Top_Corners_Only | Left_Corners_Only, 1, 1, 0},
        {Square_Corners, 0, 0, 4},
        {No_Background, 0, 0, 0},
    };
    for (const auto& c : cases) {
        frame([&](Context* ctx) { draw_widget_outline(ctx, {10, 10, 100, 30}, Color_Id::Accent, c.options); });
        const auto outlines =
            tessel_harness::drawn<tessel_renderer::Rect_Rounded_Outline_Record>(list(), Prim_Kind::Rect_Rounded_Outline);
        ASSERT_EQ(outlines.size(), c.rounded) << c.options;
        if (c.rounded == 1) EXPECT_EQ(outlines[0].corners, c.corners) << c.options;
        const Color accent = f.ctx()->style.color(Color_Id::Accent);
        size_t strips = 0;
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Record>(list(), Prim_Kind::Rect))
            strips += r.color.r == accent.r && r.color.g == accent.g && r.color.b == accent.b;
        EXPECT_EQ(strips, c.strips) << c.options;
    }
}

TEST_F(Labels, TheAttentionTooltipOpensOverTheBadgeOnly) {
    // An open tooltip is a window at TOOLTIP_Z_INDEX that was updated in the current frame.
    const auto tooltip_open = [&] {
        for (const auto& [id, w] : f.ctx()->window_state)
            if (w->open && w->z_index == TOOLTIP_Z_INDEX && w->last_update_frame == f.ctx()->current_frame)
                return true;
        return false;
    };
    const auto row = [](Context* ctx) { caption_row(ctx, "Grid", "64 x 64 x 64", "info", "Too large for the GPU"); };
    // The badge sits in the last 30 pixels of the 300 pixel row, which is 62 high.
    const struct {
        std::array<int32_t, 2> at;
        bool open;
    } cases[] = {{{285, 31}, true}, {{100, 31}, false}, {{285, 5}, false}};
    for (const auto& c : cases) {
        frame(row, {.mouse_pos = c.at});
        // The check follows the second of two identical frames at the same position.
        frame(row, {.mouse_pos = c.at});
        EXPECT_EQ(tooltip_open(), c.open) << c.at[0] << "," << c.at[1];
    }
}

TEST_F(Labels, ADropdownRowShowsTheItemAndStoresTheChoice) {
    const std::string_view items[] = {"Off", "Fast", "Accurate"};
    int64_t index = 9;
    uint32_t result = 0;
    const auto row = [&](Context* ctx) { result |= dropdown_row(ctx, "Mode", items, &index); };
    const std::array<int32_t, 2> button{225, 11};
    frame(row, {.mouse_pos = button});
    // "Mode" gives four glyphs; index 9 is outside the three items, so no item text is drawn.
    EXPECT_EQ(glyphs(list()).size(), 4u) << "the label alone: no item for an index outside them";
    frame(row, {.mouse_pos = button});
    // Hover, press and release on the button open the list; the item is then hovered, pressed and
    // released.
    frame(row, {.mouse_pos = button, .pressed = {Mouse_Button::Left}});
    frame(row, {.mouse_pos = button, .released = {Mouse_Button::Left}});
    // The second item's row is at y 62 (22 + 1 + 26 + 13).
    const std::array<int32_t, 2> second_item{225, 22 + 1 + 26 + 13};
    for (int i = 0; i < 2; ++i) frame(row, {.mouse_pos = second_item});
    frame(row, {.mouse_pos = second_item, .pressed = {Mouse_Button::Left}});
    frame(row, {.mouse_pos = second_item, .released = {Mouse_Button::Left}});
    EXPECT_EQ(index, 1);
    // Flags from every frame are OR-ed together, so this checks that choosing reported both.
    EXPECT_EQ(result, Submitted | Changed);
}

}  // namespace
}  // namespace tessel
