// The "$(name)" variables of output paths and the dated, versioned and numbered names
// they give.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "fumorant2/app/path_variables.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "testsupport/log_capture.h"
#include "variation_exporter/variation_exporter.h"

namespace fumorant2::testing {
namespace {

// The variation index is the exporter's, one for the program.
class Path_Variables : public App_Test {
protected:
    // The exporter's config is program-wide, so the index goes back to 0 for the tests after this
    // one.
    ~Path_Variables() override { variation_exporter::config.variation_index = 0; }
};

// 2026-12-08 23:59:00 UTC.
constexpr int64_t late_on_dec_8 = (int64_t(20795) * 86400 + 23 * 3600 + 59 * 60) * 1'000'000'000;

TEST_F(Path_Variables, BuiltInsWinOverTheUsersAndFollowTheProject) {
    // "shot" is given twice and the expected value is sh020, the later entry; the user's "date"
    // and "project" lose to the built-ins.
    app.settings.user_variables = {{"date", "not a date"}, {"shot", "sh010"}, {"shot", "sh020"}, {"project", "p"}};
    // Index 2 shows as "3", and each '#' pads to that many digits, so "###" gives "003".
    variation_exporter::config.variation_index = 2;
    clock.utc_ns = late_on_dec_8;
    struct Case {
        std::string_view key, value;
    };
    const Case unsaved[] = {
        {"$(project)", "Untitled"}, {"$(projectdir)", "."},       {"$(date)", "2026-12-08"},
        {"$(appversion)", "1_2_9"}, {"$(variation)", "3"},        {"$(variation#)", "3"},
        {"$(variation##)", "03"},   {"$(variation###)", "003"},   {"$(variation####)", "0003"},
        {"$(shot)", "sh020"},
    };
    const tessel::Variables variables = get_global_and_user_variables(app);
    for (const Case& c : unsaved) {
        ASSERT_TRUE(variables.contains(std::string(c.key))) << c.key;
        EXPECT_EQ(variables.at(std::string(c.key)), c.value) << c.key;
    }

    // Once saved, the project's name comes from its file: "shot.v2.fumo" is expected to give
    // "shot", in the file's folder.
    current_project->path = dir.file("shot.v2.fumo");
    EXPECT_EQ(tessel::replace_variables("$(projectdir)/$(project)", get_global_and_user_variables(app)),
              dir.path() + "/shot");
}

TEST(Date_Text, TheUtcCalendarDate) {
    struct Case {
        int64_t utc_ns;
        std::string_view separator, text;
    };
    // Adding 60 s crosses midnight to the 9th; an empty separator joins the parts; day 19782 is
    // the leap day 2024-02-29; one nanosecond before the epoch is still 1969-12-31.
    const Case cases[] = {
        {0, "-", "1970-01-01"},
        {late_on_dec_8, "-", "2026-12-08"},
        {late_on_dec_8 + 60'000'000'000, "", "20261209"},
        {int64_t(19782) * 86400 * 1'000'000'000, "/", "2024/02/29"},
        {-1, "-", "1969-12-31"},
    };
    for (const Case& c : cases) EXPECT_EQ(date_text(c.utc_ns, c.separator), c.text) << c.utc_ns;
}

TEST_F(Path_Variables, TheDateIsUtcWhereverTheUserIs) {
    // 23:59 on the 8th at five hours west of Greenwich is the 9th in UTC.
    const char* saved = std::getenv("TZ");
    const std::string old_tz = saved != nullptr ? saved : "";
    // EST5 is five hours west of UTC, so the clock's 04:59 UTC on the 9th is 23:59 on the 8th in
    // local time.
    setenv("TZ", "EST5", 1);
    tzset();
    clock.utc_ns = late_on_dec_8 + int64_t(5) * 3600 * 1'000'000'000;
    const std::string text = current_date_text(app, "-");
    // The old TZ is restored, or unset if there was none, before the assertion, so a failure
    // leaves later tests on the usual zone.
    if (saved != nullptr)
        setenv("TZ", old_tz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(text, "2026-12-09");
}

TEST_F(Path_Variables, AVariationSaveCreatesItsFolders) {
    app.settings.user_variables = {{"out", dir.path()}};
    variation_exporter::config.variation_index = 1;
    // Index 1 gives "02"; the folders deep and er do not exist yet and must be made by the save.
    ASSERT_TRUE(variation_project_save(app, "$(out)/deep/er/$(project)_$(variation##).fumo"));
    EXPECT_TRUE(std::ifstream(dir.file("deep/er/Untitled_02.fumo")).good());
}

TEST_F(Path_Variables, ACopyThatCannotBeSavedIsLoggedWithItsPath) {
    app.settings.user_variables = {{"out", dir.path()}};
    // A plain file named "taken" stands where the save needs a folder, so making it fails.
    std::ofstream(dir.file("taken")) << "a file where the folder would go";
    testsupport::Log_Capture log;
    EXPECT_FALSE(variation_project_save(app, "$(out)/taken/$(variation##).fumo"));
    // The logged path is the expanded one: index 0 gives "01".
    const std::string line = "Could not save the project copy " + dir.file("taken/01.fumo");
    EXPECT_TRUE(log.has(runtime::Log_Level::Error, line)) << log.all();
}

}  // namespace
}  // namespace fumorant2::testing
