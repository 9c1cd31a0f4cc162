// Opening and saving projects through the program's commands, with scripted file dialogs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fumorant2/app/frame_update.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/recent_projects.h"
#include "fumorant2/serialize/checksum.h"
#include "tessel/shortcuts.h"
#include "testsupport/log_capture.h"
#include "vfsys/path.h"

namespace fumorant2::testing {
namespace {

using Buttons = std::vector<std::string>;

// Adds nothing to App_Test; the fixture's app, project, dialogs and temporary folder are shared by
// every test below.
class Project_Commands : public App_Test {};

TEST_F(Project_Commands, AnOpenedProjectBecomesCurrentUnderItsAbsolutePath) {
    // A scheme path: the project keeps the system path of the file.
    const std::string scheme_path = "exe://project_commands_test.fumo";
    // The absolute system path the project is expected to keep, resolved before the file is
    // written.
    const std::string path = *vfsys::path_absname(&app.services.vfsys, scheme_path);
    ASSERT_TRUE(dump_project(current_project, &app.services.vfsys, scheme_path));
    app.main.simulation_suspended = true;
    clock.seconds = 1234;
    const bool opened = open_project_internal(app, scheme_path);
    // Removed before the assert, so a failed open does not leave the file in the program's folder.
    vfsys::remove(&app.services.vfsys, scheme_path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(current_project->path, path);
    EXPECT_TRUE(path.starts_with("/")) << path;
    EXPECT_EQ(app.settings.recent_projects, Buttons{path});
    // The last project directory keeps the scheme form's directory, unlike the project path, which
    // becomes absolute.
    EXPECT_EQ(app.settings.last_directories[size_t(Last_Directory_Type::Project)],
              vfsys::path_dirname(&app.services.vfsys, scheme_path));
    EXPECT_FALSE(app.main.simulation_suspended);
    // The autosave clock restarts from the opening time taken from the test clock.
    EXPECT_EQ(app.main.last_autosave_time, 1234);
    // Opening also triggers the graph-centring and hard-reset shortcuts.
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "center-graph"));
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "hard-reset"));

    // Opening a project again moves its one entry to the end.
    const std::string other = saved_project("other.fumo");
    ASSERT_TRUE(open_project_internal(app, other));
    ASSERT_TRUE(open_project_internal(app, other));
    // Opening other twice leaves one entry for it, after the first project.
    EXPECT_EQ(app.settings.recent_projects, (Buttons{path, other}));
}

TEST_F(Project_Commands, RecentProjectsHoldAHundredDistinctFilesAndNeverTheRecoveryFile) {
    std::vector<std::string>& recent = app.settings.recent_projects;
    // Adds the 101 files 0 to 100: the list keeps 100, so "0", the oldest, is dropped.
    for (int i = 0; i <= 100; ++i) update_recent_projects(&app.services.vfsys, recent, dir.file(std::to_string(i)));
    ASSERT_EQ(recent.size(), 100u);
    EXPECT_EQ(recent.front(), dir.file("1"));
    EXPECT_EQ(recent.back(), dir.file("100"));

    // An existing entry is moved to the end rather than added again, so the size stays 100.
    update_recent_projects(&app.services.vfsys, recent, dir.file("50"));
    EXPECT_EQ(recent.size(), 100u);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), dir.file("50")), 1);
    EXPECT_EQ(recent.back(), dir.file("50"));

    // Neither the scheme form nor the absolute form of the recovery path is added.
    update_recent_projects(&app.services.vfsys, recent, recovery_path);
    update_recent_projects(&app.services.vfsys, recent, *vfsys::path_absname(&app.services.vfsys, recovery_path));
    EXPECT_EQ(recent.back(), dir.file("50"));

    // Recovering a project does not list the recovery file either.
    recent.clear();
    ASSERT_TRUE(dump_project(current_project, &app.services.vfsys, recovery_path));
    ASSERT_TRUE(open_project_internal(app, recovery_path));
    EXPECT_TRUE(recent.empty());
}

TEST_F(Project_Commands, ALoadFailureKeepsTheProjectAndShowsWhy) {
    Project* before = current_project;
    // Braces and links in a file name are no markup: the dialog shows the name as it is.
    const std::string missing = dir.file("a}b [x](shortcut://quit) $link=shortcut://quit{y}.fumo");
    testsupport::Log_Capture log;
    // The failed open leaves the current project and the recent list as they were.
    EXPECT_FALSE(open_project_internal(app, missing));
    EXPECT_EQ(current_project, before);
    EXPECT_TRUE(app.settings.recent_projects.empty());
    EXPECT_TRUE(log.contains("Failed to load project " + missing + " -- "));
    EXPECT_EQ(dialog().title, "Project Load Error");
    EXPECT_EQ(dialog().heading, "Unable to load the project");
    // Matched with find, because the error text after "Error: " comes from the loader.
    EXPECT_NE(dialog().message.find("The project \"" + missing + "\" was unable to load.\n\nError: "),
              std::string::npos);
    // The message is shown as plain outside text, so the braces and links in the name are not read
    // as markup.
    EXPECT_EQ(dialog().message_origin, tessel::Text_Origin::Outside);
    EXPECT_EQ(dialog().buttons, Buttons{"Okay"});
}

