// One UI frame of the program's update with fake UI, clocks, window and exporter: undo
// commits, project commands, the recovery autosave, the window placement and the
// maximize frame, and what a nested frame holds back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/frame_update.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/export/export_popups.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/app/toolkit_hooks.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/frame_end_checks.h"
#include "graph/graph.h"
#include "tessel/shortcuts.h"
#include "testsupport/log_capture.h"
#include "vfsys/path.h"

namespace fumorant2::testing {
namespace {

// Records what the fake seams see during the frames, so each test checks the record instead of a
// real window or exporter.
struct Seen {
    int ui_frames = 0;
    int maximized = 0;
    std::vector<std::array<int32_t, 4>> placed;
    bool export_running = false;
    // The display configuration the fake main window reports. The placement test saves for 7 to
    // match it and for 8 to miss it.
    uint32_t display_config = 7;
};
// The seam lambdas capture nothing, so they reach the fixture's record through this pointer. SetUp
// sets it and TearDown clears it, so no seam can touch the record of a finished test.
Seen* seen = nullptr;

class Frame_Update : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        seen = &seen_;
        // Counts every frame in which the main UI runs. The maximize and suspended tests read this
        // count to see which frames skipped the UI.
        app.seams.ui_main.frame = [](App&) {
            seen->ui_frames += 1;
            return false;
        };
        app.seams.main_window.display_config = [](App&) { return seen->display_config; };
        app.seams.main_window.place = [](App&, int32_t x, int32_t y, int32_t w, int32_t h) {
            seen->placed.push_back({x, y, w, h});
        };
        app.seams.main_window.maximize = [](App&) { seen->maximized += 1; };
        app.seams.exporter.running = [](App&) { return seen->export_running; };
        // An interval of 0 turns the recovery autosave off. The autosave test shows that nothing
        // is written even after 1000 s at this setting.
        app.settings.general.recovery_autosave_interval = 0;
    }
    void TearDown() override {
        seen = nullptr;
        App_Test::TearDown();
    }

    // A frame at UI time `t` seconds.
    void frame_at(double t) {
        // Sets the UI clock and then moves to a new frame number before the update, so each call
        // is a distinct frame at time `t`.
        h.ctx()->current_time = t;
        h.ctx()->current_frame += 1;
        frame_update(app);
    }
    void perform(std::string_view command) { tessel::perform_shortcut(h.ctx(), command); }
    bool recovery_file_exists() { return vfsys::query(&app.services.vfsys, recovery_path).has_value(); }

    Seen seen_;
};

// A burst counts as settled 50 ms after its last input. With input at 10.0, the frame at 10.03 is
// 30 ms in and commits nothing, while the frame at 10.05 is 50 ms in and commits. A running export
// or an active widget (id 42) holds the commit back.
TEST_F(Frame_Update, InputIsCommittedOnceItHasSettledForFiftyMilliseconds) {
    struct Case {
        bool export_running;
        uint64_t active_id;
        bool commits;
    };
    const Case cases[] = {{false, 0, true}, {true, 0, false}, {false, 42, false}};
    for (const Case& c : cases) {
        // Clears the undo history and the commit time between cases, so entries from the previous
        // case are not counted.
        undo::context_destroy(current_project->undo);
        current_project->undo.last_commit_time = 0;
        seen_.export_running = c.export_running;
        h.ctx()->active_id = c.active_id;
        const size_t expected = c.commits ? 1 : 0;

        h.ctx()->io.last_input_time = 10.0;
        frame_at(10.03);
        EXPECT_EQ(current_project->undo.entries.size(), 0u);
        frame_at(10.05);
        EXPECT_EQ(current_project->undo.entries.size(), expected);
        // The burst is committed: a changed graph waits for new input.
        graph::add_node_without_selecting(current_project->graph,
                                          graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Emitter>));
        // The graph changed at 10.5, but no input arrived after the 10.05 commit, so nothing new
        // is committed. The new input at 11.0 is settled by 11.06 and adds the second entry.
        frame_at(10.5);
        EXPECT_EQ(current_project->undo.entries.size(), expected);
        h.ctx()->io.last_input_time = 11.0;
        frame_at(11.06);
        EXPECT_EQ(current_project->undo.entries.size(), 2 * expected);
    }
}

