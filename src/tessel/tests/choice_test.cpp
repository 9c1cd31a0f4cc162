/*
 * Drives the choice widgets through the test harness one frame at a time and checks what they
 * return and draw. The Choice fixture wraps each build callback in begin_frame and end_frame,
 * optionally inside a one-column layout row of a given width. It replays a click as three frames
 * of hover, press and release at one point. Results come either from the widgets' return values
 * and flags, or from the harness draw list, where rects_of picks plain rectangles by an exact
 * style colour. State the widgets keep between frames, such as a stored tab index, lives in the
 * fixture's one Harness for the length of a test.
 */
#include "tessel/choice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/state.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;
using tessel_renderer::Prim_Kind;

// Each test gets a fresh fixture and so a fresh Harness, so widget state kept across frames starts
// empty in every test.
class Choice : public ::testing::Test {
protected:
    // One frame of `build`; the layout's first row is `width` wide and Height high.
    void frame(const std::function<void(Context*)>& build, Frame_Input input = {}, int32_t width = 0) {
        h.begin_frame(input);
        // A positive width puts the build in a one-column row, so a widget that fills its row gets
        // exactly that width; the tests' click coordinates are measured against it.
        if (width > 0) {
            const Unit column[] = {Unit::px(width)};
            layout_row(h.ctx(), column, {}, true);
        }
        build(h.ctx());
        h.end_frame();
    }
    // The press and the release come in separate frames after a plain hover frame, so the widget
    // sees the mouse over it before the button goes down. The same width goes to every frame so
    // the layout does not move between them.
    void click(const std::function<void(Context*)>& build, std::array<int32_t, 2> at, int32_t width = 0) {
        frame(build, {.mouse_pos = at}, width);
        frame(build, {.mouse_pos = at, .pressed = {Mouse_Button::Left}}, width);
        frame(build, {.mouse_pos = at, .released = {Mouse_Button::Left}}, width);
    }
    // Matches all four channels exactly against the style colour, so a rectangle tinted even one
    // step off is left out; the result keeps draw order.
    std::vector<tessel_renderer::Rect_Record> rects_of(Color_Id id) {
        const Color c = h.ctx()->style.color(id);
        std::vector<tessel_renderer::Rect_Record> out;
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Record>(*h.draw_list(), Prim_Kind::Rect))
            if (r.color.r == c.r && r.color.g == c.g && r.color.b == c.b && r.color.a == c.a) out.push_back(r);
        return out;
    }
    Harness h;
};

TEST_F(Choice, TabGridColumnsFitTheWidthAtLeastOneAndTabsWrap) {
    const std::vector<std::string_view> tabs{"Fire", "Smoke", "Dust", "Spark", "Flame", "Ember", "Steam"};
    // A tab is at least Min_Tab_Width (100) + 2 Padding_X + 24 = 140 wide, 1 apart.
    const struct {
        int32_t width;
        int64_t columns;
    } cases[] = {{50, 1}, {300, 2}, {800, 5}};
    // Two 140 px tabs and a gap (281 px) fit in 300 but three (422) do not; five (704) fit in 800
    // but six (845) do not; 50 fits none yet still gets one column.
    for (const auto& c : cases) {
        uint32_t flags = 0;
        frame([&](Context* ctx) { tab_grid(ctx, "#grid", tabs, {}, 0, &flags); }, {}, c.width);
        std::vector<tessel_renderer::Rect_Record> cells = rects_of(Color_Id::Widget);
        const auto selected = rects_of(Color_Id::Accent_Background);
        ASSERT_EQ(selected.size(), 1u);
        // The selected tab, index 0 here, is drawn in the accent colour instead of the widget
        // colour, so it is put back at the front to give the cells in tab order.
        cells.insert(cells.begin(), selected[0]);
        ASSERT_EQ(cells.size(), tabs.size()) << c.width;
        // Row pitch: the Height of 22 plus the 1 px gap.
        const float row_height = 22 + 1;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Tab i sits in row i / columns and column i % columns. With 2 columns, tab 3 is at
            // row 1 and column 1, so y = 23 and x is one cell width plus 1.
            EXPECT_EQ(cells[i].position.y, float(int64_t(i) / c.columns) * row_height) << c.width << " tab " << i;
            EXPECT_EQ(cells[i].position.x, float(int64_t(i) % c.columns) * (cells[0].size.x + 1)) << c.width << " tab " << i;
        }
    }
}

