/*
 * Tests param_widget, the per-kind editor of a node parameter, along with step_integer, the
 * image-size preset helpers, live pins and auto-keying. The Value_Widget fixture draws one
 * parameter's widget at the fixture's `mouse` position and returns its result bits. Most tests
 * find a widget through `last_rect` after a draw, then click or drag it over several frames and
 * check the node's value. The widget's id is rebuilt from the same labels and id scopes to compare
 * it with `hover_id`.
 */
#include "tessel/graph/parameters/value_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "param_fixture.h"
#include "tessel/number_field.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "../../../tests/glyph_text.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;
using tessel::Rect;

class Value_Widget : public ::testing::Test, public Param_Frames {
protected:
    uint32_t draw(int64_t id, uint64_t flags = 0) {
        uint32_t result = 0;
        // Drawing one frame per call lets the test read `last_rect` and `hover_id` right after the
        // widget is laid out.
        frame({.mouse_pos = mouse}, [&](tessel::Context* ctx) { result = param_widget(ctx, &host, g.node, id, flags); });
        return result;
    }
    std::array<int32_t, 2> mouse{790, 590};
};

TEST_F(Value_Widget, EveryValueKindGetsItsWidget) {
    const int32_t sp = h.ctx()->style.size(tessel::Size_Id::Spacing_X);
    const int32_t height = h.ctx()->style.size(tessel::Size_Id::Height);
    // This is the width queue_columns_2_to_4 spans, from column 2's left edge to column 4's right
    // edge: three columns adding up to 126 * 2 + 4 px, plus the two spacings between them.
    const int32_t columns_2_to_4 = 126 * 2 + 4 + 2 * sp;
    // scope and scope_label rebuild the id stack the widget pushes around its last control, so
    // get_id gives the same id the widget used.
    struct Case {
        int64_t id;
        const char* label;  // of the last widget drawn; empty: the text box of the value
        int32_t width;      // of its cell
        int64_t scope = -1;  // an id scope the widget sits in
        const char* scope_label = nullptr;
    };
    // Cell widths follow the layouts in value_widget.cpp. The seed's "##plus" cell is 23 px, and
    // the size's add button gets 100 - 82 px beside the 82 px preset dropdown. The checkbox gets
    // 16 px and the path text box 448 px. "Ultra" is enum button 3, found under id scope 3. A
    // width of -1 skips the width check.
    const Case cases[] = {
        {P_Density, "#value", columns_2_to_4}, {P_Count, "#value", columns_2_to_4}, {P_Seed, "##plus", 23},
        {P_Offset, "#z", 126},                 {P_Cells, "#y", 126},                {P_Range, "#range", columns_2_to_4},
        {P_Frames, "#range", columns_2_to_4},  {P_Size, "##add_custom_resolution", 100 - 82},
        {P_Active, "##checkbox", 16},          {P_Axes, "Z", -1},                   {P_Tint, "#color", height},
        {P_Glow, "#color", 2 * height},        {P_Path, "", 448},                   {P_Quality, "###button", columns_2_to_4, -1, "#value"},
        {P_Shading, "Ultra", -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::to_string(c.id));
        mouse = {790, 590};
        draw(c.id);
        const Rect cell = h.ctx()->last_rect;
        if (c.width >= 0) EXPECT_EQ(cell.w, c.width);
        // The second draw at the new position lets hover catch up before the checking frame
        // compares ids.
        mouse = {cell.x + cell.w * 3 / 10, cell.y + cell.h / 2};  // off the range handles
        draw(c.id);
        uint64_t expected = 0;
        frame({.mouse_pos = mouse}, [&](tessel::Context* ctx) {
            param_widget(ctx, &host, g.node, c.id, 0);
            if (c.scope >= 0) tessel::push_id_int(ctx, c.scope);
            if (c.scope_label) tessel::push_id_raw(ctx, c.scope_label);
            // An empty label means the string text box, whose id comes from the address of the
            // node's path string.
            expected = *c.label ? tessel::get_id(ctx, c.label) : tessel::get_id_ptr(ctx, &g.node->path);
            if (c.scope >= 0 || c.scope_label) tessel::pop_id(ctx);
        });
        EXPECT_EQ(h.ctx()->hover_id, expected);
    }

    // A kind without a widget says so and reports nothing, even when clicked.
    tessel_harness::Glyph_Reader reader(h);
    // The result starts at 1 so that reading 0 shows param_widget itself returned nothing, even on
    // a pressed frame.
    uint32_t result = 1;
    h.begin_frame({.mouse_pos = {300, 10}, .pressed = {Mouse_Button::Left}});
    result = param_widget(h.ctx(), &host, g.node, P_Pair, 0);
    bool said = false;  // the harness font is wide: the text is shortened
    // The message starts with the kind's name followed by "not yet implemented...".
    for (const tessel_harness::Glyph_Run& run : reader.runs()) said |= run.text.starts_with("[2]bool not yet");
    EXPECT_TRUE(said);
    h.end_frame();
    EXPECT_EQ(result, 0u);
}