// Project commands are held back in a frame whose undo history changed. They run in the first
// later frame that leaves the history as it was.
TEST_F(Frame_Update, ProjectCommandsWaitForAFrameWithoutAnUndoChange) {
    const std::string path = dir.file("saved.fumo");
    current_project->path = path;
    // The input settles in this frame: its commit is the frame's change.
    h.ctx()->io.last_input_time = 10.0;
    perform("project-save");
    // At 10.1 the input from 10.0 has settled and is committed in this frame, so the save is held
    // and no file exists yet.
    frame_at(10.1);
    EXPECT_EQ(current_project->undo.entries.size(), 1u);
    EXPECT_FALSE(std::ifstream(path).good());

    // An undo past the first entry changes nothing: the commands are still handled.
    perform("undo");
    // The undo and the save are queued for the same frame. The undo moves nothing, so the save
    // runs and writes the file.
    perform("project-save");
    frame_at(10.2);
    EXPECT_TRUE(std::ifstream(path).good());
}

// Without the installed hooks, increment-and-save does nothing. With them, shot009 becomes
// shot010: the file is written and the project's path moves to it.
TEST_F(Frame_Update, IncrementAndSaveRunsTheToolkitHookThatStartUpInstalls) {
    current_project->path = dir.file("shot009.fumo");
    perform("project-increment-and-save");
    frame_at(1);
    EXPECT_FALSE(std::ifstream(dir.file("shot010.fumo")).good()) << "the toolkit's default hook does nothing";
    h.ctx()->hooks = toolkit_hooks(app);
    perform("project-increment-and-save");
    frame_at(2);
    EXPECT_TRUE(std::ifstream(dir.file("shot010.fumo")).good());
    EXPECT_EQ(current_project->path, dir.file("shot010.fumo"));
}

TEST_F(Frame_Update, SavingAReadOnlyProjectWritesNothingAndOffersACopy) {
    const std::string path = dir.file("locked.fumo");
    current_project->path = path;
    current_project->settings.read_only = true;
    perform("project-save");
    frame_at(1);
    EXPECT_FALSE(std::ifstream(path).good());
    EXPECT_EQ(dialog().heading, "This project was set to read-only to prevent accidental overwrite");
    EXPECT_EQ(dialog().buttons, (std::vector<std::string>{"Save Copy", "Dismiss"}));
    // The first button, "Save Copy", hands over to the save-as command instead of writing the
    // read-only file.
    answer_dialog(0);
    EXPECT_TRUE(tessel::shortcut_performed(h.ctx(), "project-save-as"));
}

TEST_F(Frame_Update, ProjectNewAsksOnlyWithUnsavedChanges) {
    Project* before = current_project;
    // Unsaved changes make project-new ask first, and the project stays until the dialog is
    // answered.
    modify_project();
    perform("project-new");
    frame_at(1);
    EXPECT_EQ(current_project, before);
    EXPECT_EQ(dialog().title, "Save Project");
    // The third button lets the new project replace the current one.
    answer_dialog(2);
    EXPECT_NE(current_project, before);
    EXPECT_FALSE(current_project->graph->nodes.empty());  // the built-in default graph

    before = current_project;
    // Clears the first dialog so the empty-title check below only sees a dialog raised by the
    // second project-new.
    app.main_ui.dialog = {};
    perform("project-new");
    frame_at(2);
    EXPECT_NE(current_project, before);
    EXPECT_TRUE(dialog().title.empty());
}

TEST_F(Frame_Update, TheRecoveryAutosaveFollowsItsInterval) {
    app.main.last_autosave_time = clock.seconds;
    clock.seconds += 1000;
    frame_at(1);
    EXPECT_FALSE(recovery_file_exists());

    app.settings.general.recovery_autosave_interval = 60;
    app.main.last_autosave_time = clock.seconds;
    // Written every 60 s whether or not anything changed.
    const std::pair<double, bool> steps[] = {{59, false}, {1, true}, {40, false}, {20, true}};
    for (const auto& [advance, written] : steps) {
        clock.seconds += advance;
        frame_at(2);
        EXPECT_EQ(recovery_file_exists(), written) << clock.seconds;
        // Removing the file after each step means the next check only sees a write from its own
        // frame.
        vfsys::remove(&app.services.vfsys, recovery_path);
    }
    // Nor during a command-line export.
    app.seams.exporter.commandline_state = [](App&) { return 3; };
    clock.seconds += 600;
    frame_at(2);
    EXPECT_FALSE(recovery_file_exists());
}