TEST_F(Choice, TabGridClampsAStoredIndexAndAPressSelects) {
    const std::vector<std::string_view> tabs{"Scene", "Render", "Export"};
    // Stores 9 under the id tab_grid reads its index from, "#tab_idx" hashed inside the "#grid"
    // scope; with three tabs, 9 is out of range.
    set_state(h.ctx(), hash_label(hash_label(FNV_OFFSET_BASIS, "#grid"), "#tab_idx"), Basic{int64_t(9)});
    int64_t selected = -1;
    uint32_t flags = 0;
    const auto grid = [&](Context* ctx) { selected = tab_grid(ctx, "#grid", tabs, {}, -1, &flags); };
    // The stored 9 wins over the default of -1 and is clamped to the last tab, 2.
    frame(grid, {}, 800);
    EXPECT_EQ(selected, 2);
    // At 160 px with 1 px gaps the tabs cover x 0 to 159, then 161 to 320, so x = 200 falls on the
    // second tab.
    click(grid, {200, 10}, 800);  // tabs of 160 (Max_Tab_Width)
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(flags, CHOICE_PRESSED);
}

TEST_F(Choice, RadioListCountsAcrossBlocks) {
    const Radio_Entry first[] = {{"General", "settings_general"}, {"Viewport", "Viewport"}};
    const Radio_Entry second[] = {{"Shortcuts", "settings_shortcuts"}};
    // Two blocks of entries; radio_list numbers entries across the blocks, so "Shortcuts" is index
    // 2, not index 0 of its own block.
    const std::span<const Radio_Entry> blocks[] = {first, second};
    int64_t selected = -1;
    uint32_t flags = 0;
    const auto list = [&](Context* ctx) { selected = radio_list(ctx, "#sections", blocks, &flags); };
    frame(list, {}, 200);
    // With nothing stored yet, the first entry, 0, is selected.
    EXPECT_EQ(selected, 0);
    // Rows of Divider + Menu_Item_Height (27); the second block starts below the first
    // block and the layout's spacing.
    click(list, {50, 2 * 27 + 8 + 13}, 200);
    // The click's y is 2 * 27 + 8 + 13 = 75: past the first block's two rows and the 8 px spacing,
    // then 13 px into the second block's first row.
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(flags, RADIO_PRESSED);
}

TEST_F(Choice, TheStepperFollowsItsTableAndTheRange) {
    double value = 0;
    // The value is clamped to 0.001..500. The minus button is hit 11 px in from the left end of
    // the 200 px row, and the plus button 11 px in from the right end.
    const auto stepper = [&](Context* ctx) { scale_stepper(ctx, "##scale", &value, 0.001, 500); };
    const std::array<int32_t, 2> minus{11, 11}, plus{200 - 11, 11};
    const struct {
        double from;
        bool up;
        std::vector<double> steps;
    } cases[] = {
        {250, false, {200, 175, 150, 125, 100, 90}},
        {100, true, {125}},
        {200, true, {250}},
        {1, true, {2}},
        {500, true, {500}},
        {0.001, false, {0.001}},
    };
    // Each case starts from `from` and clicks one button once per expected value. So 250 down
    // walks the table 200, 175, 150, 125, 100, 90, while 500 up and 0.001 down stay at the range's
    // ends.
    for (const auto& c : cases) {
        value = c.from;
        for (double expected : c.steps) {
            click(stepper, c.up ? plus : minus, 200);
            EXPECT_DOUBLE_EQ(value, expected) << c.from << (c.up ? " up" : " down");
        }
    }
    // A NaN value needs no click: the next plain frame replaces it with the lower end of the range
    // and reports both Submitted and Changed.
    value = std::numeric_limits<double>::quiet_NaN();
    uint32_t result = 0;
    frame([&](Context* ctx) { result = scale_stepper(ctx, "##scale", &value, 0.001, 500); }, {}, 200);
    EXPECT_EQ(value, 0.001);
    EXPECT_EQ(result, Submitted | Changed);
}

TEST_F(Choice, TheBrightLoadingDotMovesEveryFifthOfASecond) {
    const auto bright_dot = [&] {
        const auto icons = tessel_harness::drawn<tessel_renderer::Rect_Textured_Record>(*h.draw_list(),
                                                                                      Prim_Kind::Rect_Textured);
        std::vector<tessel_renderer::Rect_Textured_Record> dots;
        for (const auto& r : icons)
            if (r.texture == uint32_t(Texture_Id::Icons)) dots.push_back(r);
        // Three dots are expected every frame; brightness is compared by alpha only, and a tie
        // keeps the lower index.
        EXPECT_EQ(dots.size(), 3u);
        size_t brightest = 0;
        for (size_t i = 1; i < dots.size(); ++i)
            if (dots[i].color.a > dots[brightest].color.a) brightest = i;
        return int64_t(brightest);
    };
    // The dot's place in the icon atlas: without one the placeholder's own tint is drawn.
    h.ctx()->icons.texture_data[size_t(Icon_Scale::x100)]["animation_curve_point"] = {.id = "dot", .size = {8, 8}};
    const auto dots = [](Context* ctx) { loading_dots(ctx, "Loading"); };
    // A short first frame gives the starting position. Each later frame adds 0.2 s, a fifth of a
    // second, so the bright dot should move on by one each time and wrap after three.
    frame(dots, {.dt = 0.03});
    const int64_t first = bright_dot();
    for (int64_t step = 1; step <= 4; ++step) {
        frame(dots, {.dt = 0.2});
        EXPECT_EQ(bright_dot(), (first + step) % 3) << step;
    }
    // Four 0.2 s frames add exactly 4 to now * 5, so floor(now * 5 - 4) counts the whole fifths at
    // the first frame; modulo 3, that count must equal the first frame's bright dot.
    EXPECT_EQ(first, int64_t(std::fmod(std::floor(h.now() * 5 - 4), 3.0)));
}

