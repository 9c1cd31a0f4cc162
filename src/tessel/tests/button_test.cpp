/*
 * Drives buttons, check boxes and an icon toggle through a test harness, one frame per input step,
 * and checks which frames report clicks, submits and changes. The Buttons fixture's click helper
 * replays a five-frame mouse sequence around a build callback and collects each frame's result
 * bits. count then tallies the frames whose result holds all the requested bits. The last test
 * runs single frames instead and inspects the draw list and the lookup items the button produced.
 */
#include "tessel/button.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "tessel/context.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"
#include "tessel/options.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// The tests rely on this point lying in the first widget's cell, and every click sequence presses
// here.
constexpr std::array<int32_t, 2> IN_FIRST_CELL{40, 20};

class Buttons : public ::testing::Test {
protected:
    // Runs `build` in each of the frames of a move, press and release at `release_at`;
    // returns the results of every frame.
    std::vector<uint32_t> click(std::function<uint32_t()> build, std::array<int32_t, 2> release_at = IN_FIRST_CELL) {
        std::vector<uint32_t> results;
        // The sequence is hover, press, hold, release, then one idle frame. Only the last three
        // frames use release_at, so a release elsewhere tests dragging off the widget.
        for (const Frame_Input& input : {Frame_Input{.mouse_pos = IN_FIRST_CELL},
                                         Frame_Input{.mouse_pos = IN_FIRST_CELL, .pressed = {Mouse_Button::Left}},
                                         Frame_Input{.mouse_pos = release_at, .down = {Mouse_Button::Left}},
                                         Frame_Input{.mouse_pos = release_at, .released = {Mouse_Button::Left}},
                                         Frame_Input{.mouse_pos = release_at}}) {
            h_.begin_frame(input);
            results.push_back(build());
            h_.end_frame();
        }
        return results;
    }
    static int count(const std::vector<uint32_t>& results, uint32_t bits) {
        int n = 0;
        // A frame counts only when every bit in bits is set, so count(results, Clicked |
        // Submitted) needs both bits in the same frame.
        for (uint32_t r : results) n += (r & bits) == bits;
        return n;
    }
    Harness h_;
};

TEST_F(Buttons, SuffixesMakeDistinctWidgetsAndOnlyTheClickedOneReports) {
    uint64_t ids[2] = {};
    uint32_t second = 0;
    // Both buttons show "OK", and the text after ## only changes the id. The first button's
    // results are returned per frame, while the second's are OR-ed over all five frames.
    const std::vector<uint32_t> first = click([&] {
        const uint32_t r = button(h_.ctx(), "OK##a", "", 0);
        ids[0] = h_.ctx()->last_id;
        second |= button(h_.ctx(), "OK##b", "", 0);
        ids[1] = h_.ctx()->last_id;
        return r;
    });
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(count(first, Clicked | Submitted), 1);
    // The pressed point is in the first button's cell, so no frame may report a click or submit
    // for the second.
    EXPECT_EQ(second & (Clicked | Submitted), 0u);
}

TEST_F(Buttons, ADisabledButtonNeverClicks) {
    EXPECT_EQ(count(click([&] { return button(h_.ctx(), "Go", "", Disabled); }), Clicked), 0);
    EXPECT_EQ(count(click([&] { return accent_button(h_.ctx(), "Go", "", Disabled); }), Clicked), 0);
    EXPECT_EQ(count(click([&] { return accent_button(h_.ctx(), "Go", "", 0); }), Clicked | Submitted), 1);
}

TEST_F(Buttons, ACheckBoxFlipsOncePerClickAndNotOnADragOff) {
    bool value = false;
    const std::vector<uint32_t> results = click([&] { return checkbox(h_.ctx(), "Loop", &value, "", {}, 0); });
    EXPECT_TRUE(value);
    EXPECT_EQ(count(results, Submitted | Changed), 1);
    // The drag ends at 600, 600, off the check box, so releasing there must not flip the value
    // back to false.
    click([&] { return checkbox(h_.ctx(), "Loop", &value, "", {}, 0); }, {600, 600});
    EXPECT_TRUE(value);

    bool on = false;
    const std::vector<uint32_t> toggled =
        click([&] { return icon_toggle(h_.ctx(), "##lock", &on, "lock_open", "lock", 0); });
    EXPECT_TRUE(on);
    EXPECT_EQ(count(toggled, Changed), 1);
}

// The face of a button with an icon: the icon's square is at the cell's left edge unless
// the text is centred, and an empty text draws no glyph at all (no lone ellipsis).
TEST_F(Buttons, AnIconButtonDrawsItsIconInTheLeftSquareAndNoStrayEllipsis) {
    ASSERT_TRUE(h_.font_loaded());
    const struct {
        Rect cell;
        std::string_view label;
        uint64_t flags;
        int glyphs;
        bool icon_at_left_edge;
    } cases[] = {
        {{100, 40, 26, 24}, "##home", 0, 0, true},
        {{100, 40, 26, 24}, "##home", TEXT_CENTER, 0, false},
        {{100, 40, 200, 24}, "Open", 0, 4, true},
    };
    for (const auto& c : cases) {
        // Lookup recording is switched on before the frame so the icon's rect is captured in
        // lookup.items.
        h_.ctx()->lookup.active = true;
        h_.begin_frame({.mouse_pos = {600, 600}});
        queue_rect(h_.ctx(), c.cell);
        button(h_.ctx(), c.label, "home", c.flags);
        std::vector<Rect> icons;
        for (const Lookup_Item& item : h_.ctx()->lookup.items)
            if (item.type == Lookup_Item_Type::Icon) icons.push_back(item.rect);
        int glyphs = 0;
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h_.draw_list()))
            glyphs += p.kind == tessel_renderer::Prim_Kind::Rect_Textured && p.texture != uint32_t(Texture_Id::Icons);
        h_.end_frame();
        EXPECT_EQ(glyphs, c.glyphs) << c.label;
        ASSERT_EQ(icons.size(), 1u) << c.label;
        // Only the centred case moves the icon away from the cell's left edge.
        EXPECT_EQ(icons[0].x == c.cell.x, c.icon_at_left_edge) << c.label;
    }
}
}  // namespace
}  // namespace tessel