// Source feeds a disabled relay whose output passes its input through, and the relay feeds the
// Density pin. The pin counts as live only when the far source is enabled and on.
TEST_F(Value_Widget, ALivePinDisablesTheWidgetButKeepsTheMenu) {
    static const graph::Pin_Info_Base out_info{.label = "Out"}, in_info{.label = "In"};
    auto* source = g.add<Node_Every_Kind>();
    auto* relay = g.add<Node_Every_Kind>();
    graph::Output_Pin* source_out = graph::add_output_pin(source, &out_info);
    graph::Input_Pin* relay_in = graph::add_input_pin(relay, &in_info);
    graph::Output_Pin* relay_out = graph::add_output_pin(relay, &out_info);
    relay_out->passthrough = relay_in;
    relay->disabled = true;  // a relay passes on whatever it is
    graph::Input_Pin* pin = graph::add_parameter_pin(g.node, P_Density);
    ASSERT_NE(pin, nullptr);
    graph::link_pin(source_out, relay_in);
    graph::link_pin(relay_out, pin);

    struct Case {
        bool disabled, on, live;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, false, false}, Case{false, true, true}}) {
        source->disabled = c.disabled;
        source->on = c.on;
        EXPECT_EQ(is_parameter_pin_live(g.node, P_Density), c.live) << c.disabled << c.on;
    }

    // Live: a drag on the slider changes nothing, a right click opens the row's menu.
    draw(P_Density);
    const Rect cell = h.ctx()->last_rect;
    const auto at = centre(cell);
    const auto widget = [&](tessel::Context* ctx) { param_widget(ctx, &host, g.node, P_Density, 0); };
    frame({.mouse_pos = at}, widget);
    frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}}, widget);
    frame({.mouse_pos = {at[0] + 100, at[1]}, .down = {Mouse_Button::Left}}, widget);
    frame({.mouse_pos = {at[0] + 100, at[1]}, .released = {Mouse_Button::Left}}, widget);
    // The drag moved the mouse 100 px, yet the disabled slider left the density at its value of
    // 5.0.
    EXPECT_EQ(g.node->density, 5.0);
    frame({.mouse_pos = at}, widget);
    frame({.mouse_pos = at, .pressed = {Mouse_Button::Right}}, widget);
    frame({.mouse_pos = at, .released = {Mouse_Button::Right}}, widget);
    // No_Create makes the lookup report only a window that already exists, so a non-null menu
    // proves the right click opened it.
    const tessel::Window* menu = tessel::get_window_by_id(
        h.ctx(), tessel::hash_label(tessel::id_seed(h.ctx()), "#context_menu"), tessel::No_Create);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->open);
}

