/*
 * Tests the section band, a BAND-high row across the top with a grab handle, a middle cell, an
 * optional search cell and buttons on the right, and the tab group that sections use. Each fixture
 * frame calls begin_section, takes the middle cell and then the body from the layout in that
 * order, and closes with end_section. The search box's open flag is kept as a Basic bool under
 * "#search" hashed inside the "#timeline" scope, and the box is focused by an id made from the
 * search string's address in that scope. Commands and window state persist in the harness between
 * frames, so tests reset them by hand.
 */
#include "tessel/section.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/input.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// Two buttons right-aligned in the band, 20 pixels each before a 4-pixel margin; a press reports
// them by index in this array.
constexpr Section_Button BUTTONS[] = {{"center_view", "Fit view"}, {"enter_fullscreen", "Toggle panel fullscreen"}};
constexpr int32_t BAND = 24;  // at scale 1

class Section : public ::testing::Test {
protected:
    // What one frame returns: the band's click report and the two cells the section leaves in the
    // layout.
    struct Frame {
        Section_Click click;
        Rect middle, body;
    };
    // One frame of a section over the whole harness window.
    Frame frame(Frame_Input input, std::string* search, std::u32string typed = U"") {
        h.begin_frame(input);
        Context* ctx = h.ctx();
        // The typed text sits in the io for this frame only and is cleared after end_frame, so it
        // never reaches the next frame.
        ctx->io.text.assign(typed.begin(), typed.end());
        Frame f;
        f.click = begin_section(ctx, "#timeline", search, BUTTONS);
        // The band's middle cell comes first and the body second; swapping the two calls swaps the
        // rects.
        f.middle = layout_next(ctx);
        f.body = layout_next(ctx);
        end_section(ctx);
        // begin_section pushes the "#timeline" scope and end_section must pop it, so the id stack
        // is empty again here.
        EXPECT_EQ(ctx->id_stack.size(), 0u);
        h.end_frame();
        ctx->io.text.clear();
        return f;
    }
    // Hovers, presses, then releases at one point over three frames, and returns the press frame,
    // which is where the section reports the click.
    Frame click(std::array<int32_t, 2> at, std::string* search) {
        frame({.mouse_pos = at}, search);
        const Frame pressed = frame({.mouse_pos = at, .pressed = {Mouse_Button::Left}}, search);
        frame({.mouse_pos = at, .released = {Mouse_Button::Left}}, search);
        return pressed;
    }
    // The search box's id: the string's address in the section's scope.
    uint64_t box_id(std::string* search) {
        // Rebuilds the box's id the way the section does, by pushing the same raw scope and
        // hashing the pointer; the pop keeps the id stack balanced between frames.
        push_id_raw(h.ctx(), "#timeline");
        const uint64_t id = get_id_ptr(h.ctx(), search);
        pop_id(h.ctx());
        return id;
    }
    bool search_open() {
        // No state under that key yields the empty Basic, which holds no bool, so a section that
        // never opened its search reads as closed.
        const Basic v = get_state(h.ctx(), hash_label(hash_label(FNV_OFFSET_BASIS, "#timeline"), "#search"), Basic{});
        const bool* b = std::get_if<bool>(&v);
        return b != nullptr && *b;
    }

    Harness h;
};

TEST_F(Section, TheBandHandsOnItsMiddleAndTheBodyAndHasASearchCellOnlyWithASearchString) {
    // 18 for the handle, two 20-pixel buttons and the 4-pixel right margin; the middle cell gets
    // the rest and starts at x 18, and a search string adds a 20-pixel search cell.
    const int32_t fixed = 18 + 2 * 20 + 4;
    const Frame plain = frame({}, nullptr);
    EXPECT_EQ(plain.middle, (Rect{18, 0, Harness::WIDTH - fixed, BAND}));
    EXPECT_EQ(plain.body, (Rect{0, BAND, Harness::WIDTH, Harness::HEIGHT - BAND}));
    std::string search;
    EXPECT_EQ(frame({}, &search).middle.w, Harness::WIDTH - fixed - 20);

    // The command is queued before a frame whose section has no search string; that section must
    // not read it, so it is still there to be read afterwards.
    perform_shortcut(h.ctx(), "search-section");
    frame({}, nullptr);
    EXPECT_TRUE(shortcut_performed(h.ctx(), "search-section")) << "a section without search leaves the command alone";
}

TEST_F(Section, PressesReportTheHandleAsMinusOneAndButtonsByPosition) {
    // The middle of the rightmost button: 4 pixels of margin plus half of its 20-pixel width in
    // from the right edge.
    const int32_t second_button = Harness::WIDTH - 4 - 10;
    const struct {
        std::array<int32_t, 2> at;
        int64_t index;
        bool clicked;
    } cases[] = {{{9, 12}, -1, true}, {{second_button, 12}, 1, true}, {{300, 12}, 0, false}, {{300, 200}, 0, false}};
    for (const auto& c : cases) {
        const Frame f = click(c.at, nullptr);
        EXPECT_EQ(f.click.index, c.index) << c.at[0] << "," << c.at[1];
        EXPECT_EQ(f.click.clicked, c.clicked) << c.at[0] << "," << c.at[1];
    }
}

