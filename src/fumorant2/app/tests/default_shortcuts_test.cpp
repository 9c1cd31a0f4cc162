/*
 * Checks that start-up builds the shortcut registry from the configured [Shortcuts] bindings
 * followed by the default table. With nothing configured, the registry equals the table, entry for
 * entry and in order. A configured key stroke pushes out the default entry on the same stroke but
 * leaves the default entries on other strokes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/app/default_shortcuts.h"
#include "fumorant2/project/config_lists.h"
#include "fumorant2/project/config_sections.h"
#include "fumorant2/project/ini.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {
namespace {

// The registry a start-up with this configuration text ends with.
tessel::Shortcuts start_up(std::string_view config_text) {
    // The same order as start-up: configured bindings are registered first, then the defaults.
    std::vector<Shortcut_Binding> bindings;
    read_shortcuts(ini::load_text(config_text).section(config_section::shortcuts), bindings);
    tessel::Shortcuts shortcuts;
    register_configured_shortcuts(&shortcuts, bindings);
    register_default_shortcuts(&shortcuts);
    return shortcuts;
}

// Every command bound to a chord, in registration order. The chord goes through the same parser,
// so parsed strokes are compared and not spellings.
std::vector<std::string> commands_of(const tessel::Shortcuts& shortcuts, std::string_view chord) {
    const auto stroke = tessel::parse_key_stroke(chord);
    std::vector<std::string> out;
    for (const tessel::Shortcut_Item& item : shortcuts.registered)
        if (item.key_stroke == stroke) out.push_back(item.command);
    return out;
}

TEST(Default_Shortcuts, AnEmptyConfigurationGivesTheTableInOrder) {
    const tessel::Shortcuts shortcuts = start_up("");
    ASSERT_EQ(shortcuts.registered.size(), default_shortcuts.size());
    for (size_t i = 0; i < default_shortcuts.size(); ++i) {
        EXPECT_EQ(shortcuts.registered[i].key_stroke, tessel::parse_key_stroke(default_shortcuts[i].chord))
            << default_shortcuts[i].chord;
        EXPECT_EQ(shortcuts.registered[i].command, default_shortcuts[i].command);
    }
    // Spot checks: entry 36 prints as a backquote, and keypad_add means something different with
    // ctrl than without it.
    EXPECT_EQ(tessel::key_stroke_to_string(shortcuts.registered[36].key_stroke), "`");
    EXPECT_EQ(commands_of(shortcuts, "ctrl+insert"), std::vector<std::string>{"copy"});
    EXPECT_EQ(commands_of(shortcuts, "keypad_add"), std::vector<std::string>{"camera-zoom-in"});
    EXPECT_EQ(commands_of(shortcuts, "ctrl+keypad_add"), std::vector<std::string>{"zoom-in"});
}

TEST(Default_Shortcuts, ConfiguredKeyStrokesKeepTheirCommands) {
    const tessel::Shortcuts shortcuts = start_up("[Shortcuts]\nctrl+s = project-save-as\nf1 = quit\n");
    // Two bindings are added and one default is left out: no project-save entry remains, while the
    // default ctrl+q quit stays next to the configured f1.
    EXPECT_EQ(shortcuts.registered.size(), default_shortcuts.size() + 1);
    EXPECT_EQ(commands_of(shortcuts, "ctrl+s"), std::vector<std::string>{"project-save-as"});
    EXPECT_EQ(commands_of(shortcuts, "ctrl+q"), std::vector<std::string>{"quit"});
    EXPECT_EQ(commands_of(shortcuts, "f1"), std::vector<std::string>{"quit"});
    EXPECT_TRUE(std::ranges::none_of(shortcuts.registered, [](const auto& item) { return item.command == "project-save"; }));
}

}  // namespace
}  // namespace fumorant2