TEST_F(Frame_Update, AFailingAutosaveIsLoggedAtMostOnceAMinute) {
    // A folder where the file should go: every write fails.
    const std::filesystem::path folder = *vfsys::path_absname(&app.services.vfsys, recovery_path);
    // A directory at the recovery file's path makes every autosave write fail.
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    app.settings.general.recovery_autosave_interval = 10;
    app.main.last_autosave_time = clock.seconds;
    int logged = 0;
    // Twelve frames 10 s apart cover 120 s, so each frame is an autosave attempt.
    for (int i = 0; i < 12; ++i) {
        // A fresh capture for each frame means each iteration counts only its own frame's log.
        testsupport::Log_Capture log;
        clock.seconds += 10;
        frame_at(i);
        logged += log.contains("Could not write the recovery file") ? 1 : 0;
    }
    // Removes the blocking directory once the failures have been counted.
    std::filesystem::remove(folder);
    EXPECT_EQ(logged, 2);  // at 10 s and at 70 s of the 120
}

// With maximize saved, frame 1 runs the UI. Frame 2 only maximizes and skips the UI. Frame 3 runs
// the UI again.
TEST_F(Frame_Update, TheMaximizeFrameDoesNothingElse) {
    app.settings.window.maximized = true;
    frame_at(1);  // frame 1
    EXPECT_EQ(seen_.ui_frames, 1);
    EXPECT_EQ(seen_.maximized, 0);
    frame_at(2);
    EXPECT_EQ(seen_.ui_frames, 1);
    EXPECT_EQ(seen_.maximized, 1);
    frame_at(3);
    EXPECT_EQ(seen_.ui_frames, 2);
    EXPECT_EQ(seen_.maximized, 1);
}

TEST_F(Frame_Update, TheSavedPlacementIsRestoredOnceAndOnlyOnItsDisplays) {
    struct Case {
        uint32_t saved_for;
        size_t placed;
    };
    // Case 7 matches the display configuration the seam reports, so the saved placement is applied
    // once in two frames. Case 8 does not match, so nothing is placed.
    for (const Case& c : {Case{7, 1}, Case{8, 0}}) {
        seen_.placed.clear();
        app.settings.window = {.display_config = c.saved_for, .x = 10, .y = 20, .width = 800, .height = 600};
        frame_at(1);
        frame_at(2);
        ASSERT_EQ(seen_.placed.size(), c.placed);
        if (c.placed == 1) {
            EXPECT_EQ(seen_.placed[0], (std::array<int32_t, 4>{10, 20, 800, 600}));
        }
        // The saved width is zeroed in both cases, so the placement is used at most once, whether
        // it matched or not.
        EXPECT_EQ(app.settings.window.width, 0);
    }
}

// With the simulation suspended, the main UI still runs but the queued project-new is not handled.
TEST_F(Frame_Update, WhileSuspendedOnlyTheMainUiRuns) {
    Project* before = current_project;
    app.main.simulation_suspended = true;
    perform("project-new");
    frame_at(1);
    EXPECT_EQ(seen_.ui_frames, 1);
    EXPECT_EQ(current_project, before);
}

TEST_F(Frame_Update, ANestedFrameLeavesTheProjectToTheNextTopLevelFrame) {
    Project* before = current_project;
    // Inside a nested simulation frame, replacing the project is deferred. The next top-level
    // frame carries it out.
    app.main.in_simulation_frame = true;
    perform("project-new");
    frame_at(1);
    EXPECT_EQ(current_project, before);
    app.main.in_simulation_frame = false;
    frame_at(2);
    EXPECT_NE(current_project, before);

    // A project file dropped on the window during a nested frame.
    before = current_project;
    const std::string other = saved_project("other.fumo");
    app.main.in_simulation_frame = true;
    // Opening a file is deferred the same way, and the next top-level frame switches to it.
    open_project(app, other);
    frame_at(3);
    EXPECT_EQ(current_project, before);
    app.main.in_simulation_frame = false;
    frame_at(4);
    EXPECT_EQ(current_project->path, other);
}

