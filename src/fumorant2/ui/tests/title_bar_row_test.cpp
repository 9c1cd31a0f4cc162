/*
 * Tests the title bar row: the logo chosen by UTC time, the window title's name and suffix, the
 * home button, which parts of the row count as caption, and the update button. Title_Fixture wires
 * a Main_Ui to its own project, settings and platform state, lays out one 38-pixel row each frame
 * and draws the dialog box after the row, so a dialog opened by a click is set up and its callback
 * can be called directly.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "fumorant2/ui/tests/left_click.h"
#include "fumorant2/ui/title_bar_row.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"

namespace fumorant2 {
namespace {


// Seconds since the epoch at the start of the given UTC hour; the hour is added to the date's
// midnight.
int64_t utc(int y, unsigned m, unsigned d, int hour) {
    using namespace std::chrono;
    const sys_days date{year{y} / month{m} / std::chrono::day{d}};
    return duration_cast<seconds>(date.time_since_epoch()).count() + hour * 3600;
}

// Each themed logo's window is bracketed by cases at its first and last hours and at the hours
// just outside it; a leap day stays plain, and a time before the epoch, with negative seconds,
// must still match its day.
TEST(LogoIcon, FollowsTheUtcDate) {
    const struct {
        int64_t when;
        std::string_view icon;
    } cases[] = {
        {utc(2026, 10, 31, 0), "logo_halloween"},  {utc(2026, 10, 31, 23), "logo_halloween"},
        {utc(2026, 10, 30, 23), "logo"},           {utc(2026, 11, 1, 0), "logo"},
        {utc(2026, 12, 24, 0), "logo_christmas"},  {utc(2026, 12, 25, 12), "logo_christmas"},
        {utc(2026, 12, 26, 23), "logo_christmas"}, {utc(2026, 12, 23, 23), "logo"},
        {utc(2026, 12, 27, 0), "logo"},            {utc(2028, 2, 29, 12), "logo"},
        {utc(1969, 12, 25, 1), "logo_christmas"},
    };
    for (const auto& c : cases) EXPECT_EQ(logo_icon(c.when), c.icon) << c.when;
}

TEST(WindowTitle, NameAndSuffix) {
    const struct {
        std::string path;
        bool unsaved, long_caption;
        std::string name, suffix;
    } cases[] = {
        {"", false, false, "", ""},
        {"", true, false, "Untitled", " (Edited)"},
        {"/work/fire.fumo", false, false, "fire.fumo", ""},
        {"/work/fire.fumo", true, false, "fire.fumo", " (Edited)"},
        {"/work/fire.fumo", false, true, "/work/fire.fumo", ""},
        {"fire.fumo", false, false, "fire.fumo", ""},
    };
    for (const auto& c : cases) {
        Ui_Project project;
        project.path = c.path;
        project.unsaved_changes = c.unsaved;
        const Window_Title t = window_title(project, c.long_caption);
        EXPECT_EQ(t.name, c.name) << c.path;
        EXPECT_EQ(t.suffix, c.suffix) << c.path;
    }
}

struct Title_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    App_Settings settings;
    Ui_Project project;
    tessel_sdl::Platform_State platform;
    Main_Ui ui;
    // Static because the run_updater hook is a captureless lambda that cannot reach the fixture.
    static inline int updater_runs = 0;

    void SetUp() override {
        ui.project = &project;
        ui.settings = &settings;
        ui.platform = &platform;
        updater_runs = 0;
    }
    void frame(const tessel_harness::Frame_Input& input) {
        h.begin_frame(input);
        tessel::layout_row(h.ctx(), {}, std::array{tessel::Unit::px(38)}, true);
        ui_title_bar_row(h.ctx(), &ui, h.window());
        dialog_box::dialog_box(h.ctx(), &ui.dialog);
        h.end_frame();
    }
    void click(std::array<int32_t, 2> at) {
        left_click([this](const tessel_harness::Frame_Input& input) { frame(input); }, at);
    }
};

TEST_F(Title_Fixture, HomeButtonAndReturnToProjectFlipTheHomeScreen) {
    // Aims at the middle of the home button: the padding, a 26-pixel item, the spacing, then 13
    // pixels more.
    const int32_t pad = h.ctx()->style.size(tessel::Size_Id::Padding_X);
    const int32_t home_x = pad + 26 + h.ctx()->style.size(tessel::Size_Id::Spacing_X) + 13;
    // 19 is the vertical middle of the 38-pixel row.
    click({home_x, 19});
    EXPECT_TRUE(ui.home_screen_open);
    // Past the home button's right edge, the spacing and 60 pixels into the next control.
    click({home_x + 13 + h.ctx()->style.size(tessel::Size_Id::Spacing_X) + 60, 19});
    EXPECT_FALSE(ui.home_screen_open) << "Return to Project";
}

TEST_F(Title_Fixture, EmptyPartsOfTheRowAreTheCaption) {
    frame({.mouse_pos = {600, 19}});
    EXPECT_TRUE(platform.title_bar_hovered);
    frame({.mouse_pos = {600, 50}});
    EXPECT_FALSE(platform.title_bar_hovered) << "below the row";
    frame({.mouse_pos = {780, 19}});
    frame({.mouse_pos = {780, 19}});
    EXPECT_FALSE(platform.title_bar_hovered) << "on the close button";
}

TEST_F(Title_Fixture, UpdateWithUnsavedChangesAsksFirstAndQuitsOnlyOnceTheUpdaterStarted) {
    ui.update_available = true;
    project.unsaved_changes = true;
    ui.hooks.run_updater = [](Main_Ui*) {
        ++updater_runs;
        return false;
    };
    // Right of the three 48 pixel caption buttons and the spacing.
    const int32_t x = tessel_harness::Harness::WIDTH - 3 * 48 - h.ctx()->style.size(tessel::Size_Id::Spacing_X) - 55;
    click({x, 19});
    EXPECT_EQ(ui.dialog.title, "Save Project");
    EXPECT_EQ(updater_runs, 0);
    // Choosing "Don't Save" runs the updater, and quitting waits on the updater's result.
    ui.dialog.callback(ui.dialog.user_data, 2);  // Don't Save
    EXPECT_EQ(updater_runs, 1);
    EXPECT_FALSE(platform.quit) << "the updater did not start";
    // Calling the same callback again with a successful updater is what quits.
    ui.hooks.run_updater = [](Main_Ui*) { return true; };
    ui.dialog.callback(ui.dialog.user_data, 2);
    EXPECT_TRUE(platform.quit);
}

}  // namespace
}  // namespace fumorant2