// 2.5 rounds to 3, so up gives 4 and down gives 2. -2.5 rounds to -3, and -4 is held at the
// minimum 0. hard_max turns off only the minimum clamp: 0 down gives -1, while 10 up stays 10.
// soft turns off both clamps, so 10 up gives 11. NaN fails every comparison and so lands on the
// bound in the direction of the step.
TEST(Integer_Steps, RoundThenStepAndHoldToTheBoundsLeftOn) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const uint64_t hard_max = tessel::No_Min_Clamp, soft = tessel::No_Min_Clamp | tessel::No_Max_Clamp;
    struct Case {
        double value;
        bool up;
        uint64_t flags;
        double result;
    };
    const Case cases[] = {
        {2.5, true, 0, 4},        {2.5, false, 0, 2},        {-2.5, false, 0, 0},
        {0, false, hard_max, -1}, {10, true, hard_max, 10},  {0, false, soft, -1},
        {10, true, soft, 11},     {nan, true, 0, 10},        {nan, false, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(step_integer(c.value, c.up, {0, 10}, c.flags), c.result) << c.value << " " << c.up << " " << c.flags;
}

// The seed starts at its hard maximum, 10, in both passes.
TEST_F(Value_Widget, TheFreeEditWidgetLiftsEveryBound) {
    // The seed's maximum is hard: "##plus" stops at 10 unless it is the free-edit widget.
    for (bool free : {false, true}) {
        g.node->seed = 10;
        draw(P_Seed);
        const Rect plus = h.ctx()->last_rect;
        host.free_edit_id = 0;
        // The id comes from an empty frame, so it matches the button's id only because the widget
        // adds no id scope around "##plus".
        if (free) frame({}, [&](tessel::Context* ctx) { host.free_edit_id = tessel::get_id(ctx, "##plus"); });
        // While "##plus" is active during the click it is the free-edit widget, so param_widget
        // lifts both clamps and the step reaches 11.
        click(centre(plus), [&](tessel::Context* ctx) { param_widget(ctx, &host, g.node, P_Seed, 0); });
        EXPECT_EQ(g.node->seed, free ? 11 : 10) << free;
    }
}

// Both HD and 1080p are 1920x1080; the later one names the label. With no match, or no presets at
// all, the label is "Custom".
TEST(Dimension_Presets, TheLaterOfTwoSameSizePresetsNamesTheLabel) {
    const std::vector<Image_Dimension_Preset> presets = {{"HD", 1920, 1080}, {"Square", 512, 512}, {"1080p", 1920, 1080}};
    EXPECT_EQ(dimension_preset_label(presets, 1920, 1080), "1080p");
    EXPECT_EQ(dimension_preset_label(presets, 512, 512), "Square");
    EXPECT_EQ(dimension_preset_label(presets, 640, 480), "Custom");
    EXPECT_EQ(dimension_preset_label({}, 640, 480), "Custom");
}

// 1920x1080 matches none of A, B or C, so the add button is shown.
TEST_F(Value_Widget, NamingAddsAPresetForTheSize) {
    std::vector<Image_Dimension_Preset> presets = {{"A", 1, 1}, {"B", 2, 2}, {"C", 3, 3}};
    host.dimension_presets = &presets;
    const auto widget = [&](tessel::Context* ctx) { param_widget(ctx, &host, g.node, P_Size, 0); };
    draw(P_Size);
    const Rect add = h.ctx()->last_rect;
    // The click starts naming. The next frame fills the text box with "Custom" and makes it
    // active, Return submits it, and a last frame lets the list settle.
    click(centre(add), widget);
    frame({}, widget);
    frame({.keys_pressed = {tessel::Key::Return}}, widget);
    frame({}, widget);
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[3], (Image_Dimension_Preset{"Custom", 1920, 1080}));

    // The size now has a name: no add button any more.
    draw(P_Size);
    // The size now matches the new "Custom" preset, so the add button is gone.
    EXPECT_FALSE(icon("add_button").has_value());
}

