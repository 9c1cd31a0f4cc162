/*
 * Tests collapsible headers built with begin_collapsible and end_collapsible over the harness.
 * Each test reads the open result per header per frame, the open state stored under each label,
 * the icons recorded in the context's lookup list and the glyph positions in the draw list. A
 * header's contents are closed with end_collapsible only when begin_collapsible returned true. A
 * click is played as hover, press and release frames plus one more frame, whose results are
 * returned. The tests cover the default state, leaf headers, a right-click popup, and where the
 * label and the indented contents are placed.
 */
#include "tessel/collapsible.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;
using tessel_harness::Harness;

// A point 300 px in and 11 px down, inside the first header, which is 22 px high.
constexpr std::array<int32_t, 2> ON_FIRST_HEADER{300, 11};

class Collapsible : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.font_loaded());
        // Turns on the lookup list so the icons each header draws can be read back by drawn_icons.
        h.ctx()->lookup.active = true;
    }
    // One frame of `build`; the headers' results in order.
    std::vector<bool> frame(const Frame_Input& input, const std::function<void(std::vector<bool>&)>& build) {
        h.begin_frame(input);
        std::vector<bool> results;
        build(results);
        h.end_frame();
        return results;
    }
    // A header with nothing inside.
    void header(std::vector<bool>& results, std::string_view label, bool default_open, uint64_t options = 0,
                std::string_view popup = "") {
        const bool open = begin_collapsible(h.ctx(), label, "", default_open, {}, {}, popup, options);
        // end_collapsible runs only for an open header, matching what begin_collapsible returned.
        if (open) end_collapsible(h.ctx());
        results.push_back(open);
    }
    // Hover, press and release at `at` with the button, then one frame more.
    std::vector<bool> click(std::array<int32_t, 2> at, const std::function<void(std::vector<bool>&)>& build,
                            Mouse_Button button = Mouse_Button::Left) {
        frame({.mouse_pos = at}, build);
        frame({.mouse_pos = at, .pressed = {button}}, build);
        frame({.mouse_pos = at, .released = {button}}, build);
        return frame({.mouse_pos = at}, build);
    }
    std::vector<std::string_view> drawn_icons() const {
        std::vector<std::string_view> out;
        // The context is reached through a const_cast because this helper is const; the items read
        // are those of the last frame.
        for (const Lookup_Item& item : const_cast<Harness&>(h).ctx()->lookup.items)
            if (item.type == Lookup_Item_Type::Icon) out.push_back(item.str);
        return out;
    }
    std::optional<bool> stored(std::string_view label) {
        // State is keyed by the hash of the full label, suffix included, so "A##1" and "A##2" are
        // kept apart; a stored value that is not a bool reads as nothing stored.
        const Basic value = get_state(h.ctx(), hash_label(FNV_OFFSET_BASIS, label), Basic{});
        if (const bool* b = std::get_if<bool>(&value)) return *b;
        return std::nullopt;
    }

    Harness h;
};

TEST_F(Collapsible, TheDefaultHoldsUntilAClickTogglesAndEachSuffixKeepsItsOwnState) {
    const auto two = [&](std::vector<bool>& r) {
        header(r, "A##1", true);
        header(r, "A##2", true);
    };
    // An untouched header follows its default and writes no state.
    EXPECT_EQ(frame({}, two), (std::vector<bool>{true, true}));
    EXPECT_FALSE(stored("A##1").has_value());
    // A click on the first header closes it and stores false for that header alone.
    EXPECT_EQ(click(ON_FIRST_HEADER, two), (std::vector<bool>{false, true}));
    EXPECT_EQ(stored("A##1"), false);
    EXPECT_FALSE(stored("A##2").has_value());
    // The closed first header draws "expand_cell" and the open second draws "minimize_cell", in
    // header order.
    EXPECT_EQ(drawn_icons(), (std::vector<std::string_view>{"expand_cell", "minimize_cell"}));
    EXPECT_EQ(click(ON_FIRST_HEADER, two), (std::vector<bool>{true, true}));
}

