// The user's command at the end of an export: a UI command after "$", else a shell
// command line started in the background.

#include <gtest/gtest.h>

#include <filesystem>

#include "fumorant2/export/post_export_command.h"
#include "tessel/context.h"
#include "tessel/shortcuts.h"
#include "testsupport/eventually.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(PostExportCommand, ADollarPerformsAUiCommandAndStartsNothing) {
    testsupport::Temp_Dir dir;
    tessel::Context ui;
    const std::string file = dir.path() + "/made";
    fumorant2::run_post_export_command(&ui, "$touch " + file);
    EXPECT_TRUE(tessel::shortcut_performed(&ui, "touch " + file));
    fumorant2::run_post_export_command(&ui, "$project-save");
    EXPECT_TRUE(tessel::shortcut_performed(&ui, "project-save"));
    fumorant2::run_post_export_command(&ui, "");
    EXPECT_TRUE(ui.io.shortcuts.performed.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PostExportCommand, OtherTextRunsAsAShellCommandLine) {
    testsupport::Temp_Dir dir;
    tessel::Context ui;
    // Quotes and a second command reach the shell as the user wrote them.
    fumorant2::run_post_export_command(&ui, "touch '" + dir.path() + "/done' && echo x > '" + dir.path() + "/second'");
    EXPECT_TRUE(testsupport::eventually([&] { return std::filesystem::exists(dir.path() + "/second"); }));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/done"));
    EXPECT_TRUE(ui.io.shortcuts.performed.empty());
}

}  // namespace