// An export popup asked for in a UI frame stays over the warning that a looping
// simulation which cannot loop raises at the end of that frame; the warning follows.
TEST_F(Frame_Update, AnExportPopupStaysOverTheLoopingWarningOfItsFrame) {
    auto* sim = static_cast<nodes::Node_Simulation*>(
        graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Simulation>));
    graph::add_node_without_selecting(current_project->graph, sim);
    // Looping with X2 upscaling is the setting that makes the frame-end checks raise the looping
    // warning.
    sim->looping_mode = fumorant_simulator::Simulation_Looping_Mode::Loop_Simulation;
    sim->upscaling = fumorant_simulator::Upscaler_Setting::X2;
    // The main UI's project view must point at the graph so that the frame-end checks can find the
    // simulation node.
    Ui_Project view;
    view.graph = current_project->graph;
    app.main_ui.project = &view;
    // Binding the host routes the export error to the main UI's dialog.
    bind_export_host(app);
    show_export_error(app.exports.host, "Export Error", "Cannot export", "One or more export nodes have no directory set.");
    ui_frame_end_checks(h.ctx(), &app.main_ui);
    EXPECT_EQ(dialog().title, "Export Error");
    // In the next frame the held-back looping warning replaces the export popup.
    h.ctx()->current_frame += 1;
    ui_frame_end_checks(h.ctx(), &app.main_ui);
    EXPECT_EQ(dialog().title, "Simulation Looping Error");
    // Drops the pointer to the local view before the view goes out of scope.
    app.main_ui.project = nullptr;
}

TEST_F(Frame_Update, ImportFileMakesANodeThatReadsTheChosenFile) {
    graph::Context* g = current_project->graph;
    perform("import-file");
    // The fake file dialog has no answer yet, so the first dialog is cancelled and must make no
    // node.
    frame_at(1);
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.title, "Select File To Import");
    EXPECT_EQ(dialogs.dir, "");
    EXPECT_EQ(dialogs.file, "");
    ASSERT_EQ(dialogs.filters.size(), 1u);
    EXPECT_EQ(dialogs.filters[0].name, "Asset");
    EXPECT_EQ(dialogs.filters[0].spec, graph::get_all_importable_file_extensions(app.node_registry));
    EXPECT_TRUE(g->nodes.empty()) << "a cancelled dialog made a node";

    struct Case {
        std::string file;
        graph::Type_Id type;  // 0: no node
    };
    // The uppercase extension still maps to an import node, a picture becomes a camera's
    // backplate, and a text file makes no node.
    const Case cases[] = {{"Robot.ABC", graph::type_id_of<nodes::Node_Import>},
                          {"plate.png", graph::type_id_of<nodes::Node_Camera>},
                          {"notes.txt", 0}};
    double t = 2;
    for (const Case& c : cases) {
        const size_t before = g->nodes.size();
        const std::string path = dir.file(c.file);
        dialogs.answer = path;
        perform("import-file");
        // Each import gets its own frame and time.
        frame_at(t++);
        if (c.type == 0) {
            EXPECT_EQ(g->nodes.size(), before) << c.file;
            continue;
        }
        ASSERT_EQ(g->nodes.size(), before + 1) << c.file;
        graph::Node* made = g->nodes.back();
        EXPECT_EQ(made->info->type, c.type) << c.file;
        // The new node also becomes the active node.
        EXPECT_EQ(g->active_node_id, made->id) << c.file;
        if (c.type == graph::type_id_of<nodes::Node_Import>)
            EXPECT_EQ(graph::node_as<nodes::Node_Import>(made)->filename, path);
        else
            EXPECT_EQ(graph::node_as<nodes::Node_Camera>(made)->backplate_filename, path);
    }
    // Below the node made before it.
    EXPECT_GT(g->nodes.back()->pos[1], g->nodes.front()->pos[1]);
}

}  // namespace
}  // namespace fumorant2::testing
