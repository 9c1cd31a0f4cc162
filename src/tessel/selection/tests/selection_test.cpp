/*
 * Drives a selection set through a test harness one simulated editor frame at a time and checks
 * which of three named items end up selected. Each frame opens the item pass and registers every
 * drawn item as a control and as a selectable entry. It then runs the rubber band, records whether
 * its dashed outline was drawn, and purges items not seen this frame. Clicks and band drags are
 * built from several such frames. A case table fixes the set before each action and compares the
 * set and the changed flag after it.
 */
#include "tessel/selection/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/renderer/draw_list.h"

namespace selection {
namespace {

using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel::Rect;
using tessel_harness::Frame_Input;
using Names = std::set<std::string>;

// Three items in a row with empty space around them.
struct Item {
    std::string name;
    Rect rect;
};
// Rectangles are x, y, width, height, the form the band test reads back as {90, 80, 70, 70}. So A
// spans x 100 to 150 and y 100 to 130, with a 50-pixel gap before B.
const Item ITEMS[] = {{"A", {100, 100, 50, 30}}, {"B", {200, 100, 50, 30}}, {"C", {300, 100, 50, 30}}};
// Each point lies 20 pixels right of and 10 below its item's top-left corner, well inside it.
constexpr std::array<int32_t, 2> ON_A{120, 110}, ON_B{220, 110}, ON_C{320, 110};

class Selection_Set : public ::testing::Test {
public:  // the case table's steps drive the fixture
    // One editor frame: the items (A without a rectangle: it takes its widget's), the band
    // and the purge. Items listed in `hidden` are not drawn.
    void frame(const Frame_Input& input, const Names& hidden = {}) {
        h.begin_frame(input);
        tessel::Context* ctx = h.ctx();
        begin_items(ctx->io, &sel);
        for (const Item& item : ITEMS) {
            if (hidden.contains(item.name)) continue;
            tessel::update_control(ctx, tessel::get_id(ctx, item.name), item.rect, 0);
            // last_rect is set per item before update_item, so A's empty rectangle takes A's own
            // rect and not the previous item's.
            ctx->last_rect = item.rect;
            update_item(ctx, &sel, item.name, item.name == "A" ? Rect{} : item.rect);
        }
        tessel::selection(ctx, &sel.rect, &sel.rect_active);
        band_outline_drawn = false;
        // Any dashed line in this frame's draw list counts as the band's outline; it is read
        // before end_frame closes the frame.
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list()))
            band_outline_drawn |= p.kind == tessel_renderer::Prim_Kind::Dashed_Line;
        // The purge runs after the whole pass. An item hidden this frame was never updated, so it
        // leaves the set, as the last test shows with B.
        purge_untouched_items(&sel);
        h.end_frame();
    }
    // Hover, press, hold and release at `at` with the button and modifiers.
    void click(std::array<int32_t, 2> at, std::vector<Modifier_Key> mods = {},
               Mouse_Button button = Mouse_Button::Left) {
        // The hover frame puts the pointer over the target before the press frame arrives.
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {button}, .modifiers = mods});
        frame({.mouse_pos = at, .released = {button}, .modifiers = mods});
    }
    // A left drag from `from` to `to`, the modifiers held throughout.
    void band(std::array<int32_t, 2> from, std::array<int32_t, 2> to, std::vector<Modifier_Key> mods = {}) {
        frame({.mouse_pos = from, .pressed = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = to, .down = {Mouse_Button::Left}, .modifiers = mods});
        frame({.mouse_pos = to, .released = {Mouse_Button::Left}, .modifiers = mods});
    }
    void select_only(const Names& names) {
        // Only `selected` is cleared here; the touched and initial maps keep what the last frame
        // left.
        sel.selected.clear();
        for (const std::string& n : names) select(&sel, n);
    }
    // Reports only the three fixture names, as a set, so comparisons ignore selection order.
    Names selected() const {
        Names out;
        for (const Item& item : ITEMS)
            if (is_selected(sel, item.name)) out.insert(item.name);
        return out;
    }

    tessel_harness::Harness h;
    Selection<std::string> sel;
    bool band_outline_drawn = false;
};