TEST_F(Choice, ACircleClicksOnlyWhenThePressAlsoLayInside) {
    const std::array<float, 2> centre{100, 100};
    const uint64_t id = 77;
    // The circle has radius 10 around (100, 100). The points (103, 104) at 5 px, (108, 98) at
    // about 8.2 and (95, 108) at about 9.4 are inside; (125, 100) at 25 and (130, 100) at 30 are
    // outside.
    const struct {
        std::array<int32_t, 2> press, release;
        bool clicked;
    } cases[] = {
        {{103, 104}, {103, 104}, true},
        {{103, 104}, {108, 98}, true},    // moved, still inside
        {{125, 100}, {103, 104}, false},  // pressed outside, released inside
        {{95, 108}, {130, 100}, false},   // released outside
    };
    for (const auto& c : cases) {
        uint32_t result = 0;
        const auto circle = [&](Context* ctx) { result |= update_control_circle(ctx, id, centre, 10); };
        frame(circle, {.mouse_pos = c.press});
        frame(circle, {.mouse_pos = c.press, .pressed = {Mouse_Button::Left}});
        // The mouse moves to the release point while the button is held, in a frame of its own,
        // before the button comes up.
        frame(circle, {.mouse_pos = c.release, .down = {Mouse_Button::Left}});
        // Zeroed here so a Clicked from an earlier frame cannot count; only the release frame's
        // flags are checked.
        result = 0;
        frame(circle, {.mouse_pos = c.release, .released = {Mouse_Button::Left}});
        EXPECT_EQ((result & Clicked) != 0, c.clicked) << c.press[0] << "," << c.press[1];
    }
}

TEST_F(Choice, TheHistogramScalesToTheBinsAfterTheFirst) {
    // The first bin, 1000, is left out of the scale, so the plot is scaled by the bins after it:
    // 5, 10 and 0.
    const uint32_t bins[] = {1000, 5, 10, 0};
    frame([&](Context* ctx) { debug_histogram(ctx, bins); });
    // The linear plot's tallest flat step is the bin of 10 against a maximum of 11.
    const auto lines = tessel_harness::drawn<tessel_renderer::Line_AA_Record>(*h.draw_list(), Prim_Kind::Line_AA);
    const auto boxes = tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(*h.draw_list(), Prim_Kind::Rect_Rounded);
    // Two rounded boxes are drawn, and the first is taken as the linear plot.
    ASSERT_EQ(boxes.size(), 2u);
    const auto& box = boxes[0];
    float top = 1e9f;
    // Only horizontal segments that start above the box's bottom edge and left of its right edge
    // count; the smallest y among them is the top of the highest step.
    for (const auto& l : lines)
        if (l.start.y == l.end.y && l.start.y < box.position.y + box.size.y && l.start.x < box.position.x + box.size.x)
            top = std::min(top, l.start.y);
    // The highest step stands 10/11 of the box height above its bottom: in a 110 px tall box, it
    // is 10 px below the top.
    EXPECT_NEAR(top, box.position.y + box.size.y * (1 - 10.0f / 11.0f), 0.01);
}

TEST_F(Choice, AProfilerSectionShowsItsViewUnlessHidden) {
    int calls = 0;
    Profiler_Section_Source source;
    source.frame_range_ms = {10, 12.5};
    source.data = &calls;
    // The view counts its calls through args.data, which here is source.data, and the Changed it
    // returns is what profiler_section returns.
    source.view = [](Context*, const Profiler_View_Args& args) -> uint32_t {
        ++*static_cast<int*>(args.data);
        return Changed;
    };
    uint32_t result = 0;
    frame([&](Context* ctx) { result = profiler_section(ctx, source, 7, true, 100); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, uint32_t(Changed));
    // A hidden source skips the view entirely: the count stays at 1 and the section returns 0.
    source.hidden = true;
    frame([&](Context* ctx) { result = profiler_section(ctx, source, 7, true, 100); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(result, 0u);
}

}  // namespace
}  // namespace tessel
