// The settings window frame, through the Preferences window on the headless harness: the
// section list, the search box and what a section change or closing the window keeps.

#include "fumorant2/ui/settings_window.h"

#include "preferences_fixture.h"

namespace fumorant2 {
namespace {

using Settings_Frame = Preferences_Frames;

constexpr std::string_view sections[] = {"General", "Viewport Quality", "Shortcuts", "Camera", "User Variables"};

// Clicking each section name in turn must select the index of its position, and the search box
// must show only below index 3; for example "Camera" selects 3 and has no search box.
TEST_F(Settings_Frame, SearchBoxOnlyOnTheFirstThreePagesAndClearedByASectionChange) {
    for (size_t i = 0; i < std::size(sections); ++i) {
        click(centre_of(sections[i]));
        EXPECT_EQ(settings_selected_section(h.ctx(), PREFERENCES_WINDOW), int64_t(i));
        EXPECT_EQ(shown("Search"), i < 3) << sections[i];
    }
    // Searching "undo" on General filters its rows, so Vsync is hidden. Switching to Shortcuts
    // empties the stored search string, which is why General shows Vsync again afterwards.
    select(0);
    search("undo");
    EXPECT_TRUE(shown("Max Undo History"));
    EXPECT_FALSE(shown("Vsync"));
    select(2);
    EXPECT_EQ(ui.preferences.window.search, "");
    select(0);
    EXPECT_TRUE(shown("Vsync"));
}

TEST_F(Settings_Frame, AClosedWindowDrawsNothingAndKeepsItsSection) {
    select(3);
    ASSERT_TRUE(shown("Control Mapping"));
    // Clearing the window's open flag hides both the page and the section list. last_section still
    // holds 3, so reopening shows Camera again.
    window()->open = false;
    settle();
    EXPECT_FALSE(shown("Control Mapping"));
    EXPECT_FALSE(shown("General"));
    EXPECT_EQ(ui.preferences.window.last_section, 3);
    window()->open = true;
    settle();
    EXPECT_TRUE(shown("Control Mapping"));
}

// The row must match whatever the word order and letter case; "MAX-undo" is expected to match as
// well, while "undo min" fails because one of its words is not in the row name.
TEST_F(Settings_Frame, SearchWordsMatchInAnyOrderAndCase) {
    for (const auto& [query, matches] : {std::pair{"undo max", true}, std::pair{"MAX-undo", true},
                                         std::pair{"max undo", true}, std::pair{"undo min", false}}) {
        search(query);
        EXPECT_EQ(shown("Max Undo History"), matches) << query;
    }
}

}  // namespace
}  // namespace fumorant2