TEST_F(Selection_Set, ClicksAndBandsGiveTheExpectedSet) {
    const std::vector<Modifier_Key> ctrl{Modifier_Key::Ctrl};
    // Band from (180, 80) to (320, 150) covers x 180 to 320: all of B, part of C (300 to 350) and
    // none of A, so partial overlap selects. The band from (150, 50) to (200, 100) only meets A's
    // right edge and B's left and top edges, and selects nothing. With Ctrl the band flips B off
    // and C on, leaving A.
    const struct {
        const char* what;
        Names before;
        std::function<void(Selection_Set&)> act;
        Names after;
        // The table expects clicks to set changed even when the set stays the same, as a click
        // inside a multiple selection does, and bands to leave it false.
        bool changed;
    } cases[] = {
        {"click", {"B"}, [](Selection_Set& t) { t.click(ON_A); }, {"A"}, true},
        {"ctrl+click on an unselected item", {"A"}, [&](Selection_Set& t) { t.click(ON_B, ctrl); }, {"A", "B"}, true},
        {"ctrl+click on a selected item", {"A", "B"}, [&](Selection_Set& t) { t.click(ON_B, ctrl); }, {"A"}, true},
        {"click inside a multiple selection", {"A", "B"}, [](Selection_Set& t) { t.click(ON_B); }, {"A", "B"}, true},
        {"right press", {"A"}, [](Selection_Set& t) { t.click(ON_C, {}, Mouse_Button::Right); }, {"C"}, true},
        {"band over B and C", {"A"}, [](Selection_Set& t) { t.band({180, 80}, {320, 150}); }, {"B", "C"}, false},
        {"band touching edges only", {}, [](Selection_Set& t) { t.band({150, 50}, {200, 100}); }, {}, false},
        {"ctrl band over B and C", {"A", "B"}, [&](Selection_Set& t) { t.band({180, 80}, {320, 150}, ctrl); },
         {"A", "C"}, false},
        {"band up and to the left", {}, [](Selection_Set& t) { t.band({160, 150}, {90, 80}); }, {"A"}, false},
        {"press on an item starts no band", {}, [](Selection_Set& t) {
             // Hovering A first makes the band's press land on A, so it acts as a click on A and
             // no band starts.
             t.frame({.mouse_pos = ON_A});
             t.band(ON_A, {320, 150});
         }, {"A"}, true},
        {"shift starts no band", {"A"}, [](Selection_Set& t) { t.band({180, 80}, {320, 150}, {Modifier_Key::Shift}); },
         {"A"}, false},
        {"alt starts no band", {"A"}, [](Selection_Set& t) { t.band({180, 80}, {320, 150}, {Modifier_Key::Alt}); },
         {"A"}, false},
    };
    for (const auto& c : cases) {
        select_only(c.before);
        // Reset so each case sees only the flag its own action raises.
        sel.changed = false;
        c.act(*this);
        EXPECT_EQ(selected(), c.after) << c.what;
        EXPECT_EQ(sel.changed, c.changed) << c.what;
        frame({.dt = 1.0});  // the band fades before the next case
    }
}

TEST_F(Selection_Set, TheBandSpansPressAndMouseAndFadesWithinAFifthOfASecond) {
    frame({.mouse_pos = {160, 150}, .pressed = {Mouse_Button::Left}});
    frame({.mouse_pos = {90, 80}, .down = {Mouse_Button::Left}});
    EXPECT_TRUE(sel.rect_active);
    // Press at (160, 150) and pointer at (90, 80): the rectangle starts at the smaller corner,
    // with width 160 - 90 = 70 and height 150 - 80 = 70.
    EXPECT_EQ(sel.rect, (Rect{90, 80, 70, 70}));
    EXPECT_TRUE(band_outline_drawn);
    frame({.mouse_pos = {90, 80}, .released = {Mouse_Button::Left}, .dt = 0.1});
    EXPECT_FALSE(sel.rect_active);
    EXPECT_TRUE(band_outline_drawn);  // fading
    // 0.1 + 0.11 = 0.21 s after the release, past the 0.2 s fade.
    frame({.mouse_pos = {90, 80}, .dt = 0.11});
    EXPECT_FALSE(band_outline_drawn);  // gone 0.2 s after the release
}

TEST_F(Selection_Set, ItemsNoLongerDrawnLeaveAndTheMapsCanBeFreed) {
    select_only({"A", "B", "C"});
    // Hiding B leaves it untouched this frame, so the purge drops it from the set.
    frame({}, {"B"});
    EXPECT_EQ(selected(), (Names{"A", "C"}));
    delete_selection(&sel);
    // delete_selection empties all three maps, not only the selected one.
    EXPECT_TRUE(sel.selected.empty() && sel.touched.empty() && sel.initial.empty());
}

}  // namespace
}  // namespace selection
