/*
 * Tests drive the debug panel rows through the harness one frame at a time. `sections` resets the
 * index, lays a window-wide layout, optionally shifted up, and collects each section's open
 * result. `click` spends four frames: hover, press, release, and a frame with no input that reads
 * the settled flags. The tests check that a click far from the label toggles a section and that
 * flags follow positions. They also check that the 65th section keeps its flag only in the
 * overflow, that value rows draw at 180 pixels in the right colours, and that a check box reacts
 * only in its value column.
 */
#include "tessel/debug_panel/debug_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/tests/glyph_text.h"

namespace tessel_debug_panel {
namespace {

using tessel::Color_Id;
using tessel::Mouse_Button;
using tessel_harness::Frame_Input;
using tessel_harness::Glyph_Reader;

class Debug_Panel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.font_loaded()); }
    tessel::Context* ctx() { return h.ctx(); }

    // One frame of the sections (their open flags, in order); with `first_y` the first
    // header starts that far from the window's top.
    std::vector<bool> sections(const std::vector<std::string>& labels, const Frame_Input& input, int32_t first_y = 0) {
        h.begin_frame(input);
        // 100000 pixels high, so all 65 headers of the overflow test fit in the layout.
        tessel::push_layout(ctx(), {0, first_y, tessel_harness::Harness::WIDTH, 100000}, {0, 0});
        state.index = 0;
        std::vector<bool> open;
        for (const std::string& label : labels) open.push_back(section(ctx(), &state, label));
        tessel::pop_layout(ctx());
        h.end_frame();
        return open;
    }
    // A click at x on the header row that starts at y.
    std::vector<bool> click(const std::vector<std::string>& labels, std::array<int32_t, 2> at, int32_t first_y = 0) {
        sections(labels, {.mouse_pos = at}, first_y);
        sections(labels, {.mouse_pos = at, .pressed = {Mouse_Button::Left}}, first_y);
        sections(labels, {.mouse_pos = at, .released = {Mouse_Button::Left}}, first_y);
        return sections(labels, {}, first_y);
    }

    tessel_harness::Harness h;
    Section_State state;
};

TEST_F(Debug_Panel, AClickAnywhereOnAHeaderRowTogglesItsSection) {
    const std::vector<std::string> two{"Timing", "Memory"};
    EXPECT_EQ(sections(two, {}), (std::vector<bool>{false, false}));
    // Far right of the label "Timing", which ends near x 80.
    EXPECT_EQ(click(two, {790, 15}), (std::vector<bool>{true, false}));
    EXPECT_TRUE(state.open[0]);
    // Two sections were drawn in the frame, so the index ends at 2.
    EXPECT_EQ(state.index, 2);
    EXPECT_EQ(click(two, {790, 15}), (std::vector<bool>{false, false}));
    // Opens "Timing" again, so position 0 holds true before the insertion below.
    click(two, {5, 15});
    // Flags belong to positions: a section inserted before the others takes the first flag.
    EXPECT_EQ(sections({"Inserted", "Timing", "Memory"}, {}), (std::vector<bool>{true, false, false}));
}

TEST_F(Debug_Panel, SectionsPastThe64thKeepTheirFlagForTheRunOnly) {
    std::vector<std::string> labels;
    for (int i = 0; i < 65; ++i) labels.push_back("Section " + std::to_string(i));
    // The 65th header at the window's top.
    const int32_t header_step = 30 + ctx()->style.size(tessel::Size_Id::Spacing_Y);
    const int32_t first_y = -64 * header_step;
    std::vector<bool> open = click(labels, {400, 15}, first_y);
    ASSERT_EQ(open.size(), 65u);
    EXPECT_TRUE(open[64]);
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(open[size_t(i)]) << i;
    // The overflow section toggled, and no flag in the stored array changed.
    for (bool stored : state.open) EXPECT_FALSE(stored);
    EXPECT_EQ(state.index, 65);
    // A plain frame still reads the overflow flag as open, and a second click closes it.
    EXPECT_TRUE(sections(labels, {}, first_y)[64]);
    EXPECT_FALSE(click(labels, {400, 15}, first_y)[64]);
}

TEST_F(Debug_Panel, AValueRowShowsItsTextBesideTheDimLabel) {
    Glyph_Reader reader(h);
    h.begin_frame({});
    const int32_t width = value_row(ctx(), "FPS", "{:.1f} fps ({:.1f} ms)", 59.94, 16.68);
    const std::vector<tessel_harness::Glyph_Run> runs = reader.runs();
    h.end_frame();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "FPS");
    EXPECT_TRUE(Glyph_Reader::same(runs[0].color, ctx()->style.color(Color_Id::Text_Dim)));
    EXPECT_EQ(runs[1].text, "59.9 fps (16.7 ms)");
    EXPECT_TRUE(Glyph_Reader::same(runs[1].color, ctx()->style.color(Color_Id::Text)));
    // The value text starts after the label's 180-pixel column.
    EXPECT_GE(runs[1].x, 180);
    EXPECT_EQ(width, 180);  // 18 glyphs of 10 pixels
}

TEST_F(Debug_Panel, ACheckboxRowFlipsItsValueOnAClick) {
    bool paused = false;
    auto frame = [&](const Frame_Input& input) {
        h.begin_frame(input);
        checkbox(ctx(), "Paused", &paused);
        h.end_frame();
    };
    // x 150 lies past the 120-pixel label column, inside the value cell.
    const std::array<int32_t, 2> on_box{150, 10};
    frame({.mouse_pos = on_box});
    frame({.mouse_pos = on_box, .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = on_box, .released = {Mouse_Button::Left}});
    EXPECT_TRUE(paused);
    // The label's column does not react.
    const std::array<int32_t, 2> on_label{20, 10};
    frame({.mouse_pos = on_label});
    frame({.mouse_pos = on_label, .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = on_label, .released = {Mouse_Button::Left}});
    EXPECT_TRUE(paused);
}

}  // namespace
}  // namespace tessel_debug_panel
