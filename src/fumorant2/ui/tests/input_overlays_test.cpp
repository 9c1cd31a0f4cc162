// The overlays for screen recordings on the headless harness, with a seeded generator and
// the harness's clock: the shake's bars, the held buttons and modifiers, the stroke list
// with its commands and fading, and the software cursor.

#include "fumorant2/ui/input_overlays.h"

#include <gtest/gtest.h>

#include "fumorant2/ui/main_ui.h"
#include "runtime/context.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"

namespace fumorant2 {
namespace {

using tessel::Key;
using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel_harness::Frame_Input;

struct Overlays : ::testing::Test {
    tessel_harness::Harness h;
    Main_Ui ui;
    Input_Shake_State shake;
    tessel::Window root;

    // A fixed seed makes the shake draw the same figures on every run.
    Overlays() { runtime::context().random.seed(1234); }

    void frame(const Frame_Input& input, tessel::Mouse_Cursor cursor = tessel::Mouse_Cursor::Default) {
        h.begin_frame(input);
        tessel::Context* c = h.ctx();
        // Set in each frame so texts() can read the frame's text items after it ends.
        c->lookup.active = true;
        c->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        c->io.mouse_cursor = cursor;
        ui_input_overlays(c, &ui, &root, &shake);
        h.end_frame();
    }
    std::vector<tessel::Lookup_Item> texts() {
        std::vector<tessel::Lookup_Item> out;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text) out.push_back(item);
        return out;
    }
    // The shake's bars and flash: the only rectangles a million pixels long.
    size_t long_bars() {
        size_t n = 0;
        for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Record>(*h.draw_list(),
                                                                                 tessel_renderer::Prim_Kind::Rect))
            if (r.size.x >= 1e6f || r.size.y >= 1e6f) ++n;
        return n;
    }
    bool cursor_window_drawn() {
        const tessel::Window* w = tessel::get_window_by_id(h.ctx(), tessel::get_id(h.ctx(), "##software_cursor_dummy"),
                                                           tessel::No_Create);
        // A window counts as drawn in the last frame when its last_update_frame still equals the
        // context's current_frame after end_frame.
        return w != nullptr && w->last_update_frame == h.ctx()->current_frame;
    }
};

TEST(Input_Overlays_Figures, DecayAndFade) {
    // Worked figures: the shake's decay goes from 1 at 0 seconds to 0.5 at 0.1 and to 0 at 0.3. A
    // stroke's alpha goes from 1 to 0.5 after one second and stays at 0.2 from 1.6 seconds on.
    EXPECT_DOUBLE_EQ(shake_decay(0), 1);
    EXPECT_DOUBLE_EQ(shake_decay(0.1), 0.5);
    EXPECT_DOUBLE_EQ(shake_decay(0.3), 0);
    EXPECT_DOUBLE_EQ(stroke_alpha(0), 1);
    EXPECT_NEAR(stroke_alpha(1.0), 0.5, 1e-12);
    for (double t : {1.6, 2.0, 60.0}) EXPECT_NEAR(stroke_alpha(t), 0.2, 1e-12) << t;
}

TEST_F(Overlays, ShakeDrawsOnlyAfterAPressAndSettles) {
    ui.ui_shake_enabled = true;
    frame({.mouse_pos = {300, 200}});
    // With the shake on but nothing pressed, nothing is drawn and the root panel is not moved.
    EXPECT_EQ(long_bars(), 0u);
    EXPECT_EQ(root.panel.scroll, (std::array<int32_t, 2>{0, 0}));

    frame({.mouse_pos = {300, 200}, .keys_pressed = {Key::B}});
    EXPECT_EQ(long_bars(), 1u);  // a key: the bar alone
    frame({.mouse_pos = {300, 200}, .pressed = {Mouse_Button::Left}, .released = {Mouse_Button::Left}});
    EXPECT_EQ(long_bars(), 2u);  // a button: the bar and the flash
    // One frame with a quarter-second step; afterwards no bar is left and the root panel's scroll
    // is back at zero.
    frame({.mouse_pos = {300, 200}, .dt = 0.25});
    EXPECT_EQ(long_bars(), 0u);
    EXPECT_EQ(root.panel.scroll, (std::array<int32_t, 2>{0, 0}));
}