TEST_F(Section, TheSearchCommandOpensAFocusedBoxThatAnEmptyTextClosesOnAClickElsewhere) {
    for (const bool typed : {true, false}) {
        std::string search;
        // The queued command is read by the next section with a search string, which opens the box
        // and makes it the active widget in that same frame.
        perform_shortcut(h.ctx(), "search-section");
        frame({}, &search);
        EXPECT_TRUE(search_open());
        EXPECT_EQ(h.ctx()->active_id, box_id(&search));
        // Once open, the search cell widens to 172 pixels.
        EXPECT_EQ(frame({}, &search).middle.w, Harness::WIDTH - (18 + 172 + 2 * 20 + 4)) << "the wide cell";
        if (typed) {
            frame({.keys_pressed = {Key::F}}, &search, U"fi");
            EXPECT_EQ(search, "fi");
        }
        // A press outside closes the box in the press frame only if its text is empty; after
        // typing "fi" it stays open.
        frame({.mouse_pos = {300, 300}, .pressed = {Mouse_Button::Left}}, &search);
        EXPECT_EQ(search_open(), typed) << "a click elsewhere closes an empty box in its frame";
        frame({.mouse_pos = {300, 300}, .released = {Mouse_Button::Left}}, &search);
        // The harness and its state outlive the loop, so the flag is cleared by hand to start the
        // next pass with a closed box.
        set_state(h.ctx(), hash_label(hash_label(FNV_OFFSET_BASIS, "#timeline"), "#search"), Basic{false});
    }
}

TEST_F(Section, TheSearchButtonOpensTheBox) {
    std::string search;
    // The middle of the search cell, which lies left of the two buttons: margin, both buttons and
    // half the 20-pixel cell in from the right edge.
    const int32_t button_x = Harness::WIDTH - (4 + 2 * 20 + 20) + 10;
    click({button_x, 12}, &search);
    EXPECT_TRUE(search_open());
    EXPECT_EQ(h.ctx()->active_id, box_id(&search));
}

class Tab_Group_Test : public ::testing::Test {
protected:
    // One frame of three tabs in a 400-pixel row BAND high; a requested index of -1 asks for
    // nothing and leaves the stored selection in place.
    Tab_Group frame(int64_t requested, Frame_Input input = {}) {
        h.begin_frame(input);
        const std::string_view tabs[] = {"Scene", "Render", "Export"};
        const Unit row[] = {Unit::px(400)};
        const Unit height[] = {Unit::px(BAND)};
        layout_row(h.ctx(), row, height, true);
        const Tab_Group g = section_tab_group(h.ctx(), "#tabs", tabs, requested);
        h.end_frame();
        return g;
    }
    Harness h;
};

// A request sets the stored selection and -1 keeps it; a press on the first tab selects it with
// TAB_CLICKED in that frame, and the release frame reports no flags.
TEST_F(Tab_Group_Test, ARequestedTabIsKeptUntilAnotherIsClicked) {
    EXPECT_EQ(frame(2).selected, 2);
    EXPECT_EQ(frame(-1).selected, 2);
    const std::array<int32_t, 2> on_first{10, 12};
    frame(-1, {.mouse_pos = on_first});
    const Tab_Group pressed = frame(-1, {.mouse_pos = on_first, .pressed = {Mouse_Button::Left}});
    EXPECT_EQ(pressed.selected, 0);
    EXPECT_EQ(pressed.flags, TAB_CLICKED);
    EXPECT_EQ(frame(-1, {.mouse_pos = on_first, .released = {Mouse_Button::Left}}).flags, 0u);
    EXPECT_EQ(frame(-1).selected, 0);
}

TEST_F(Tab_Group_Test, UnselectedTabsAreInsetByTheScale) {
    const struct {
        double scale;
        int32_t x, y;
    } cases[] = {{1.0, 1, 2}, {1.5, 2, 3}};
    for (const auto& c : cases) {
        // Rebuilds the style from default_style at the case's scale before the frame draws.
        apply_content_scale(&h.ctx()->style, h.ctx()->default_style, c.scale);
        frame(0);
        const Color selected_fill = h.ctx()->style.color(Color_Id::Background);
        std::vector<tessel_renderer::Rect_Rounded_Record> selected, other;
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(
                 *h.draw_list(), tessel_renderer::Prim_Kind::Rect_Rounded)) {
            // Unselected tabs are filled with a transparent colour and the selected one with the
            // Background colour; other rounded rects match neither and are skipped.
            if (r.color.a == 0) other.push_back(r);
            else if (r.color.r == selected_fill.r && r.color.g == selected_fill.g && r.color.b == selected_fill.b)
                selected.push_back(r);
        }
        ASSERT_EQ(selected.size(), 1u) << c.scale;
        ASSERT_EQ(other.size(), 2u) << c.scale;
        const auto& first = selected[0];
        // The second tab's cell starts one scaled pixel past the first's right edge, so the gap
        // between that point and the drawn rect is the inset: at scale 1.5 it is 2 across and 3
        // down, and the rect is 6 shorter.
        const float second_cell_x = first.position.x + first.size.x + float(resolve_unit(h.ctx(), Unit::px(1)));
        EXPECT_EQ(other[0].position.x - second_cell_x, float(c.x)) << c.scale;
        EXPECT_EQ(other[0].position.y - first.position.y, float(c.y)) << c.scale;
        EXPECT_EQ(first.size.y - other[0].size.y, float(2 * c.y)) << c.scale;
    }
}

}  // namespace
}  // namespace tessel
