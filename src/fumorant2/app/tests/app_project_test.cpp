// The project argument among the process arguments, and the main window's view of the
// open project.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fumorant2/app/app_project.h"
#include "fumorant2/app/startup_project.h"

namespace fumorant2 {
namespace {

// The cases cover skipping index 0, taking the first match in order, and rejecting an option
// starting with '-', an empty argument, a name without ".fumo", and ".fumo" in the middle of
// "scene.fumo.bak".
TEST(ProjectArgument, FirstProjectFileAfterTheProgramPath) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {{"fumorant"}, std::nullopt},
        {{"a.fumo"}, std::nullopt},  // the program path is never a project
        {{"fumorant", "--nosplash", "scene.fumo"}, "scene.fumo"},
        {{"fumorant", "first.fumo", "second.fumo"}, "first.fumo"},
        {{"fumorant", "-x.fumo", "", "notes.txt", "dir/b.fumo"}, "dir/b.fumo"},
        {{"fumorant", "scene.fumo.bak"}, std::nullopt},
    };
    // Each failure is labelled with its case's last argument.
    for (const Case& c : cases) EXPECT_EQ(project_argument(c.args), c.expected) << c.args.back();
}

// ui.unsaved_changes starts true to show that each fill overwrites it. A commit_counter of 0
// against a saved_undo_counter of 0 reads as saved, 2 against 0 as unsaved, and 2 against 2 as
// saved again. A null project empties the path and clears the graph.
TEST(FillUiProject, PathAndUnsavedChangesFollowTheProject) {
    Project project;
    project.path = "/tmp/scene.fumo";
    Ui_Project ui;
    ui.unsaved_changes = true;
    fill_ui_project(&project, 0, &ui);
    EXPECT_EQ(ui.path, "/tmp/scene.fumo");
    EXPECT_FALSE(ui.unsaved_changes);

    project.undo.commit_counter = 2;
    fill_ui_project(&project, 0, &ui);
    EXPECT_TRUE(ui.unsaved_changes);
    project.saved_undo_counter = 2;
    fill_ui_project(&project, 0, &ui);
    EXPECT_FALSE(ui.unsaved_changes);

    fill_ui_project(nullptr, 0, &ui);
    EXPECT_TRUE(ui.path.empty());
    EXPECT_EQ(ui.graph, nullptr);
}

}  // namespace
}  // namespace fumorant2
