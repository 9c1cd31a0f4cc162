/*
 * Tests the bounds window of a Plain node's parameter 0: whether a typed minimum is held or
 * applied, the warnings shown before resetting, the "Reset Bounds" button and the number format
 * the defaults are shown in. The fixture's window() runs one frame of parameter_bounds_window. On
 * its first call it also runs two opening frames. After each frame it keeps the rectangles of the
 * window's widgets, and tests find a widget by its width and height. Helpers build on each other:
 * click_at hovers, then presses, and type_minimum clicks the minimum's field, selects all, types
 * and commits.
 */
#include "tessel/graph/parameters/bounds_window.h"

#include <gtest/gtest.h>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "param_fixture.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/popup.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;
using graph::Min_Max_Float;

// Passed both to open_popup and to parameter_bounds_window, so the window draws the popup opened
// on the first frame.
constexpr std::string_view TITLE = "Set Parameter Bounds";
// The text bounds_reset_warning gives when only the current value lies outside the default bounds;
// the next two cover keys only, and both.
constexpr std::string_view VALUE_OUT =
    "The Current parameter value is out of bounds; resetting the bounds will change this value.";
constexpr std::string_view KEYS_OUT = "Timeline keys are out of bounds; resetting the bounds will change these values.";
constexpr std::string_view BOTH_OUT =
    "The Current parameter value and timeline keys are out of bounds; resetting the bounds will change these values.";

