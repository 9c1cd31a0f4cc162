// Loading and saving the file: the messages, the live values a save takes, a save that
// fails, and where the file lives.

#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "fumorant2/project/config_path.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/tests/config_fixture.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/log_capture.h"

namespace fumorant2 {
namespace {

using testing::Config_Test;

// The user variable holds escape and newline characters, and the command begins with a quote. The
// round trip therefore checks that the file's text form keeps both unchanged.
TEST_F(Config_Test, LoadsWhatItSaved) {
    App_Settings settings;
    settings.general.frame_limit = 30;
    settings.user_variables = {{"v", "\x1b[31mred\x1b[0m\nsecond line"}};
    settings.general.post_export_command = "\"quoted\" at the start";
    display.window = Window_Placement{true, 40, 50, 800, 600};
    {
        testsupport::Log_Capture log;
        ASSERT_TRUE(save_config(host, settings));
        EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Saving to config file: " + host.path)) << log.all();
    }
    const std::string text = testsupport::read_file(host.path);
    // The file holds exactly what config_text makes from settings_to_save. So the live display's
    // window placement, not the held one, is what gets written.
    EXPECT_EQ(text, config_text(settings_to_save(host, settings)));
    // Each line is searched with a newline on both sides, so only a whole line matches.
    EXPECT_NE(text.find("\nversion = 1.2.9\n"), std::string::npos);
    EXPECT_NE(text.find("\ndialog_provider = posix\n"), std::string::npos);

    App_Settings loaded;
    Config_Load_Result result;
    {
        testsupport::Log_Capture log;
        result = load_config(host, loaded);
        EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Trying to load config file: " + host.path)) << log.all();
        EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Loaded config")) << log.all();
    }
    EXPECT_TRUE(result.file_read);
    EXPECT_FALSE(result.release_notes_due);
    EXPECT_EQ(loaded.general.frame_limit, 30);
    EXPECT_EQ(loaded.user_variables, settings.user_variables);
    EXPECT_EQ(loaded.general.post_export_command, settings.general.post_export_command);
    // The loaded window pairs the hash of the displays present at save time with the placement
    // that was live then.
    EXPECT_EQ(loaded.window, (Window_Settings{display_config_hash(facts), true, 40, 50, 800, 600}));
}

// With no file, the general settings keep their defaults and release notes are due. The recovery
// autosave time is the current time, checked between a time read before the call and one second
// after it to allow for the clock ticking over.
TEST_F(Config_Test, MissingFileGivesDefaults) {
    App_Settings settings;
    testsupport::Log_Capture log;
    const double before = double(time(nullptr));
    const Config_Load_Result result = load_config(host, settings);
    EXPECT_FALSE(result.file_read);
    EXPECT_TRUE(result.release_notes_due);
    EXPECT_GE(result.recovery_autosave_time, before);
    EXPECT_LE(result.recovery_autosave_time, double(time(nullptr)) + 1);
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Loaded config")) << log.all();
    EXPECT_EQ(settings.general, General_Settings());
}

// With no live placement, the held window settings, including their hash of 77, are written
// unchanged. Once the display reports a placement, that placement is written with the current
// displays' hash.
TEST_F(Config_Test, WithoutAWindowTheHeldPlacementIsWritten) {
    App_Settings settings;
    settings.window = {77, false, 1, 2, 3, 4};
    EXPECT_EQ(settings_to_save(host, settings).window, settings.window);

    display.window = Window_Placement{false, 5, 6, 7, 8};
    EXPECT_EQ(settings_to_save(host, settings).window, (Window_Settings{display_config_hash(facts), false, 5, 6, 7, 8}));
}

// No displays hash to 1. Adding a display or resizing one changes the hash, and going back to the
// same sizes gives the same hash again.
TEST_F(Config_Test, DisplayFingerprintFollowsTheDisplays) {
    display.sizes = {};
    EXPECT_EQ(display_config_hash(facts), 1u);
    display.sizes = {{1920, 1080}};
    const uint32_t one = display_config_hash(facts);
    display.sizes = {{1920, 1080}, {1280, 1024}};
    const uint32_t two = display_config_hash(facts);
    display.sizes = {{1920, 1200}};
    const uint32_t resized = display_config_hash(facts);
    EXPECT_NE(one, two);
    EXPECT_NE(one, resized);
    display.sizes = {{1920, 1080}};
    EXPECT_EQ(display_config_hash(facts), one);
}

// Capping file size at the old text's length makes writing the new content fail. The old text must
// survive, and the folder must hold exactly one entry afterwards.
TEST_F(Config_Test, FailedSaveKeepsTheOldFile) {
    const std::string old_text = "[General]\nframe_limit = 30\n";
    ASSERT_TRUE(testsupport::write_file(host.path, old_text));
    testsupport::Log_Capture log;
    {
        testsupport::File_Size_Limit limit(old_text.size());
        EXPECT_FALSE(save_config(host, App_Settings()));
    }
    EXPECT_TRUE(log.contains("Could not write the config file")) << log.all();
    EXPECT_EQ(testsupport::read_file(host.path), old_text);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    if (geteuid() != 0) {  // a read-only folder stops everyone else
        // Only the folder loses write permission while the file stays writable; the permission is
        // put back right after the failed save.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        EXPECT_FALSE(save_config(host, App_Settings()));
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        EXPECT_EQ(testsupport::read_file(host.path), old_text);
    }
}

// The two parent folders do not exist beforehand, so the save must create them.
TEST_F(Config_Test, SaveMakesTheUserConfigFolder) {
    host.path = dir.file("config/fumorant/config.ini");
    ASSERT_TRUE(save_config(host, App_Settings()));
    EXPECT_TRUE(std::filesystem::is_regular_file(host.path));
}

TEST(ConfigPath, Rules) {
    testsupport::Temp_Dir dir;
    const std::string writable = dir.path(), missing = dir.file("missing");
    const struct {
        const char* what;
        std::unordered_map<std::string, std::string> environment;
        std::string exe_folder;
        std::string path;
    } cases[] = {
        {"beside a writable executable", {{"HOME", "/home/u"}}, writable, "exe://config.ini"},
        {"the variable wins", {{"FUMORANT_CONFIG", "/tmp/c.ini"}, {"HOME", "/home/u"}}, writable, "/tmp/c.ini"},
        {"XDG_CONFIG_HOME", {{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/u"}}, missing, "/cfg/fumorant/config.ini"},
        {"~/.config", {{"HOME", "/home/u"}}, missing, "/home/u/.config/fumorant/config.ini"},
        {"a relative XDG_CONFIG_HOME is ignored", {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/u"}}, missing,
         "/home/u/.config/fumorant/config.ini"},
        {"no executable folder", {{"HOME", "/home/u"}}, "", "/home/u/.config/fumorant/config.ini"},
    };
    // A fresh context per case keeps environments and platform paths from carrying over.
    for (const auto& c : cases) {
        vfsys::Context ctx;
        ctx.environment = c.environment;
        ctx.platform_paths[size_t(vfsys::Platform_Path::EXE)] = c.exe_folder;
        EXPECT_EQ(config_path(&ctx), c.path) << c.what;
    }
}

}  // namespace
}  // namespace fumorant2