TEST_F(Collapsible, ALeafNeverOpensAndForgetsAnOpenState) {
    const uint64_t id = hash_label(FNV_OFFSET_BASIS, "Leaf");
    // A stored open state for the leaf, there to show it is ignored and overwritten.
    set_state(h.ctx(), id, Basic{true});
    const auto leaf = [&](std::vector<bool>& r) { header(r, "Leaf", true, Not_Expandable); };
    EXPECT_EQ(frame({}, leaf), std::vector<bool>{false});
    // The leaf writes false over the stored true.
    EXPECT_EQ(stored("Leaf"), false);
    // A leaf draws a "blank" icon where the expand icon would be.
    EXPECT_EQ(drawn_icons(), std::vector<std::string_view>{"blank"});
    EXPECT_EQ(click(ON_FIRST_HEADER, leaf), std::vector<bool>{false});
}

TEST_F(Collapsible, ARightClickOpensThePopupWithoutToggling) {
    const auto with_menu = [&](std::vector<bool>& r) { header(r, "Group", true, 0, "group_menu"); };
    const int32_t top_before = h.ctx()->top_z_index;
    // The right-click leaves the header open and opens the popup window of the given name.
    EXPECT_EQ(click(ON_FIRST_HEADER, with_menu, Mouse_Button::Right), std::vector<bool>{true});
    const Window* menu = get_window_by_id(h.ctx(), hash_label(FNV_OFFSET_BASIS, "group_menu"), No_Create);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->open);
    // The popup is raised above the highest z index in use before the click.
    EXPECT_GT(menu->z_index, top_before);
}

TEST_F(Collapsible, TheLabelFollowsTheIconsAndTheContentIsIndented) {
    // Where a text's first glyph lands relative to the rectangle it is drawn in.
    const auto first_glyph_x = [&]() {
        float x = 1e9f;
        for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*h.draw_list())) {
            if (p.kind != tessel_renderer::Prim_Kind::Rect_Textured || p.texture == uint32_t(Texture_Id::Icons)) continue;
            x = std::min(x, tessel_harness::record_of<tessel_renderer::Rect_Textured_Record>(*h.draw_list(), p).position.x);
        }
        return x;
    };
    h.begin_frame({});
    Context* ctx = h.ctx();
    push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    draw_control_text(ctx, {0, 0, 200, 22}, "Label", ctx->style.color(Color_Id::Text), Font_Id::Font, 0);
    pop_size(ctx);
    // The x of the label's first glyph when the text is drawn at x = 0 with no padding: the
    // glyph's own offset, subtracted below so only the header's placement is compared.
    const float bearing = first_glyph_x();
    h.end_frame();

    const int32_t header_height = 22;
    for (const bool with_icon : {false, true}) {
        h.begin_frame({});
        ASSERT_TRUE(begin_collapsible(ctx, "Label", with_icon ? "attention_small" : "", true, {}, {100, 0, 300, 0}, "", 0));
        // The label starts one header height (22) past the rectangle's x of 100 for the expand
        // icon, and one more with the extra icon: 122 or 144, plus the glyph offset.
        EXPECT_EQ(first_glyph_x() - bearing, float(100 + (with_icon ? 2 : 1) * header_height)) << with_icon;
        // The header keeps the given x and width but takes a height of 22, although the rectangle
        // asked for 0.
        EXPECT_EQ(ctx->last_rect, (Rect{100, 0, 300, header_height}));
        const Rect content = layout_next(ctx);
        // The content is indented by Treenode_Indent plus Spacing_X from the layout's left edge,
        // not from the header's x of 100.
        EXPECT_EQ(content.x, ctx->style.size(Size_Id::Treenode_Indent) + ctx->style.size(Size_Id::Spacing_X));
        EXPECT_EQ(content.y, header_height + ctx->style.size(Size_Id::Spacing_Y));
        end_collapsible(ctx);
        // end_collapsible pops the id and the layout that begin_collapsible pushed, leaving only
        // the root layout.
        EXPECT_EQ(ctx->id_stack.size(), 0u);
        EXPECT_EQ(ctx->layout_stack.size(), 1u);
        h.end_frame();
    }
}

}  // namespace
}  // namespace tessel
