/*
 * Checks menus through Window_Frames. menu_frame draws one frame of a popup named "menu" placed by
 * TITLE, holding the item "Open" and the submenu "More" with its item "Deep", and reports which
 * items were submitted. Tests chain such frames into mouse gestures: press, drag and release; drag
 * protection; and a choice inside a submenu. Other tests click shortcut items, link items, tool
 * buttons and header buttons over three frames, and count the highlight rects on the current
 * dropdown choice.
 */
#include "tessel/menu.h"

#include <gtest/gtest.h>

#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/popup.h"
#include "tessel/renderer/draw_list.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/tests/window_frames.h"

namespace tessel {
namespace {

using tessel_harness::Frame_Input;

Window* window_of(Context* ctx, std::string_view name) {
    // The window id is the name's hash from the basis seed, with no scope; No_Create keeps the
    // lookup from making a window.
    return get_window_by_id(ctx, hash_label(FNV_OFFSET_BASIS, name), No_Create);
}

constexpr Rect TITLE{100, 100, 120, 22};
constexpr std::array<int32_t, 2> ON_TITLE{110, 110};
// Below TITLE's bottom edge at y 122.
constexpr std::array<int32_t, 2> ON_OPEN{150, 135};  // the popup's first row, below the title
constexpr std::array<int32_t, 2> ON_MORE{150, 160};  // its second row
constexpr std::array<int32_t, 2> ON_DEEP{350, 160};  // the submenu's row, to the right

struct Chosen {
    bool open = false, deep = false;
    Window* submenu = nullptr;
};

// A frame of a menu title whose popup holds "Open" and the submenu "More" with "Deep".
Chosen menu_frame(Window_Frames& f, Frame_Input input, bool toggle) {
    Chosen chosen;
    f.begin(input);
    Context* ctx = f.ctx();
    // begin_popup is given TITLE as the last widget rectangle.
    ctx->last_rect = TITLE;
    // Toggled only on the opening frame; later frames just keep drawing the popup.
    if (toggle) toggle_popup(ctx, "menu");
    if (begin_popup(ctx, "menu", Unit::px(200))) {
        chosen.open = menu_item(ctx, "Open", "", "", 0) & Submitted;
        if (begin_submenu(ctx, "More", "")) {
            chosen.submenu = ctx->window_stack.back();
            chosen.deep = menu_item(ctx, "Deep", "", "", 0) & Submitted;
            // Closes the submenu only when it was begun, keeping begin and end calls paired.
            end_popup(ctx);
        }
        end_popup(ctx);
    }
    f.end();
    return chosen;
}

bool press_drag_release(Window_Frames& f) {
    // The press on the title opens the menu, the mouse is held over "Open" for three frames, then
    // released there; the result is whether any frame submitted "Open".
    menu_frame(f, {.mouse_pos = ON_TITLE, .pressed = {Mouse_Button::Left}}, true);
    bool chosen = false;
    for (int i = 0; i < 3; ++i)
        chosen |= menu_frame(f, {.mouse_pos = ON_OPEN, .down = {Mouse_Button::Left}}, false).open;
    chosen |= menu_frame(f, {.mouse_pos = ON_OPEN, .released = {Mouse_Button::Left}}, false).open;
    return chosen;
}

TEST(Menu, PressOnTheTitleDragAndReleaseChoosesTheItemAndClosesTheMenu) {
    Window_Frames f;
    EXPECT_TRUE(press_drag_release(f));
    // Choosing closes the menu.
    EXPECT_FALSE(window_of(f.ctx(), "menu")->open);
}

TEST(Menu, WithDragProtectionOnlyAClickChooses) {
    Window_Frames f;
    f.ctx()->io.mouse_drag_protection = true;
    // With drag protection, releasing after the drag chooses nothing and the menu stays open.
    EXPECT_FALSE(press_drag_release(f));
    ASSERT_TRUE(window_of(f.ctx(), "menu")->open);
    menu_frame(f, {.mouse_pos = ON_OPEN, .pressed = {Mouse_Button::Left}}, false);
    // A fresh press and release on "Open" does choose.
    EXPECT_TRUE(menu_frame(f, {.mouse_pos = ON_OPEN, .released = {Mouse_Button::Left}}, false).open);
}

TEST(Menu, ChoosingInASubmenuClosesEveryPopup) {
    Window_Frames f;
    // A click on the title opens the menu; hovering "More" for four frames opens the submenu, and
    // the mouse then moves to "Deep".
    menu_frame(f, {.mouse_pos = ON_TITLE, .pressed = {Mouse_Button::Left}}, true);
    menu_frame(f, {.mouse_pos = ON_TITLE, .released = {Mouse_Button::Left}}, false);
    for (int i = 0; i < 4; ++i) menu_frame(f, {.mouse_pos = ON_MORE}, false);
    for (int i = 0; i < 3; ++i) menu_frame(f, {.mouse_pos = ON_DEEP}, false);
    menu_frame(f, {.mouse_pos = ON_DEEP, .pressed = {Mouse_Button::Left}}, false);
    const Chosen chosen = menu_frame(f, {.mouse_pos = ON_DEEP, .released = {Mouse_Button::Left}}, false);
    EXPECT_TRUE(chosen.deep);
    ASSERT_NE(chosen.submenu, nullptr);
    // The choice closes the submenu and the top popup alike.
    EXPECT_FALSE(chosen.submenu->open);
    EXPECT_FALSE(window_of(f.ctx(), "menu")->open);
}

TEST(Menu, AShortcutItemPerformsItsCommand) {
    Window_Frames f;
    for (const Frame_Input& input : {Frame_Input{.mouse_pos = {40, 10}},
                                     Frame_Input{.mouse_pos = {40, 10}, .pressed = {Mouse_Button::Left}},
                                     Frame_Input{.mouse_pos = {40, 10}, .released = {Mouse_Button::Left}}}) {
        f.begin(input);
        shortcut_menu_item(f.ctx(), "project-save", "Save", "", 0);
        f.end();
    }
    EXPECT_TRUE(shortcut_performed(f.ctx(), "project-save"));
}

TEST(Menu, ALinkItemOpensItsTargetAndAToolButtonPerformsItsCommand) {
    Window_Frames f;
    std::string opened;
    f.ctx()->hooks.app = &opened;
    // open_url receives hooks.app and stores the link target in `opened`.
    f.ctx()->hooks.open_url = [](void* app, Context*, std::string_view url) { *static_cast<std::string*>(app) = url; };
    for (const Frame_Input& input : {Frame_Input{.mouse_pos = {40, 10}},
                                     Frame_Input{.mouse_pos = {40, 10}, .pressed = {Mouse_Button::Left}},
                                     Frame_Input{.mouse_pos = {40, 10}, .released = {Mouse_Button::Left}}}) {
        f.begin(input);
        menu_link_item(f.ctx(), "Manual", "https://example.org/manual");
        f.end();
    }
    EXPECT_EQ(opened, "https://example.org/manual");
    for (const Frame_Input& input : {Frame_Input{.mouse_pos = {10, 10}},
                                     Frame_Input{.mouse_pos = {10, 10}, .pressed = {Mouse_Button::Left}},
                                     Frame_Input{.mouse_pos = {10, 10}, .released = {Mouse_Button::Left}}}) {
        f.begin(input);
        shortcut_button(f.ctx(), "viewport_move", "switch-to-manipulator-move", 0);
        f.end();
    }
    EXPECT_TRUE(shortcut_performed(f.ctx(), "switch-to-manipulator-move"));
}

TEST(Menu, AHeaderButtonTakesATallRowAndReportsItsClick) {
    Window_Frames f;
    uint32_t clicked = 0;
    for (const Frame_Input& input : {Frame_Input{.mouse_pos = {40, 15}},
                                     Frame_Input{.mouse_pos = {40, 15}, .pressed = {Mouse_Button::Left}},
                                     Frame_Input{.mouse_pos = {40, 15}, .released = {Mouse_Button::Left}}}) {
        f.begin(input);
        // Not advancing, this only reads where the header will start.
        const int32_t top = layout_next(f.ctx(), false).y;
        clicked |= header_button(f.ctx(), "Scene", "", "Explains the scene", 0);
        // The header must take at least 34 pixels of height.
        EXPECT_GE(layout_next(f.ctx()).y, top + 34);
        f.end();
    }
    EXPECT_TRUE(clicked & Clicked);
}

// The rectangles in the marking colour of a frame with the dropdown item of the current
// value (other parts of the frame may share the colour).
int marks(bool keyboard_last, bool searching) {
    Window_Frames f;
    f.begin({});
    Context* ctx = f.ctx();
    // Whichever of the press times is later marks the most recent input as keyboard or mouse.
    ctx->io.last_mouse_press_time = keyboard_last ? 1 : 2;
    ctx->io.last_key_press_time = keyboard_last ? 2 : 1;
    int64_t current = 5;
    const std::array<std::array<int32_t, 2>, 1> hits{{{0, 1}}};
    // A non-empty list of search hits stands for an active search.
    dropdown_item(ctx, "Five", 5, &current, searching ? std::span(hits) : std::span<const std::array<int32_t, 2>>());
    const Color mark = ctx->style.color(Color_Id::Widget_Highlight);
    int marked = 0;
    // The draw list is read before f.end() and counts Rect primitives exactly in the highlight
    // colour.
    for (const tessel_harness::Decoded_Primitive& p : tessel_harness::decode_primitives(*f.harness().draw_list())) {
        if (p.kind != tessel_renderer::Prim_Kind::Rect) continue;
        const Color c = tessel_harness::record_of<tessel_renderer::Rect_Record>(*f.harness().draw_list(), p).color;
        marked += c.r == mark.r && c.g == mark.g && c.b == mark.b && c.a == mark.a;
    }
    f.end();
    return marked;
}

TEST(Menu, TheCurrentDropdownChoiceIsMarkedAfterKeyboardUseOrWhileSearching) {
    const int unmarked = marks(false, false);
    // Against a baseline of mouse use with no search, keyboard use or searching adds exactly one
    // marked rect.
    EXPECT_EQ(marks(true, false), unmarked + 1);
    EXPECT_EQ(marks(false, true), unmarked + 1);
}

}  // namespace
}  // namespace tessel
