/*
 * Drives param_row for one parameter of `g.node` through harness frames and reads back node state
 * and the icons that were drawn. row builds the draw callback for a parameter id and row flags,
 * and reset_cell draws once to find the reset button. The tests cover reset against bounds
 * overrides, automation and Shift; the Ctrl+Shift random button; the favourite star; renaming a
 * label to empty; disabled rows that still open their context menu; and randomize_parameter_value.
 */
#include "tessel/graph/parameters/param_row.h"

#include <gtest/gtest.h>

#include "param_fixture.h"
#include "tessel/graph/parameters/value_widget.h"
#include "tessel/popup.h"
#include "../../../tests/glyph_text.h"

namespace tessel_graph_parameters {
namespace {

using namespace param_test;
using tessel::Modifier_Key;
using tessel::Rect;

class Param_Row : public ::testing::Test, public Param_Frames {
protected:
    // `flags` goes to param_row as its last argument, for example tessel::Disabled in the
    // read-only test.
    std::function<void(tessel::Context*)> row(int64_t id, uint64_t flags = 0) {
        return [this, id, flags](tessel::Context* ctx) { param_row(ctx, &host, g.node, id, {}, flags); };
    }
    // Where the row's reset button sits, whatever its icon.
    Rect reset_cell(int64_t id) {
        frame({.mouse_pos = {790, 590}}, row(id));
        return *icon("reset");
    }
};

TEST_F(Param_Row, ResetFollowsOverridesAndShift) {
    // Density sits at its default of 5 from the table, so reset has only the bounds override to
    // act on.
    const Rect reset = reset_cell(P_Density);
    const auto at = centre(reset);
    // At the default with a bounds override: a plain click keeps the override, Shift alone
    // makes the button take it away.
    graph::set_parameter_bounds(g.node, P_Density, graph::Min_Max_Float{0, 20}, false);
    click(at, row(P_Density));
    EXPECT_TRUE(g.node->parameter_bounds_overrides.contains(P_Density));
    // Shift together with Ctrl and Alt still keeps the override. Only Shift alone changes what
    // reset does.
    click(at, row(P_Density), {Modifier_Key::Shift, Modifier_Key::Ctrl, Modifier_Key::Alt});
    EXPECT_TRUE(g.node->parameter_bounds_overrides.contains(P_Density)) << "not Shift alone";
    click(at, row(P_Density), {Modifier_Key::Shift});
    EXPECT_FALSE(g.node->parameter_bounds_overrides.contains(P_Density));
    // Removing the override leaves the value at its default of 5.
    EXPECT_EQ(g.node->density, 5.0);

    // An automated parameter cannot be reset.
    g.node->density = 7;
    ASSERT_TRUE(graph::add_parameter_automation(g.node, P_Density));
    // With automation on, the click leaves 7. Once the automation is removed, the same click
    // resets to 5.
    click(at, row(P_Density));
    EXPECT_EQ(g.node->density, 7.0);
    graph::remove_parameter_automation(g.node, P_Density);
    click(at, row(P_Density));
    EXPECT_EQ(g.node->density, 5.0);
}

TEST_F(Param_Row, CtrlShiftOverTheCellShowsRandom) {
    const Rect reset = reset_cell(P_Density);
    const std::vector<Modifier_Key> both = {Modifier_Key::Ctrl, Modifier_Key::Shift};
    // Ctrl+Shift with the mouse over the cell swaps the reset icon for "random". Two hundred
    // pixels lower, the same keys leave reset showing.
    frame({.mouse_pos = centre(reset), .modifiers = both}, row(P_Density));
    EXPECT_TRUE(icon("random").has_value());
    EXPECT_FALSE(icon("reset").has_value());
    frame({.mouse_pos = {reset.x, reset.y + 200}, .modifiers = both}, row(P_Density));
    EXPECT_FALSE(icon("random").has_value());
    EXPECT_TRUE(icon("reset").has_value());
    // A click on it draws a new value.
    g.node->density = 5;
    click(centre(reset), row(P_Density), both);
    EXPECT_NE(g.node->density, 5.0);
}

TEST_F(Param_Row, FavouriteStarStoresAndRemovesTheEntry) {
    frame({.mouse_pos = {790, 590}}, row(P_Density));
    const auto star = centre(*icon("star_outlined"));
    // The first click stores a true favourite entry, and the second removes the entry instead of
    // storing false.
    click(star, row(P_Density));
    EXPECT_TRUE(g.node->parameter_favorites.at(P_Density));
    click(star, row(P_Density));
    EXPECT_FALSE(g.node->parameter_favorites.contains(P_Density));
    // The bounds-override icon appears only once the bounds differ from the declared ones.
    EXPECT_FALSE(icon("bounds_override").has_value());
    graph::set_parameter_bounds(g.node, P_Density, graph::Min_Max_Float{0, 20}, false);
    frame({.mouse_pos = {790, 590}}, row(P_Density));
    EXPECT_TRUE(icon("bounds_override").has_value());
}

TEST_F(Param_Row, RenamingToEmptyBringsBackTheLabel) {
    const std::array<int32_t, 2> label{60, 10};
    g.node->parameter_label_overrides[P_Density] = "Thickness";
    frame({.mouse_pos = label}, row(P_Density));
    frame({.mouse_pos = label}, row(P_Density));
    frame({.mouse_pos = label, .pressed = {Mouse_Button::Left}}, row(P_Density));
    // A click count of 2 on the release frame makes the press a double-click, which opens the
    // label editor. The count is cleared afterwards so later frames are single presses.
    h.ctx()->io.click_count = 2;
    frame({.mouse_pos = label, .released = {Mouse_Button::Left}}, row(P_Density));
    h.ctx()->io.click_count = 0;
    frame({.mouse_pos = label}, row(P_Density));
    // Ctrl+A, Backspace and Return commit an empty name. An empty name removes the label override
    // instead of storing "", and the declared "Density" shows again.
    frame({.mouse_pos = label, .keys_pressed = {tessel::Key::A}, .modifiers = {Modifier_Key::Ctrl}}, row(P_Density));
    frame({.mouse_pos = label, .keys_pressed = {tessel::Key::Backspace}}, row(P_Density));
    frame({.mouse_pos = label, .keys_pressed = {tessel::Key::Return}}, row(P_Density));
    frame({.mouse_pos = label}, row(P_Density));
    EXPECT_FALSE(g.node->parameter_label_overrides.contains(P_Density));
    EXPECT_EQ(graph::get_parameter_label(g.node, P_Density), "Density");
}

TEST_F(Param_Row, ReadOnlyRowsAreDisabledButKeepTheMenu) {
    frame({.mouse_pos = {790, 590}}, row(P_Density, tessel::Disabled));
    const Rect value = h.ctx()->last_rect;  // the bounds-override cell is the row's last
    (void)value;
    const std::array<int32_t, 2> slider{400, 10};
    frame({.mouse_pos = slider}, row(P_Density, tessel::Disabled));
    frame({.mouse_pos = slider, .pressed = {Mouse_Button::Left}}, row(P_Density, tessel::Disabled));
    // A drag from 400 to 600 across a disabled row leaves the density at 5.
    frame({.mouse_pos = {600, 10}, .down = {Mouse_Button::Left}}, row(P_Density, tessel::Disabled));
    frame({.mouse_pos = {600, 10}, .released = {Mouse_Button::Left}}, row(P_Density, tessel::Disabled));
    EXPECT_EQ(g.node->density, 5.0);

    const std::array<int32_t, 2> label{60, 10};
    frame({.mouse_pos = label}, row(P_Density, tessel::Disabled));
    frame({.mouse_pos = label, .pressed = {Mouse_Button::Right}}, row(P_Density, tessel::Disabled));
    uint64_t menu = 0;
    frame({.mouse_pos = label, .released = {Mouse_Button::Right}}, [&](tessel::Context* ctx) {
        row(P_Density, tessel::Disabled)(ctx);
        // Rebuilds the menu's id the same way the row scopes it, by node pointer and then
        // parameter id, so the popup window can be looked up without creating it.
        tessel::push_id_ptr(ctx, g.node);
        tessel::push_id_int(ctx, P_Density);
        menu = tessel::get_id(ctx, "#context_menu");
        tessel::pop_id(ctx);
        tessel::pop_id(ctx);
    });
    const tessel::Window* window = tessel::get_window_by_id(h.ctx(), menu, tessel::No_Create);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->open);
}

TEST_F(Param_Row, RandomValuesOrderRangesAndSkipStrings) {
    // Twenty draws check that a random range always stays ordered and inside the declared [0, 1].
    for (int i = 0; i < 20; ++i) {
        randomize_parameter_value(g.node, P_Range);
        EXPECT_LE(g.node->range.min, g.node->range.max);
        EXPECT_GE(g.node->range.min, 0);
        EXPECT_LE(g.node->range.max, 1);
    }
    // The path is text, so randomizing leaves it at its default "cache".
    randomize_parameter_value(g.node, P_Path);
    EXPECT_EQ(g.node->path, "cache");
}

}  // namespace
}  // namespace tessel_graph_parameters
