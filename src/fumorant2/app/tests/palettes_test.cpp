/*
 * Tests the command palette over the program's default shortcuts. The fixture wires a Main_Ui to
 * its project, settings and platform, registers the default bindings in the harness context and
 * offers each binding's command to the palette. One test checks the listed items and their key
 * text; the other drives the palette window frame by frame on the headless harness, typing "quit"
 * and pressing Return, to see that the choice runs the same path as the key.
 */
#include "fumorant2/ui/palettes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/app/default_shortcuts.h"
#include "fumorant2/ui/main_commands.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"

namespace fumorant2 {
namespace {

struct Command_Palette : ::testing::Test {
    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project project;
    tessel_sdl::Platform_State platform;
    Main_Ui ui;

    void SetUp() override {
        ui.project = &project;
        ui.settings = &settings;
        ui.platform = &platform;
        register_default_shortcuts(&h.ctx()->io.shortcuts);
        // One push per binding, so a command bound twice, such as zoom-in, sits twice in
        // palette_commands; the palette is expected to list it once.
        for (const Default_Shortcut& binding : default_shortcuts) ui.palette_commands.push_back(binding.command);
    }
};

TEST_F(Command_Palette, ListsEachDefaultCommandOnceWithItsFirstBinding) {
    const std::vector<tessel::List_Item> items = command_palette_items(h.ctx(), ui.palette_commands);
    EXPECT_EQ(items.size(), 103u);
    int64_t zoom_in = 0;
    for (const tessel::List_Item& item : items) {
        // An item's value indexes palette_commands.
        const std::string_view command = ui.palette_commands[size_t(item.value)];
        EXPECT_NE(command, "open-command-palette");
        if (command != "zoom-in") continue;
        ++zoom_in;
        EXPECT_EQ(item.label, tessel::get_command_label(h.ctx(), "zoom-in"));
        // The detail shows the first registered stroke, ctrl+=, not zoom-in's keypad binding.
        EXPECT_EQ(item.detail, tessel::key_stroke_to_string(*tessel::parse_key_stroke("ctrl+=")));
    }
    EXPECT_EQ(zoom_in, 1);
}

// "quit" chosen in the palette is the key's "quit": with unsaved changes it asks first.
TEST_F(Command_Palette, QuitChosenThereAsksAboutUnsavedChanges) {
    project.unsaved_changes = true;
    // Each frame promotes the pending hover window by hand, fixes the window bounds to the harness
    // size, types the given text, then runs the palettes, the main commands and the dialog box in
    // that order.
    const auto frame = [&](const tessel_harness::Frame_Input& input, std::u32string typed) {
        h.begin_frame(input);
        if (h.ctx()->pending_hover_window != nullptr) h.ctx()->hover_window = h.ctx()->pending_hover_window;
        h.ctx()->pending_hover_window = nullptr;
        h.ctx()->window_bounds = {0, 0, tessel_harness::Harness::WIDTH, tessel_harness::Harness::HEIGHT};
        h.ctx()->io.text.assign(typed.begin(), typed.end());
        ui_palettes(h.ctx(), &ui);
        ui_main_commands(h.ctx(), &ui);
        dialog_box::dialog_box(h.ctx(), &ui.dialog);
        h.ctx()->io.text.clear();
        h.end_frame();
    };
    for (int i = 0; i < 3; ++i) frame({}, {});  // a window counts as opened two frames after its last
    tessel::Window* window = tessel::get_window_by_id(
        h.ctx(), tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Command Palette"), 0);
    window->open = true;  // as the window-open request does it
    window->z_index = ++h.ctx()->top_z_index;
    for (int i = 0; i < 10; ++i) frame({}, {});  // past the first 0.1 s, which focus the search box
    frame({}, U"quit");
    frame({}, {});
    // Return picks the top item, which the search "quit" leaves as the quit command.
    frame({.keys_pressed = {tessel::Key::Return}}, {});
    frame({}, {});
    EXPECT_FALSE(window->open);
    // With unsaved changes the quit opens the save dialog instead of setting platform quit.
    EXPECT_FALSE(platform.quit);
    EXPECT_EQ(ui.dialog.title, "Save Project");
}

}  // namespace
}  // namespace fumorant2
