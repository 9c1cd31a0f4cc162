/*
 * Tests the main menu bar on the headless harness: the recent-project list, moving between open
 * menus by hover, the Edit menu's undo and redo, the Recent Projects entry and the Settings items.
 * The fixture's frame first gives the hover to any open menu window under the mouse, since the
 * harness's own window otherwise keeps it, and then draws the bar. Clicks go through left_click
 * over four frames. choose() opens a menu by its title cell and clicks one of its rows by
 * position, so the tests depend on the title cells and on each menu row's height.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fumorant2/ui/menu_bar.h"
#include "fumorant2/ui/tests/left_click.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"

namespace fumorant2 {
namespace {


TEST(RecentMenuPaths, NewestElevenNewestFirst) {
    std::vector<std::string> recent;
    EXPECT_TRUE(recent_menu_paths(recent).empty());
    for (int i = 1; i <= 15; ++i) recent.push_back("/p/" + std::to_string(i) + ".fumo");
    const auto shown = recent_menu_paths(recent);
    // Fifteen paths in, eleven out, newest first: "/p/15.fumo" down to "/p/5.fumo", so the four
    // oldest are dropped.
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown.front(), "/p/15.fumo");
    EXPECT_EQ(shown.back(), "/p/5.fumo");
}

// The titles' cells: the harness font is 10 pixels a glyph, plus twice the 8 pixel padding.
constexpr std::array<int32_t, 2> FILE_TITLE{20, 10}, EDIT_TITLE{80, 10}, SETTINGS_TITLE{240, 10};

struct Menu_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;

    void SetUp() override {
        ui.project = &project;
        ui.settings = &settings;
    }
    // The harness's own window is always the hover window; an open menu under the mouse
    // takes the hover here, as the window system's frame does.
    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        for (std::string_view title : {"File", "Edit", "Simulation", "Settings", "Help"}) {
            tessel::Window* w = menu(title);
            // Only an open menu whose rect holds the mouse takes the hover, and a later title in
            // the list overrides an earlier one.
            if (w != nullptr && w->open && tessel::rect_contains(w->rect, input.mouse_pos[0], input.mouse_pos[1]))
                h.ctx()->hover_window = w;
        }
        ui_main_menu_bar(h.ctx(), &ui);
        h.end_frame();
    }
    tessel::Window* menu(std::string_view title) {
        return tessel::get_window_by_id(h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, title),
                                        tessel::No_Create);
    }
    bool menu_open(std::string_view title) {
        const tessel::Window* w = menu(title);
        return w != nullptr && w->open;
    }
    // Hover moves from one control to the next over two frames.
    void click(std::array<int32_t, 2> at) {
        left_click([this](const tessel_harness::Frame_Input& input) { frame(input); }, at);
    }
    // The middle of the open menu's row `index` (no separator above it).
    std::array<int32_t, 2> item(std::string_view title, int32_t index) {
        const tessel::Rect r = menu(title)->rect;
        const int32_t row = h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height);
        // Rows are taken as equal in height from the menu's top. With a height of 20, row 1 is
        // clicked at r.y + 30, so a separator above the row would shift it.
        return {r.x + 20, r.y + index * row + row / 2};
    }
    void choose(std::string_view title, std::array<int32_t, 2> title_at, int32_t index) {
        click(title_at);
        ASSERT_TRUE(menu_open(title)) << title;
        // One frame with the mouse away from the title before item() reads the menu's rect.
        frame({.mouse_pos = {500, 500}});
        click(item(title, index));
    }
};

TEST_F(Menu_Fixture, HoveringAnotherTitleSwitchesOnlyWhileAMenuIsOpen) {
    frame({.mouse_pos = EDIT_TITLE});
    frame({.mouse_pos = EDIT_TITLE});
    // Without an open menu, hovering a title for two frames opens nothing.
    EXPECT_FALSE(menu_open("Edit")) << "no menu open: hovering opens nothing";

    click(FILE_TITLE);
    EXPECT_TRUE(menu_open("File"));
    frame({.mouse_pos = EDIT_TITLE});
    frame({.mouse_pos = EDIT_TITLE});
    // With File open, two frames over Edit move the open menu from File to Edit.
    EXPECT_TRUE(menu_open("Edit"));
    EXPECT_FALSE(menu_open("File"));
}

TEST_F(Menu_Fixture, UndoAndRedoNeedStatesToMoveTo) {
    const struct {
        int64_t cursor, count;
        bool undo, redo;
    } cases[] = {{0, 1, false, false}, {1, 3, true, true}, {2, 3, true, false}, {0, 2, false, true}};
    for (const auto& c : cases) {
        project.undo_cursor = c.cursor;
        project.undo_state_count = c.count;
        choose("Edit", EDIT_TITLE, 0);
        EXPECT_EQ(tessel::shortcut_performed(h.ctx(), "undo"), c.undo) << c.cursor << "/" << c.count;
        // A disabled item leaves the menu open, so a click in the far corner closes it before the
        // next choose().
        if (menu_open("Edit")) click({790, 590});
        choose("Edit", EDIT_TITLE, 1);
        EXPECT_EQ(tessel::shortcut_performed(h.ctx(), "redo"), c.redo) << c.cursor << "/" << c.count;
        if (menu_open("Edit")) click({790, 590});
    }
}

TEST_F(Menu_Fixture, RecentProjectsEntryOnlyWithRecentProjects) {
    const auto file_menu_height = [this] {
        click(FILE_TITLE);
        frame({.mouse_pos = {500, 500}});
        const int32_t height = menu("File")->rect.h;
        click({790, 590});
        return height;
    };
    const int32_t without = file_menu_height();
    settings.recent_projects = {"/a/fire.fumo"};
    const int32_t with = file_menu_height();
    // Opening File with one recent project adds exactly one row of height compared with none.
    EXPECT_EQ(with - without, h.ctx()->style.size(tessel::Size_Id::Menu_Item_Height));
}

TEST_F(Menu_Fixture, SettingsItemsAskForTheirWindows) {
    // Index 1 of the Settings menu asks for Preferences, and index 0 asks for Project Settings.
    choose("Settings", SETTINGS_TITLE, 1);
    EXPECT_EQ(ui.pending_window_name, "Preferences");
    choose("Settings", SETTINGS_TITLE, 0);
    EXPECT_EQ(ui.pending_window_name, "Project Settings");
}

}  // namespace
}  // namespace fumorant2