// The "Width" of a Plain node: defaults [0, 1], value 0.5.
class Bounds_Window : public ::testing::Test, public Param_Frames {
protected:
    // Every window call edits parameter 0 of this node, added to the fixture's graph.
    Bounds_Window() : plain(g.add<Node_Plain>()) {}
    // The first call opens the window and gives it frames to take its size.
    void window(Frame_Input input, std::u32string typed = {}) {
        if (!opened) {
            opened = true;
            // i is captured by reference, so the lambda sees 0 and then 1, and only the first of
            // the two frames opens the popup.
            for (int i = 0; i < 2; ++i)
                frame({.mouse_pos = {100, 100}}, [&](tessel::Context* ctx) {
                    if (i == 0) tessel::open_popup(ctx, TITLE);
                    parameter_bounds_window(ctx, TITLE, plain, 0);
                });
        }
        frame(input, [&](tessel::Context* ctx) {
            // Typed text is present for this frame only and is cleared after the draw, so later
            // frames do not type it again.
            ctx->io.text.assign(typed.begin(), typed.end());
            parameter_bounds_window(ctx, TITLE, plain, 0);
            ctx->io.text.clear();
            // Rebuilt each frame from the Rect lookup items above zindex 0, which leaves out the
            // base layer's rectangles.
            rects.clear();
            for (const tessel::Lookup_Item& item : ctx->lookup.items)
                if (item.type == tessel::Lookup_Item_Type::Rect && item.zindex > 0) rects.push_back(item.rect);
        });
    }
    // The first widget of the window with that size: the minimum's field is the first
    // 110 x 22, "Reset Bounds" the 110 x 32.
    std::optional<tessel::Rect> window_rect(int32_t w, int32_t h) const {
        // Returns the first match in lookup order, which is why the minimum's field is found
        // before the maximum's field of the same size.
        for (const tessel::Rect& r : rects)
            if (r.w == w && r.h == h) return r;
        return std::nullopt;
    }
    void click_at(std::array<int32_t, 2> at) {
        // A hover frame first, then press and release in one frame at the same point.
        window({.mouse_pos = at});
        window({.mouse_pos = at, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
    }
    // Types into the minimum's field and commits.
    void type_minimum(std::u32string typed) {
        // A frame to refresh rects before searching them.
        window({.mouse_pos = {100, 100}});
        const std::optional<tessel::Rect> minimum = window_rect(110, 22);
        ASSERT_TRUE(minimum.has_value());
        const std::array<int32_t, 2> field = centre(*minimum);
        click_at(field);
        // Ctrl+A selects the field's old text so the typed text replaces it rather than adding to
        // it.
        window({.mouse_pos = field, .keys_pressed = {tessel::Key::A}, .modifiers = {tessel::Modifier_Key::Ctrl}});
        window({.mouse_pos = field}, typed);
        window({.mouse_pos = field, .keys_pressed = {tessel::Key::Return}});
        window({.mouse_pos = field});
    }
    Min_Max_Float bounds() { return graph::get_parameter_bounds(plain, 0); }

    Node_Plain* plain;
    bool opened = false;
    std::vector<tessel::Rect> rects;
};

TEST_F(Bounds_Window, HardBoundsHoldTheMinimumSoftOnesTakeIt) {
    // With Both enforcement the typed -5 is refused: the bounds stay [0, 1] and no override is
    // stored.
    plain->info->parameters[0].enforced = graph::Bounds_Enforcement::Both;
    type_minimum(U"-5");
    EXPECT_EQ(bounds(), (Min_Max_Float{0, 1}));
    EXPECT_FALSE(plain->parameter_bounds_overrides.contains(0));

    // With None the same -5 is applied, giving [-5, 1].
    plain->info->parameters[0].enforced = graph::Bounds_Enforcement::None;
    type_minimum(U"-5");
    EXPECT_EQ(bounds(), (Min_Max_Float{-5, 1}));

    // A minimum above the maximum is never applied.
    type_minimum(U"20");
    EXPECT_EQ(bounds(), (Min_Max_Float{-5, 1}));

    // The minimum's reset brings the defaults back, and no override stays.
    window({.mouse_pos = {100, 100}});
    // The minimum field's reset icon.
    const std::optional<tessel::Rect> icon_rect = icon("reset");
    ASSERT_TRUE(icon_rect.has_value());
    click_at(centre(*icon_rect));
    EXPECT_FALSE(plain->parameter_bounds_overrides.contains(0));
}

TEST_F(Bounds_Window, WarningsAndResetBounds) {
    // Width 0.5 lies inside both [0, 10] and the defaults [0, 1], so no warning; width 5 fits [0,
    // 10] but not [0, 1], so a reset would move the value.
    graph::set_parameter_bounds(plain, 0, Min_Max_Float{0, 10}, false);
    EXPECT_EQ(bounds_reset_warning(plain, 0), "");
    plain->width = 5;
    EXPECT_EQ(bounds_reset_warning(plain, 0), VALUE_OUT);

    // A key is added through automation; with width still 5, both the value and the keys are out.
    ASSERT_TRUE(graph::add_parameter_automation(plain, 0));
    tessel_graph_timeline::key_parameter_at_time(plain, 0, 0, -1);
    EXPECT_EQ(bounds_reset_warning(plain, 0), BOTH_OUT);
    plain->width = 0.5;
    EXPECT_EQ(bounds_reset_warning(plain, 0), KEYS_OUT);
    // Automation is removed so the reset below only has the value to bring back.
    graph::remove_parameter_automation(plain, 0);

    plain->width = 5;
    window({.mouse_pos = {100, 100}});
    const std::optional<tessel::Rect> reset = window_rect(110, 32);
    ASSERT_TRUE(reset.has_value());
    // With width 5 and defaults [0, 1], resetting holds the value at the maximum 1 and drops the
    // override.
    click_at(centre(*reset));
    EXPECT_EQ(plain->width, 1.0);
    EXPECT_FALSE(plain->parameter_bounds_overrides.contains(0));
}

TEST_F(Bounds_Window, DefaultsShowInTheParameterFormat) {
    const auto shown = [&](int64_t id, double value) {
        const string_conversion::Converter format = parameter_number_format(g.node->info->parameters[size_t(id)]);
        return std::string(format.format(format.data, value));
    };
    // Count and Cells show no decimals; Density shows a decimal part and its " kg" unit.
    EXPECT_EQ(shown(P_Count, 10), "10");
    EXPECT_EQ(shown(P_Cells, 64), "64");
    EXPECT_TRUE(shown(P_Density, 10).starts_with("10."));
    EXPECT_TRUE(shown(P_Density, 10).ends_with(" kg"));
}

}  // namespace
}  // namespace tessel_graph_parameters
