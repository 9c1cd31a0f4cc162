// The command line at start-up: which project opens, when the recovery prompt wins, and
// the read-only conversion.

#include <gtest/gtest.h>

#include "fumorant2/app/prompts.h"
#include "fumorant2/app/startup_project.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/project/project_load.h"
#include "testsupport/log_capture.h"

namespace fumorant2::testing {
namespace {

// Adds a helper that saves the current project to recovery_path, whose presence is what makes
// start-up show the recovery prompt.
class Startup_Project : public App_Test {
protected:
    void write_recovery_file() { ASSERT_TRUE(dump_project(current_project, &app.services.vfsys, recovery_path)); }
};

TEST_F(Startup_Project, TheRecoveryPromptOrTheNamedProjectOrTheAutoloadProject) {
    const std::string scene = saved_project("scene.fumo");
    const std::string other = saved_project("other.fumo");
    const std::string autoload = saved_project("autoload.fumo");
    const std::string in_capitals = saved_project("SCENE.FUMO");
    struct Case {
        std::vector<std::string> args;
        bool recovery_file;
        std::string autoload;
        std::string opened;  // empty: the start-up project stays
        bool prompt;
    };
    // The rows read as follows. A named project opens unless a recovery file exists, in which case
    // the prompt wins and nothing opens. An export option as the first argument skips the prompt.
    // With "-x.fumo" before it, the scene still opens. SCENE.FUMO in capitals is not opened. A
    // named project beats autoload, and autoload opens only with no name and no recovery file.
    const Case cases[] = {
        {{"fumorant", scene}, false, "", scene, false},
        {{"fumorant", scene}, true, "", "", true},
        {{"fumorant", "--export-vdb", "out", scene}, true, "", scene, false},
        {{"fumorant", "-x.fumo", scene}, false, "", scene, false},
        {{"fumorant", in_capitals}, false, "", "", false},
        {{"fumorant", other}, false, autoload, other, false},
        {{"fumorant"}, false, autoload, autoload, false},
        {{"fumorant"}, true, autoload, "", true},
        // "--export" alone is too short to be an export option
        {{"fumorant", "--export", scene}, true, "", scene, false},
        {{"fumorant", "--expor", scene}, true, "", "", true},
    };
    for (const Case& c : cases) {
        const std::string what = c.args.back() + (c.recovery_file ? " with a recovery file" : "");
        // Each case starts from a new project and an empty dialog, so one case's opened path or
        // prompt cannot leak into the next.
        new_project(project_services(app), false);
        app.main_ui.dialog = {};
        app.args = c.args;
        app.settings.general.autoload = c.autoload;
        // Set to 60 so the test can see the prompt turn it to 0.
        app.settings.general.recovery_autosave_interval = 60;
        if (c.recovery_file) write_recovery_file();
        EXPECT_EQ(open_startup_projects(app), c.prompt) << what;
        // The recovery file is removed before the next case, whether or not the prompt appeared.
        vfsys::remove(&app.services.vfsys, recovery_path);
        EXPECT_EQ(current_project->path, c.opened) << what;
        EXPECT_EQ(dialog().title, c.prompt ? "Recovery File" : "") << what;
        EXPECT_EQ(app.settings.general.recovery_autosave_interval, c.prompt ? 0 : 60) << what;
    }
}

TEST_F(Startup_Project, ACommandLineExportOfAProjectThatCannotLoadFailsWithoutADialog) {
    // Two inputs that cannot load: a path never written, and a file whose text is not a project.
    const std::string damaged = dir.file("damaged.fumo");
    ASSERT_TRUE(testsupport::write_file(damaged, "FUMO but not a project"));
    const std::string out = dir.path();
    for (const std::string& path : {dir.file("missing.fumo"), damaged}) {
        for (const bool exporting : {true, false}) {
            SCOPED_TRACE(path + (exporting ? " exported" : " opened"));
            app.main_ui.dialog = {};
            // The export state is reset each run so an earlier failure does not carry over.
            app.commandline_export = {};
            app.args = {"fumorant", path};
            // Here "--export" comes after the path, yet export mode still applies, as the empty
            // dialog title shows.
            if (exporting) app.args.insert(app.args.end(), {"--export", out});
            testsupport::Log_Capture log;
            open_startup_projects(app);
            // A failed load leaves the start-up project in place, with an empty path.
            EXPECT_TRUE(current_project->path.empty()) << "the start-up project stays";
            EXPECT_EQ(dialog().title, exporting ? "" : "Project Load Error");
            EXPECT_TRUE(log.contains("Failed to load project " + path)) << log.all();
            if (!exporting) continue;
            // The driver's first step ends the run with the load error, exporting nothing.
            const Cli_Export_Exit exit = commandline_export_step(app.commandline_export, app.exports, app.args,
                                                                 current_project->graph, 0);
            EXPECT_TRUE(exit.exit);
            EXPECT_EQ(exit.code, 1);
            // The exit line names the path, carries the load error and stays on one line.
            EXPECT_TRUE(exit.line.starts_with("the project '" + path + "' could not be loaded: ")) << exit.line;
            EXPECT_EQ(exit.line.find('\n'), std::string::npos);
            EXPECT_FALSE(app.exports.state.running);
        }
    }
}

TEST_F(Startup_Project, ACommandLineExportLogsNoticesInsteadOfShowingThem) {
    // The notice is built directly so show_popup can be checked in both modes.
    const Popup notice{.title = "Template Project", .message = "The template project could not be loaded.",
                       .detail = "", .icon = "popup_error", .buttons = {"Okay"}};
    for (const bool exporting : {true, false}) {
        app.main_ui.dialog = {};
        app.args = {"fumorant"};
        if (exporting) app.args.insert(app.args.end(), {"--export-vdb", dir.path()});
        testsupport::Log_Capture log;
        // In export mode show_popup logs "title: message" instead of opening a dialog; otherwise
        // it opens the dialog and logs no such line.
        show_popup(app, notice);
        EXPECT_EQ(dialog().title, exporting ? "" : "Template Project");
        EXPECT_EQ(log.contains("Template Project: The template project could not be loaded."), exporting);
    }
}

TEST(Startup_Options, OptionsCountOnlyAsTheFirstArgument) {
    using Args = std::vector<std::string>;
    // The expectations below show both options counted only as the first argument. "--empty" after
    // "--nosplash" is ignored, and a list whose first element is "--empty" treats it as the
    // program name.
    EXPECT_TRUE(wants_empty_project(Args{"fumorant", "--empty"}));
    EXPECT_FALSE(wants_empty_project(Args{"fumorant", "--nosplash", "--empty"}));
    EXPECT_FALSE(wants_empty_project(Args{"--empty"}));
    EXPECT_TRUE(wants_read_only_conversion(Args{"fumorant", "--convert-to-read-only"}));
    EXPECT_FALSE(wants_read_only_conversion(Args{"fumorant", "a.fumo", "--convert-to-read-only"}));
}

TEST_F(Startup_Project, ConversionGoesOnPastAFailureAndEndsWithExitCode1) {
    // a.fumo is never written, so loading it fails with Invalid_Path.
    const std::string unreadable = dir.file("a.fumo");
    const std::string good = saved_project("b.fumo");
    app.args = {"fumorant", "--convert-to-read-only", unreadable, good};
    testsupport::Log_Capture log;
    // One failure out of two makes the result 1, yet the second file is still converted.
    EXPECT_EQ(convert_projects_to_read_only(app), 1);
    const std::vector<std::string> expected = {
        "Converting " + unreadable + "..",
        "Failed to load project (" + unreadable + "): Invalid_Path",
        "Converting " + good + "..",
        "Sucessfully converted project (" + good + ")",
        "Done. Exiting...",
    };
    std::vector<std::string> lines;
    // Only the converting, failure, success and done lines are kept, in log order.
    for (const std::string& line : log.lines)
        if (line.starts_with("Converting") || line.starts_with("Failed") || line.starts_with("Sucess") ||
            line.starts_with("Done"))
            lines.push_back(line);
    EXPECT_EQ(lines, expected) << log.all();
    // Loading the converted file back shows its read-only setting was saved.
    const Project_Load load = load_project_from_file(project_services(app), good, nullptr);
    ASSERT_NE(load.project, nullptr);
    EXPECT_TRUE(load.project->settings.read_only);
    delete_project(load.project);

    app.args = {"fumorant", "--convert-to-read-only", good};
    // Converting an already converted file is no failure, and an empty file list also returns 0.
    EXPECT_EQ(convert_projects_to_read_only(app), 0);
    app.args = {"fumorant", "--convert-to-read-only"};
    EXPECT_EQ(convert_projects_to_read_only(app), 0);
}

}  // namespace
}  // namespace fumorant2::testing