TEST_F(Project_Commands, AnOldFormatProjectOffersBrowseOrLaunch) {
    const std::string path = saved_project("old.fumo");
    {
        // The container's version, byte 12, is below the ones this program reads, and the
        // head's check holds it.
        std::string bytes = testsupport::read_file(path);
        bytes[12] = 0;
        bytes[13] = 5;
        // The head check covers the first 128 bytes, which include the changed bytes 12 and 13, so
        // it is computed after they change. The result is then stored at offset 8, making the
        // version the only thing wrong with the file.
        const uint32_t check =
            serialize::head_check(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).first<128>());
        std::memcpy(bytes.data() + 8, &check, sizeof check);
        ASSERT_TRUE(testsupport::write_file(path, bytes));
    }
    const std::string old_program = saved_project("old_program");
    struct Case {
        std::string old_fumorant_path;
        std::string second_button;
    };
    // An empty path and a path that does not exist here both offer Browse. An existing file, here
    // just a saved project, offers Launch.
    const Case cases[] = {
        {"", "Browse"},
        {"C:\\FumorantBeta\\FumorantBeta.exe", "Browse"},
        {old_program, "Launch"},
    };
    for (const Case& c : cases) {
        app.settings.general.old_fumorant_path = c.old_fumorant_path;
        EXPECT_FALSE(open_project_internal(app, path));
        EXPECT_EQ(dialog().title, "Project Load Error");
        EXPECT_EQ(dialog().buttons, (Buttons{"Dismiss", c.second_button})) << c.old_fumorant_path;
        // The path is kept so a later button can act on this project.
        EXPECT_EQ(app.main.old_version_project_path, path);
    }
}

TEST_F(Project_Commands, OpenAsksAboutUnsavedChangesFirst) {
    const std::string path = saved_project("next.fumo");
    Project* before = current_project;
    modify_project();
    open_project(app, path);
    EXPECT_EQ(current_project, before);
    EXPECT_EQ(dialog().title, "Save Project");
    // Answer indices follow this button order: 0 Save, 1 Cancel, 2 Don't Save.
    EXPECT_EQ(dialog().buttons, (Buttons{"Save", "Cancel", "Don't Save"}));

    answer_dialog(1);  // Cancel
    EXPECT_EQ(current_project, before);

    // Save on a project that was never saved asks for a file, and opens only once saved.
    open_project(app, path);
    // No answer is scripted, so the save dialog gives no file, nothing is saved and nothing is
    // opened.
    answer_dialog(0);
    EXPECT_EQ(dialogs.title, "Save Project File");
    EXPECT_EQ(current_project, before);

    open_project(app, path);
    // With a file scripted, Save writes the edited project there first and then opens path.
    dialogs.answer = dir.file("first.fumo");
    answer_dialog(0);
    EXPECT_EQ(current_project->path, path);
    EXPECT_TRUE(std::ifstream(dir.file("first.fumo")).good());
}

TEST_F(Project_Commands, DontSaveOpensWithoutWriting) {
    const std::string path = saved_project("next.fumo");
    modify_project();
    open_project(app, "");
    // With unsaved changes, the file dialog waits until the save prompt is answered.
    EXPECT_EQ(dialogs.opened, 0);
    dialogs.answer = path;
    answer_dialog(2);
    EXPECT_EQ(dialogs.title, "Open Fumorant Project");
    // With no remembered project directory, the open dialog starts in the program's own folder.
    EXPECT_EQ(dialogs.dir, *vfsys::path_absname(&app.services.vfsys, "exe://"));
    EXPECT_EQ(current_project->path, path);
    EXPECT_EQ(app.settings.recent_projects, Buttons{path});
}

TEST_F(Project_Commands, OpenWithoutChangesAsksForAFileAtOnceAndACancelChangesNothing) {
    Project* before = current_project;
    open_project(app, "");
    // No changes: the file dialog opens at once with no prompt. Its empty answer is a cancel.
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_TRUE(dialog().title.empty());
    EXPECT_EQ(current_project, before);
}

TEST_F(Project_Commands, SavingUpdatesTheProjectOnlyWhenAsked) {
    const std::string path = dir.file("saved.fumo");
    modify_project();
    // Writes the file but leaves the project unsaved, with no path and no recent entry.
    ASSERT_TRUE(save_project_internal(app, path, false));
    EXPECT_TRUE(has_unsaved_changes(current_project));
    EXPECT_TRUE(current_project->path.empty());
    EXPECT_TRUE(app.settings.recent_projects.empty());

    // Only with the update flag does the project take the path, the saved state, a recent entry
    // and the directory.
    ASSERT_TRUE(save_project_internal(app, path, true));
    EXPECT_FALSE(has_unsaved_changes(current_project));
    EXPECT_EQ(current_project->path, path);
    EXPECT_EQ(app.settings.recent_projects, Buttons{path});
    EXPECT_EQ(app.settings.last_directories[size_t(Last_Directory_Type::Project)], dir.path());
}

