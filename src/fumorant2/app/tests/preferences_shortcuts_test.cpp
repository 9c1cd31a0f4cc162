// The Preferences Shortcuts page over the program's default bindings, on the headless
// harness: its rows, binding a pressed stroke, the per-command reset and delete, and the
// reset of every binding through its prompt.

#include "fumorant2/ui/prefs_shortcuts.h"

#include <algorithm>

#include "fumorant2/app/default_shortcuts.h"
#include "fumorant2/ui/tests/preferences_fixture.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

// Pages through Preferences_Frames with the default bindings registered; current is static because
// the reset hook is a captureless lambda.
struct Shortcuts_Page : Preferences_Frames {
    static inline tessel::Context* current = nullptr;

    void SetUp() override {
        register_default_shortcuts(&h.ctx()->io.shortcuts);
        ui.default_shortcuts = default_shortcuts;
        current = h.ctx();
        // Reset clears every binding, then registers the defaults again, which gives the count
        // ResetToDefaultsAsksFirst expects.
        ui.hooks.reset_shortcuts = [](Main_Ui*) {
            current->io.shortcuts.registered.clear();
            register_default_shortcuts(&current->io.shortcuts);
        };
        // The bindings are registered and the hook is set before the base SetUp runs; select(2)
        // then picks the page under test.
        Preferences_Frames::SetUp();
        select(2);
    }
    // The display text of every stroke bound to the command, in registration order.
    std::vector<std::string> strokes_of(std::string_view command) {
        std::vector<std::string> out;
        for (const tessel::Shortcut_Item& item : h.ctx()->io.shortcuts.registered)
            if (item.command == command) out.push_back(tessel::key_stroke_to_string(item.key_stroke));
        return out;
    }
    // The command of the first binding with this stroke, or an empty string if none has it.
    std::string command_of(std::string_view stroke) {
        const tessel::Key_Stroke k = *tessel::parse_key_stroke(stroke);
        for (const tessel::Shortcut_Item& item : h.ctx()->io.shortcuts.registered)
            if (item.key_stroke == k) return item.command;
        return {};
    }
    // Presses the row's "add" button, then the key with the modifiers.
    void bind(std::string_view command_search, tessel::Key key, std::vector<tessel::Modifier_Key> modifiers = {}) {
        search(command_search);
        click(icon_of("add_button"));
        // The mouse stays where the click left it while the key and modifiers are pressed into the
        // capture.
        frame({.mouse_pos = mouse, .keys_pressed = {key}, .modifiers = modifiers});
        settle();
    }
};

TEST_F(Shortcuts_Page, RowsListEachDefaultCommandOnceWithItsStrokes) {
    const std::vector<Shortcut_Row> rows = shortcut_rows(h.ctx(), default_shortcuts, "");
    // One row per distinct default command, each with all of its strokes.
    EXPECT_EQ(rows.size(), 104u);
    const auto zoom_in = std::ranges::find(rows, std::string_view("zoom-in"), &Shortcut_Row::command);
    ASSERT_NE(zoom_in, rows.end());
    // The two strokes, in registration order, are joined by five spaces.
    EXPECT_EQ(zoom_in->strokes, "Ctrl+=     Ctrl+Keypad_add");
    std::vector<std::string_view> graph_center;
    for (const Shortcut_Row& row : shortcut_rows(h.ctx(), default_shortcuts, "graph center"))
        graph_center.push_back(row.command);
    // The search "graph center" matches both of these commands, in this order.
    EXPECT_EQ(graph_center, (std::vector<std::string_view>{"center-graph", "center-graph-on-selection"}));
    search("zoom-in");
    EXPECT_TRUE(shown("Zoom In"));
    EXPECT_TRUE(shown("Ctrl+=     Ctrl+Keypad_add"));
}

