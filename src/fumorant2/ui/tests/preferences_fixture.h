#pragma once
// The Preferences window on the headless harness, open at the top-left corner with its
// 700 x 500 size, and the ways a user reaches its widgets: by the text or icon drawn, a
// click, a field typed into.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/panel_layout.h"
#include "fumorant2/ui/preferences.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/state.h"

namespace fumorant2 {

struct Preferences_Frames : ::testing::Test {
    using Point = std::array<int32_t, 2>;
    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;
    tessel::Window* next_hover = nullptr;
    Point mouse{1, 1};

    void SetUp() override {
        ui.project = &project;
        ui.settings = &settings;
        create_default_layout(&ui.panel_tree);
        window()->open = true;
        settle();
    }

    tessel::Window* window() {
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, PREFERENCES_WINDOW), 0);
    }

    // One frame; the window that offered itself under the mouse takes the hover next frame,
    // as the window system does.
    void frame(tessel_harness::Frame_Input input, std::u32string typed = {}) {
        mouse = input.mouse_pos;
        h.begin_frame(input);
        tessel::Context* c = h.ctx();
        c->lookup.active = true;
        c->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        if (next_hover != nullptr) c->hover_window = next_hover;
        c->pending_hover_window = nullptr;
        c->io.text.assign(typed.begin(), typed.end());
        ui_preferences(c, &ui);
        next_hover = c->pending_hover_window;
        h.end_frame();
        c->io.text.clear();
    }
    void settle() {
        frame({.mouse_pos = mouse});
        frame({.mouse_pos = mouse});
    }

    // A text the cell shortened to "..." counts by the part it shows: the test font is wide.
    static bool same_text(std::string_view drawn, std::string_view text) {
        if (drawn == text) return true;
        return drawn.size() > 3 && drawn.ends_with("...") && text.starts_with(drawn.substr(0, drawn.size() - 3));
    }
    std::vector<tessel::Lookup_Item> items(tessel::Lookup_Item_Type type, std::string_view str) {
        std::vector<tessel::Lookup_Item> out;
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == type && same_text(item.str, str)) out.push_back(item);
        return out;
    }
    bool shown_containing(std::string_view part) {
        for (const tessel::Lookup_Item& item : h.ctx()->lookup.items)
            if (item.type == tessel::Lookup_Item_Type::Text && item.str.find(part) != std::string_view::npos) return true;
        return false;
    }
    // As a click on the section's entry does.
    void select(int64_t section) {
        const uint64_t scope = tessel::hash_label(tessel::FNV_OFFSET_BASIS, PREFERENCES_WINDOW);
        tessel::set_state(h.ctx(), tessel::hash_label(scope, "#sections"), tessel::Basic{section});
        settle();
    }
    std::vector<tessel::Lookup_Item> texts(std::string_view text) { return items(tessel::Lookup_Item_Type::Text, text); }
    bool shown(std::string_view text) { return !texts(text).empty(); }
    Point centre(const tessel::Lookup_Item& item) { return {item.rect.x + item.rect.w / 2, item.rect.y + item.rect.h / 2}; }
    Point centre_of(std::string_view text, size_t nth = 0) {
        const std::vector<tessel::Lookup_Item> found = texts(text);
        EXPECT_GT(found.size(), nth) << text;
        return found.size() > nth ? centre(found[nth]) : Point{-10, -10};
    }
    Point icon_of(std::string_view icon, size_t nth = 0) {
        const std::vector<tessel::Lookup_Item> found = items(tessel::Lookup_Item_Type::Icon, icon);
        EXPECT_GT(found.size(), nth) << icon;
        return found.size() > nth ? centre(found[nth]) : Point{-10, -10};
    }
    // Inside the widget cell of a settings row, past a stepper's minus button: the label
    // takes 220 scaled pixels.
    Point field_of(std::string_view label) {
        const tessel::Lookup_Item found = texts(label).at(0);
        return {found.rect.x + int32_t(340 * h.ctx()->style.scale), found.rect.y + found.rect.h / 2};
    }

    void click(Point at) {
        frame({.mouse_pos = at});
        frame({.mouse_pos = at});
        frame({.mouse_pos = at, .pressed = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at, .released = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = at});  // what the click changed, drawn
    }
    void click(std::string_view text) { click(centre_of(text)); }
    void type_into(Point field, std::u32string typed) {
        frame({.mouse_pos = field});
        frame({.mouse_pos = field, .pressed = {tessel::Mouse_Button::Left}, .released = {tessel::Mouse_Button::Left}});
        frame({.mouse_pos = field, .keys_pressed = {tessel::Key::A}, .modifiers = {tessel::Modifier_Key::Ctrl}});
        frame({.mouse_pos = field}, typed);
        frame({.mouse_pos = field, .keys_pressed = {tessel::Key::Return}});
        settle();
    }
    void search(std::string_view text) {
        ui.preferences.window.search = text;
        settle();
    }
};

}  // namespace fumorant2
