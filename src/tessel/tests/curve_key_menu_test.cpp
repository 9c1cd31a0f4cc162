/*
 * Drives curve_key_menu through a real popup the way a user would, pressing and releasing the
 * mouse over text found in the previous frame's glyph runs. Each call to frame rebuilds the whole
 * UI. It turns the lookup on so that icons are recorded, starts from TITLE, can toggle the popup,
 * and then draws the menu for the fixture's key and selected list. Call open before choose,
 * because choose finds its entry in what the last frame drew. The tests check which keys each
 * command changes and which entry carries the check mark.
 */
#include "tessel/curve_key_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyph_text.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using curve::Key;
using curve::Tangent_Handle_Type;
using curve::Tangent_Mode;
using tessel_harness::Frame_Input;

constexpr Rect TITLE{100, 100, 120, 22};
// A point inside TITLE: 110 lies within 100..220 across and within 100..122 down.
constexpr std::array<int32_t, 2> ON_TITLE{110, 110};

// A context menu holding the key menu, driven like a user: entries are found where their
// text was drawn in the last frame.
class Curve_Key_Menu : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(f.harness().font_loaded()); }

    void frame(const Frame_Input& input, bool toggle = false) {
        f.begin(input);
        Context* ctx = f.ctx();
        ctx->lookup.active = true;
        // Setting last_rect before every popup call means each frame starts from the same previous
        // widget rectangle, and ON_TITLE lies inside that rectangle.
        ctx->last_rect = TITLE;
        if (toggle) toggle_popup(ctx, "key menu");
        if (begin_popup(ctx, "key menu", Unit::px(200))) {
            // The last argument is the handle length that Reset Handle uses: the reset test
            // expects delta_time values of -0.1 and 0.1.
            curve_key_menu(ctx, key, selected, 0.1);
            end_popup(ctx);
        }
        f.end();
    }
    std::array<int32_t, 2> at(std::string_view text) {
        const tessel_harness::Glyph_Run* run = reader.find(text);
        EXPECT_NE(run, nullptr) << text;
        // A missing run has already failed the expectation above; returning {0, 0} only lets the
        // caller keep going.
        if (run == nullptr) return {0, 0};
        // Two pixels inside the run's top-left corner, so the pointer lands on the text and not on
        // its edge.
        return {int32_t(run->x) + 2, int32_t(run->y) + 2};
    }
    void open(std::string_view submenu) {
        // The press frame also toggles the popup open, and the release frame that follows
        // completes the click.
        frame({.mouse_pos = ON_TITLE, .pressed = {Mouse_Button::Left}}, true);
        frame({.mouse_pos = ON_TITLE, .released = {Mouse_Button::Left}});
        if (submenu.empty()) return;
        // A submenu draws its entries in its window from its third frame, once sized.
        const std::array<int32_t, 2> entry = at(submenu);
        // Hovers the submenu entry for six frames, which is enough for the submenu to open and
        // draw its sized entries.
        for (int i = 0; i < 6; ++i) frame({.mouse_pos = entry});
    }
    void choose(std::string_view entry_text) {
        const std::array<int32_t, 2> entry = at(entry_text);
        // Hovers first so the entry is hot before the press arrives.
        for (int i = 0; i < 3; ++i) frame({.mouse_pos = entry});
        frame({.mouse_pos = entry, .pressed = {Mouse_Button::Left}});
        frame({.mouse_pos = entry, .released = {Mouse_Button::Left}});
    }
    // The text of the entry that carries the check mark in the last frame.
    std::string checked_entry() {
        std::vector<Rect> checks;
        for (const Lookup_Item& item : f.ctx()->lookup.items)
            if (item.type == Lookup_Item_Type::Icon && item.str == "check_button") checks.push_back(item.rect);
        // Any count other than one returns a description in place of a name, so the string
        // comparison fails and shows the count.
        if (checks.size() != 1) return std::to_string(checks.size()) + " check marks";
        std::string entry;
        for (const tessel_harness::Glyph_Run& run : reader.runs())
            if (run.y >= checks[0].y && run.y < checks[0].y + checks[0].h && run.x > checks[0].x) entry += run.text;
        return entry;
    }
    bool menu_open() {
        // Looks the popup window up by the hash of its label; a null result counts as closed.
        Window* w = get_window_by_id(f.ctx(), hash_label(FNV_OFFSET_BASIS, "key menu"), No_Create);
        return w != nullptr && w->open;
    }

    Window_Frames f;
    tessel_harness::Glyph_Reader reader{f.harness()};
    Key* key = nullptr;
    std::vector<Key*> selected;
};