TEST_F(Shortcuts_Page, APressedStrokeIsBoundAndMovesFromItsOldCommand) {
    bind("toggle viewport stats", tessel::Key::F7);
    EXPECT_EQ(command_of("f7"), "toggle-viewport-stats");
    EXPECT_FALSE(shown_containing("Press shortcut to"));
    // Ctrl+Q was quit's default; binding it here moves it, and quit is left with no stroke.
    bind("toggle viewport stats", tessel::Key::Q, {tessel::Modifier_Key::Ctrl});
    EXPECT_EQ(command_of("ctrl+q"), "toggle-viewport-stats");
    EXPECT_TRUE(strokes_of("quit").empty());
}

TEST_F(Shortcuts_Page, EscapeClosesTheCaptureAndBindsNothing) {
    const auto before = h.ctx()->io.shortcuts.registered.size();
    search("toggle viewport stats");
    click(icon_of("add_button"));
    settle();  // an auto-sized window takes its size in the frames after it opens
    EXPECT_TRUE(shown_containing("Press shortcut to"));
    // Escape closes the capture instead of being bound, so the count is unchanged and no command
    // has it.
    frame({.mouse_pos = mouse, .keys_pressed = {tessel::Key::Escape}});
    settle();
    EXPECT_FALSE(shown_containing("Press shortcut to"));
    EXPECT_EQ(h.ctx()->io.shortcuts.registered.size(), before);
    EXPECT_EQ(command_of("escape"), "");
}

// Delete removes both zoom-in strokes, then ctrl+= goes to quit; reset gives both back to zoom-in,
// taking ctrl+= from quit, while quit keeps ctrl+q.
TEST_F(Shortcuts_Page, ResettingOneCommandRestoresBothDefaults) {
    search("zoom-in");
    click(icon_of("delete"));
    EXPECT_TRUE(strokes_of("zoom-in").empty());
    tessel::add_shortcut(h.ctx(), "ctrl+=", "quit");
    click(icon_of("reset"));
    EXPECT_EQ(strokes_of("zoom-in"), (std::vector<std::string>{"Ctrl+=", "Ctrl+Keypad_add"}));
    EXPECT_EQ(command_of("ctrl+q"), "quit");
}

TEST_F(Shortcuts_Page, ResetToDefaultsAsksFirst) {
    tessel::add_shortcut(h.ctx(), "f7", "toggle-viewport-stats");
    const auto changed = h.ctx()->io.shortcuts.registered.size();
    // Answer 1 is the second button, Cancel, which keeps the added binding; answer 0, Confirm,
    // then resets.
    for (int64_t answer : {1, 0}) {
        click("Reset To Defaults");
        ASSERT_EQ(ui.dialog.title, "Reset To Default");
        EXPECT_EQ(ui.dialog.buttons, (std::vector<std::string>{"Confirm", "Cancel"}));
        ui.dialog.callback(ui.dialog.user_data, answer);
        if (answer == 1) {
            EXPECT_EQ(h.ctx()->io.shortcuts.registered.size(), changed);
        }
    }
    EXPECT_EQ(command_of("f7"), "");
    // The reset drops the added f7 and leaves the 112 default bindings.
    EXPECT_EQ(h.ctx()->io.shortcuts.registered.size(), 112u);
}

// A plain Shortcuts with no fixture: the display text of each binding, in the order the bindings
// were added.
TEST(Registered_Shortcut_Bindings, KeepTheDisplayTextInRegistrationOrder) {
    tessel::Shortcuts shortcuts;
    tessel::add_shortcut(&shortcuts, "f7", "toggle-viewport-stats");
    tessel::add_shortcut(&shortcuts, "ctrl+shift+s", "project-save-as");
    EXPECT_EQ(registered_shortcut_bindings(shortcuts),
              (std::vector<Shortcut_Binding>{{"F7", "toggle-viewport-stats"}, {"Ctrl+Shift+S", "project-save-as"}}));
}

}  // namespace
}  // namespace fumorant2