// An edit saved before the frame loop took it into the undo history (a key stroke right
// after it) is saved: the loop's later commit must not mark the project edited again, or
// quitting would ask to save what is already in the file.
TEST_F(Project_Commands, AnEditSavedBeforeItsUndoCommitStaysSaved) {
    const std::string path = dir.file("saved.fumo");
    graph::add_node_without_selecting(current_project->graph,
                                      graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Emitter>));
    ASSERT_TRUE(save_project_internal(app, path, true));
    EXPECT_FALSE(has_unsaved_changes(current_project));
    tessel::Context* ctx = h.ctx();
    // Input arrives one time unit after the last undo commit and the clock is one later still.
    // This gives the frame's undo handling an edit to commit after the save.
    ctx->io.last_input_time = current_project->undo.last_commit_time + 1;
    ctx->current_time = ctx->io.last_input_time + 1;
    handle_project_undo_redo(app);
    EXPECT_FALSE(has_unsaved_changes(current_project));
}

TEST_F(Project_Commands, AFailedSaveChangesNothingAndSaysWhere) {
    const std::string path = dir.file("no/such/folder/x.fumo");
    modify_project();
    // Without the update flag, a failed write shows no dialog.
    EXPECT_FALSE(save_project_internal(app, path, false));
    EXPECT_TRUE(dialog().title.empty());
    EXPECT_FALSE(save_project_internal(app, path, true));
    EXPECT_TRUE(has_unsaved_changes(current_project));
    EXPECT_TRUE(current_project->path.empty());
    EXPECT_TRUE(app.settings.recent_projects.empty());
    EXPECT_EQ(dialog().title, "Could not save project");
    EXPECT_EQ(dialog().message, "The project was unable to save to '" + path + "'");
}

TEST_F(Project_Commands, AFileReadOnlyOnDiskIsLeftAsItWasAndSaidSo) {
    const std::string path = saved_project("locked.fumo");
    const std::string before = testsupport::read_file(path);
    // Read-only for owner, group and others, so the save cannot write the file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(open_project_internal(app, path));
    modify_project();
    // The save is refused and offers only a copy; the file keeps its bytes and the edit stays
    // unsaved.
    EXPECT_FALSE(save_for_prompt(app));
    EXPECT_EQ(testsupport::read_file(path), before);
    EXPECT_TRUE(has_unsaved_changes(current_project));
    EXPECT_EQ(dialog().heading, "This project was set to read-only to prevent accidental overwrite");
    EXPECT_EQ(dialog().buttons, (Buttons{"Save Copy", "Dismiss"}));
}

TEST_F(Project_Commands, AReadOnlyCopyLeavesTheOpenProjectAsItWas) {
    const std::string path = saved_project("open.fumo");
    ASSERT_TRUE(open_project_internal(app, path));
    modify_project();
    const std::string copy = dir.file("copy.fumo");
    dialogs.answer = copy;
    // Writes a read-only copy through the file dialog. The dialog starts in the open project's
    // folder, with a trailing slash, and its file name.
    ASSERT_TRUE(save_project_as(app, true, false));
    EXPECT_EQ(dialogs.dir, dir.path() + "/");
    EXPECT_EQ(dialogs.file, "open.fumo");
    // The open project keeps its own flag, path, unsaved edit and single recent entry; only the
    // copy is read-only.
    EXPECT_FALSE(current_project->settings.read_only);
    EXPECT_EQ(current_project->path, path);
    EXPECT_TRUE(has_unsaved_changes(current_project));
    EXPECT_EQ(app.settings.recent_projects, Buttons{path});
    const Project_Load load = load_project_from_file(project_services(app), copy, nullptr);
    ASSERT_NE(load.project, nullptr);
    EXPECT_TRUE(load.project->settings.read_only);
    // The loaded copy is owned by the test and freed here.
    delete_project(load.project);

    // A cancelled dialog writes nothing and puts the flag back too.
    EXPECT_FALSE(save_project_as(app, true, true));
    EXPECT_FALSE(current_project->settings.read_only);
}

TEST_F(Project_Commands, IncrementalSaveTakesTheNextFreeNumber) {
    // At first the project has no path and no answer is scripted, so it asks and gets no file.
    EXPECT_FALSE(save_project_incremental(app));  // no path: asks, and was cancelled
    EXPECT_EQ(dialogs.title, "Save Project File");

    ASSERT_TRUE(open_project_internal(app, saved_project("scene.fumo")));
    // With scene_2.fumo already on disk, the incremental save skips that name and writes
    // scene_3.fumo.
    saved_project("scene_2.fumo");
    ASSERT_TRUE(save_project_incremental(app));
    EXPECT_EQ(current_project->path, dir.file("scene_3.fumo"));
    EXPECT_TRUE(std::ifstream(dir.file("scene_3.fumo")).good());
}

}  // namespace
}  // namespace fumorant2::testing