TEST_F(Overlays, HeldButtonsAndModifiersLightAlone) {
    ui.input_feedback_enabled = true;
    frame({.mouse_pos = {300, 200}, .pressed = {Mouse_Button::Left}, .modifiers = {Modifier_Key::Ctrl}});
    // A cell counts as lit when its rounded rect has exactly the accent colour, compared channel
    // by channel.
    const tessel::Color accent = h.ctx()->style.color(tessel::Color_Id::Accent);
    std::vector<tessel::Rect> lit;
    for (const auto& r : tessel_harness::drawn<tessel_renderer::Rect_Rounded_Record>(
             *h.draw_list(), tessel_renderer::Prim_Kind::Rect_Rounded))
        if (r.color.r == accent.r && r.color.g == accent.g && r.color.b == accent.b && r.color.a == accent.a)
            lit.push_back({int32_t(r.position.x), int32_t(r.position.y), int32_t(r.size.x), int32_t(r.size.y)});
    // The first of three cells (Left, Middle, Right), then the first of four (Ctrl, Shift,
    // Alt, Super) on the row below: the test font cuts "Ctrl" short, so cells are told apart
    // by place.
    ASSERT_EQ(lit.size(), 2u);
    // Both cells share a left edge. The button row lies above, and its cell is wider, since its
    // row is split three ways against four.
    EXPECT_EQ(lit[0].x, lit[1].x);
    EXPECT_LT(lit[0].y, lit[1].y);
    EXPECT_GT(lit[0].w, lit[1].w);
    std::vector<std::string> in_first;
    // A text counts as in the first lit cell when it lies wholly inside the cell across and starts
    // at the same y.
    for (const tessel::Lookup_Item& t : texts())
        if (t.rect.x >= lit[0].x && t.rect.x + t.rect.w <= lit[0].x + lit[0].w && t.rect.y == lit[0].y)
            in_first.emplace_back(t.str);
    EXPECT_EQ(in_first, (std::vector<std::string>{"Left"}));
}

TEST_F(Overlays, TheLastSixStrokesNewestFirstWithTheirCommands) {
    ui.input_feedback_enabled = true;
    // Binds Ctrl+S to a command, so that stroke's entry carries "project-save" and the plain keys
    // carry nothing.
    tessel::add_shortcut(h.ctx(), "ctrl+s", "project-save");
    // Seven strokes in all (A to E, Ctrl+S, F) against a list of six, so A, the oldest, is
    // dropped.
    for (Key k : {Key::A, Key::B, Key::C, Key::D, Key::E})
        frame({.mouse_pos = {300, 200}, .keys_pressed = {k}});
    frame({.mouse_pos = {300, 200}, .keys_pressed = {Key::S}, .modifiers = {Modifier_Key::Ctrl}});
    frame({.mouse_pos = {300, 200}, .keys_pressed = {Key::F}});
    // Read from the state object the overlay keeps under "##input_feedback_state", not from what
    // was drawn.
    const auto* state = tessel::get_state_object_by_id<Input_Feedback_State>(
        h.ctx(), tessel::get_id(h.ctx(), "##input_feedback_state"));
    std::vector<std::pair<std::string, std::string>> shown;
    for (const Input_Feedback_Entry& e : state->entries)
        shown.emplace_back(tessel::key_stroke_to_string(e.key_stroke), e.command);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"F", ""}, {"Ctrl+S", "project-save"}, {"E", ""}, {"D", ""}, {"C", ""}, {"B", ""}};
    EXPECT_EQ(shown, expected);
    // Drawn in that order, top down (the command cut short to its column).
    std::vector<std::string> drawn;
    for (const tessel::Lookup_Item& t : texts())
        if (t.str == "F" || t.str == "Ctrl+S" || t.str.starts_with("proj") || t.str == "B") drawn.emplace_back(t.str.substr(0, 4));
    EXPECT_EQ(drawn, (std::vector<std::string>{"F", "Ctrl", "proj", "B"}));
}

TEST_F(Overlays, SoftwareCursorFollowsEitherFlagUnlessTheCursorIsHidden) {
    frame({.mouse_pos = {300, 200}});
    // Both flags are off by default, so no cursor window is drawn.
    EXPECT_FALSE(cursor_window_drawn());
    ui.software_cursor_enabled = true;
    frame({.mouse_pos = {300, 200}});
    EXPECT_TRUE(cursor_window_drawn());
    const tessel::Window* w = tessel::get_window_by_id(h.ctx(), tessel::get_id(h.ctx(), "##software_cursor_dummy"),
                                                       tessel::No_Create);
    // Drawn at SOFTWARE_CURSOR_Z, which sets its place among the windows.
    EXPECT_EQ(w->z_index, SOFTWARE_CURSOR_Z);
    // A hidden cursor suppresses the software cursor even with its flag on.
    frame({.mouse_pos = {300, 200}}, tessel::Mouse_Cursor::None);
    EXPECT_FALSE(cursor_window_drawn());
    ui.software_cursor_enabled = false;
    ui.input_feedback_enabled = true;
    // Input feedback alone, with the cursor flag off, also brings the software cursor.
    frame({.mouse_pos = {300, 200}});
    EXPECT_TRUE(cursor_window_drawn());
}

}  // namespace
}  // namespace fumorant2