TEST_F(Curve_Key_Menu, AnInterpolationModeAppliesToEverySelectedKey) {
    Key a, b, c, untouched;
    a.tangents[0].mode = a.tangents[1].mode = Tangent_Mode::Smooth;
    b.tangents[0].mode = Tangent_Mode::Constant;
    key = &a;
    selected = {&a, &b, &c};
    open("Interpolation Mode");
    // Both of a's tangents are Smooth, so the menu opened on a shows Smooth checked.
    EXPECT_EQ(checked_entry(), "Smooth");
    choose("Linear");
    for (const Key* k : {&a, &b, &c}) {
        EXPECT_EQ(k->tangents[0].mode, Tangent_Mode::Linear);
        EXPECT_EQ(k->tangents[1].mode, Tangent_Mode::Linear);
    }
    // A key outside the selection keeps its default mode, Bezier.
    EXPECT_EQ(untouched.tangents[0].mode, Tangent_Mode::Bezier);
    // Choosing an entry closes the popup.
    EXPECT_FALSE(menu_open());

    // The check mark follows the key the menu is opened on.
    open("Interpolation Mode");
    EXPECT_EQ(checked_entry(), "Linear");
    key = &untouched;
    // One more frame after switching the key redraws the check mark against untouched, whose mode
    // is still Bezier.
    frame({.mouse_pos = at("Linear")});
    EXPECT_NE(checked_entry().find("zier"), std::string::npos);  // "Bézier": the reader knows ASCII only
}

TEST_F(Curve_Key_Menu, AligningAFreeKeyMakesItsHandlesCollinear) {
    Key free_key, aligned_key;
    free_key.handle_type = Tangent_Handle_Type::Free;
    free_key.tangents[0].delta_time = 1;
    free_key.tangents[0].delta_value = 2;
    free_key.tangents[1].delta_time = 3;
    free_key.tangents[1].delta_value = -4;
    aligned_key.tangents[0] = {Tangent_Mode::Bezier, -2, 1};
    aligned_key.tangents[1] = {Tangent_Mode::Bezier, 5, 7};
    key = &free_key;
    selected = {&free_key, &aligned_key};
    open("Handle Type");
    EXPECT_EQ(checked_entry(), "Free");
    choose("Aligned");
    EXPECT_EQ(free_key.handle_type, Tangent_Handle_Type::Aligned);
    // The free key's handles (1, 2) and (3, -4) become (-1, 3) and (1, -3), which are exact
    // negatives of each other and so lie on one line.
    EXPECT_EQ(free_key.tangents[0].delta_time, -1);
    EXPECT_EQ(free_key.tangents[0].delta_value, 3);
    EXPECT_EQ(free_key.tangents[1].delta_time, 1);
    EXPECT_EQ(free_key.tangents[1].delta_value, -3);
    // A key that was aligned already keeps its handles.
    EXPECT_EQ(aligned_key.tangents[0].delta_time, -2);
    EXPECT_EQ(aligned_key.tangents[1].delta_value, 7);
}

TEST_F(Curve_Key_Menu, ResetHandleWithoutASelectionResetsTheKeyAlone) {
    Key k, other;
    k.handle_type = Tangent_Handle_Type::Free;
    k.tangents[0] = {Tangent_Mode::Constant, -3, 4};
    k.tangents[1] = {Tangent_Mode::Smooth, 2, -1};
    other.handle_type = Tangent_Handle_Type::Free;
    key = &k;
    open("");
    choose("Reset Handle");
    // The selection is empty, so only k changes; other, still Free afterwards, shows that no other
    // key was touched.
    EXPECT_EQ(k.handle_type, Tangent_Handle_Type::Auto_Clamped);
    EXPECT_EQ(k.tangents[0].mode, Tangent_Mode::Bezier);
    EXPECT_EQ(k.tangents[1].mode, Tangent_Mode::Bezier);
    EXPECT_EQ(k.tangents[0].delta_time, -0.1);
    EXPECT_EQ(k.tangents[0].delta_value, 0);
    EXPECT_EQ(k.tangents[1].delta_time, 0.1);
    EXPECT_EQ(k.tangents[1].delta_value, 0);
    EXPECT_EQ(other.handle_type, Tangent_Handle_Type::Free);
}

}  // namespace
}  // namespace tessel