// Opens the preset dropdown through its arrow icon, deletes the middle preset and checks the
// order, the size and that the list closed.
TEST_F(Value_Widget, DeletingAPresetFromTheListKeepsTheOrder) {
    std::vector<Image_Dimension_Preset> presets = {{"A", 1, 1}, {"B", 2, 2}, {"C", 3, 3}};
    host.dimension_presets = &presets;
    tessel::Window* hover = nullptr;
    const auto widget = [&](tessel::Context* ctx) {
        // The frame end's window rule: the window under the mouse in one frame has the hover in the next.
        ctx->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        if (hover != nullptr) ctx->hover_window = hover;
        ctx->pending_hover_window = nullptr;
        param_widget(ctx, &host, g.node, P_Size, 0);
        hover = ctx->pending_hover_window;
    };
    frame({.mouse_pos = mouse}, widget);
    const std::optional<Rect> arrow = icon("scroll_down");
    ASSERT_TRUE(arrow.has_value()) << "the preset list's button";
    click(centre(*arrow), widget);
    frame({.mouse_pos = mouse}, widget);
    std::vector<Rect> deletes;
    for (const auto& [name, rect] : icons)
        if (name == "delete") deletes.push_back(rect);
    ASSERT_EQ(deletes.size(), 3u) << "one delete button per preset";
    // Sorting by y makes index 1 the second row, preset "B".
    std::sort(deletes.begin(), deletes.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
    click(centre(deletes[1]), widget);
    // Deleting keeps the order of the presets that remain.
    EXPECT_EQ(presets, (std::vector<Image_Dimension_Preset>{{"A", 1, 1}, {"C", 3, 3}}));
    const auto* size = static_cast<const graph::Image_Dimensions*>(
        graph::parameter_value(*graph::resolve_parameter(g.node, P_Size)));
    EXPECT_EQ(size->width, 1920) << "deleting picks no preset";
    frame({.mouse_pos = mouse}, widget);
    EXPECT_FALSE(icon("delete").has_value()) << "the list closes";
}

TEST_F(Value_Widget, FlagTogglesFlipButReportNothing) {
    // Automation is added to P_Active, not P_Axes, and auto-keying is on; the toggle still reports
    // nothing because flag_buttons always returns 0.
    host.auto_key = true;
    ASSERT_TRUE(graph::add_parameter_automation(g.node, P_Active));
    draw(P_Axes);
    const Rect z = h.ctx()->last_rect;
    uint32_t result = 0;
    const auto widget = [&](tessel::Context* ctx) { result |= param_widget(ctx, &host, g.node, P_Axes, 0); };
    click(centre(z), widget);
    // Only Z flipped, from false to true.
    EXPECT_EQ(g.node->axes, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(result, 0u);
}

// Dragging the z slider of an automated vector keys all three lanes at the host time of 2.5, not
// only the lane that moved.
TEST_F(Value_Widget, AutoKeyKeysEveryComponentOfADraggedVector) {
    ASSERT_TRUE(graph::add_parameter_automation(g.node, P_Offset));
    host.auto_key = true;
    host.time = 2.5;
    draw(P_Offset);
    const Rect z = h.ctx()->last_rect;
    const auto widget = [&](tessel::Context* ctx) { param_widget(ctx, &host, g.node, P_Offset, 0); };
    const auto at = centre(z);
    frame({.mouse_pos = at}, widget);
    frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}}, widget);
    frame({.mouse_pos = {at[0] + 40, at[1]}, .down = {Mouse_Button::Left}}, widget);
    frame({.mouse_pos = {at[0] + 40, at[1]}, .released = {Mouse_Button::Left}}, widget);
    EXPECT_GT(g.node->offset[2], 3.0);
    const graph::Automation& automation = g.node->parameter_automation[P_Offset];
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(automation.lanes[c].keys.size(), 1u) << c;
        EXPECT_EQ(automation.lanes[c].keys[0]->position, 2.5);
    }
    // The test expects lane 2's key value to be the new offset[2] divided by 4.
    EXPECT_NEAR(automation.lanes[2].keys[0]->value, g.node->offset[2] / 4, 1e-6);
}

}  // namespace
}  // namespace tessel_graph_parameters
