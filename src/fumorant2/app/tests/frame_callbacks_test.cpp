// The procedures the program hands to others: the node graph's link check, the prompt
// answers, the keep-awake predicate, the smooth-UI pump and the green style.

#include <gtest/gtest.h>

#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/transform_control.h"
#include "fumorant2/project/project_save.h"
#include "tessel/shortcuts.h"
#include "vfsys/stream.h"

namespace fumorant2::testing {
namespace {

class Frame_Callbacks : public App_Test {};

// Creates the node through the app's registry by type id and adds it to the current project's
// graph without selecting it.
template <typename T>
T* add_node(App& app) {
    auto* node = static_cast<T*>(graph::new_node(&app.node_registry, graph::type_id_of<T>));
    graph::add_node_without_selecting(current_project->graph, node);
    return node;
}

// Returns the first pin whose label matches. A missing label fails the test and returns nullptr.
template <typename Pin>
Pin* pin_named(const std::vector<Pin*>& pins, std::string_view label) {
    for (Pin* pin : pins)
        if (pin->info->label == label) return pin;
    ADD_FAILURE() << "no pin " << label;
    return nullptr;
}

// Into an emitter's Import control pin, an Import node may link only its Transform output. The VDB
// export input accepts both Transform and Mask. Simulation outputs go only into the Scene pin of
// the same kind. A refusal always gives the same reason, and an allowed link gives none.
TEST_F(Frame_Callbacks, LinksFromImportAndSimulationNodes) {
    auto* import = add_node<nodes::Node_Import>(app);
    auto* emitter = add_node<nodes::Node_Emitter>(app);
    graph::Input_Pin* control = nullptr;
    nodes::keep_control_pin(emitter, true, &control);  // as the "Import control" switch does
    auto* vdb = add_node<nodes::Node_Export_VDB>(app);
    auto* simulation = add_node<nodes::Node_Simulation>(app);
    auto* scene = add_node<nodes::Node_Scene>(app);
    struct Case {
        graph::Node* from;
        std::string_view output;
        graph::Node* to;
        std::string_view input;
        bool allowed;
    };
    const Case cases[] = {
        {import, "Mask 2", emitter, "Import control", false},
        {import, "Geometry", emitter, "Import control", false},
        {import, "Transform", emitter, "Import control", true},
        {import, "Transform", vdb, vdb->inputs[0]->info->label, true},
        {import, "Mask 2", vdb, vdb->inputs[0]->info->label, true},
        {simulation, "Particles", scene, "Volume", false},
        {simulation, "Volume", scene, "Particles", false},
        {simulation, "Particles", scene, "Particles", true},
        {simulation, "Volume", scene, "Volume", true},
    };
    for (const Case& c : cases) {
        const graph::Pin_Compatibility result = check_pin_compatibility(pin_named(c.from->outputs, c.output),
                                                                        pin_named(c.to->inputs, c.input));
        EXPECT_EQ(result.can_link, c.allowed) << c.output << " into " << c.input;
        EXPECT_EQ(result.reason, c.allowed ? "" : "Output pin is not compatible with node") << c.output;
    }
}

// The Project_Action lambda captures nothing, so it counts through this global. The test resets it
// because it outlives each test.
int actions_run = 0;

TEST_F(Frame_Callbacks, UnsavedChangesAnswers) {
    actions_run = 0;
    const Project_Action action = [](App&) { actions_run += 1; };
    // With unsaved changes, ask_to_save_then asks before running the action.
    modify_project();

    ask_to_save_then(app, action);
    answer_dialog(1);  // Cancel
    EXPECT_EQ(actions_run, 0);

    ask_to_save_then(app, action);
    answer_dialog(2);  // Don't Save
    EXPECT_EQ(actions_run, 1);
    // Don't Save runs the action but leaves the changes unsaved.
    EXPECT_TRUE(has_unsaved_changes(current_project));

    // Save on a read-only project: the read-only notice, nothing saved, nothing run.
    current_project->path = dir.file("locked.fumo");
    current_project->settings.read_only = true;
    ask_to_save_then(app, action);
    answer_dialog(0);
    EXPECT_EQ(actions_run, 1);
    EXPECT_EQ(dialog().buttons, (std::vector<std::string>{"Save Copy", "Dismiss"}));
    EXPECT_FALSE(vfsys::query(&app.services.vfsys, current_project->path).has_value());

    current_project->settings.read_only = false;
    ask_to_save_then(app, action);
    answer_dialog(0);
    EXPECT_EQ(actions_run, 2);
    EXPECT_FALSE(has_unsaved_changes(current_project));
}

// Button 1 keeps the project. Button 0 loads the recovery file if it reads, and the recovered
// project has an empty path. A junk file leaves the project and its path as they were.
TEST_F(Frame_Callbacks, RecoveryAnswers) {
    struct Case {
        int64_t button;
        bool recovery_readable;
        bool project_replaced;
    };
    const Case cases[] = {{1, true, false}, {0, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        current_project->path = "/kept/start-up.fumo";
        if (c.recovery_readable)
            ASSERT_TRUE(dump_project(current_project, &app.services.vfsys, recovery_path));
        else
            ASSERT_TRUE(vfsys::write_entire_file(&app.services.vfsys, recovery_path, std::vector<uint8_t>{'j', 'u', 'n', 'k'}));
        Project* before = current_project;
        app.settings.general.recovery_autosave_interval = 45;
        // Showing the prompt sets the autosave interval to 0. Answering it must bring back 45 and
        // clear the suspended simulation, which is set after the prompt appears.
        show_recovery_prompt(app);
        app.main.simulation_suspended = true;
        EXPECT_EQ(app.settings.general.recovery_autosave_interval, 0);
        answer_dialog(c.button);
        EXPECT_FALSE(app.main.simulation_suspended);
        EXPECT_EQ(app.settings.general.recovery_autosave_interval, 45) << c.button;
        EXPECT_EQ(current_project != before, c.project_replaced) << c.button;
        // A recovered project gets a new name when saved; a failed load keeps the old one.
        EXPECT_EQ(current_project->path, c.project_replaced ? "" : "/kept/start-up.fumo") << c.button;
    }
}

// Both buttons store the same version string, and neither quits the platform directly.
TEST_F(Frame_Callbacks, BothUpdateAnswersStoreTheRunningVersion) {
    for (int64_t button : {0, 1}) {
        app.settings.general.last_update_available_version.clear();
        update_prompt_callback(app, button);
        EXPECT_EQ(app.settings.general.last_update_available_version, "1.2.9");
        EXPECT_FALSE(platform.quit);
    }
}

// A found old version starts from the configured path, and an unfound one from the browsed path,
// which is then stored. The start goes through the "quit" shortcut, never platform.quit. A missing
// program or a cancelled browse does not quit.
TEST_F(Frame_Callbacks, TheOldVersionStartsThroughTheNormalQuit) {
    struct Case {
        bool found;
        std::string configured;
        std::optional<std::string> browsed;
        bool quits;
    };
    const Case cases[] = {
        {true, "/bin/true", std::nullopt, true},
        {true, dir.file("no-such-program"), std::nullopt, false},
        {false, "C:\\FumorantBeta\\FumorantBeta.exe", "/bin/true", true},
        {false, "", std::nullopt, false},  // the browse dialog was cancelled
    };
    for (const Case& c : cases) {
        // Read once before each case so that a quit requested in the previous case is not seen by
        // the checks below.
        tessel::shortcut_performed(h.ctx(), "quit");
        app.settings.general.old_fumorant_path = c.configured;
        app.main.old_version_found = c.found;
        app.main.old_version_project_path = dir.file("old.fumo");
        dialogs.answer = c.browsed;
        old_version_prompt_callback(app, 0);  // Dismiss
        EXPECT_FALSE(tessel::shortcut_performed(h.ctx(), "quit"));
        old_version_prompt_callback(app, 1);
        EXPECT_EQ(tessel::shortcut_performed(h.ctx(), "quit"), c.quits) << c.configured;
        EXPECT_FALSE(platform.quit);
        if (c.browsed) {
            EXPECT_EQ(app.settings.general.old_fumorant_path, *c.browsed);
        }
    }
}

// The saved bytes hold one emitter, so a graph of one node after the restore shows the saved graph
// in place of the edited one, which has two.
TEST_F(Frame_Callbacks, AGraphRestoreSwapsOnlyAGraphThatReads) {
    add_node<nodes::Node_Emitter>(app);
    const serialize::Bytes saved = project_to_bytes(current_project, &app.services.vfsys);
    add_node<nodes::Node_Emitter>(app);
    graph::Context* edited = current_project->graph;

    const std::vector<uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(variation_restore_graph(app, junk));
    EXPECT_EQ(current_project->graph, edited);

    // Held back in a nested frame, swapped in the next top-level one.
    app.main.in_simulation_frame = true;
    // Inside a simulation frame the bytes are accepted but the swap is held back, and
    // run_deferred_graph_restore does it later at top level.
    EXPECT_TRUE(variation_restore_graph(app, saved.span()));
    EXPECT_EQ(current_project->graph, edited);
    app.main.in_simulation_frame = false;
    run_deferred_graph_restore(app);
    EXPECT_EQ(current_project->graph->nodes.size(), 1u);
}

// Stays awake while the command-line export state is 1 to 3, not at 0 or 4, while the project
// plays, or while a MIDI event waits. The state is static because the seam lambda captures
// nothing.
TEST_F(Frame_Callbacks, KeepAwakeWhileWorkGoesOn) {
    static int cli_state = 0;
    app.seams.exporter.commandline_state = [](App&) { return cli_state; };
    for (int state : {0, 1, 2, 3, 4}) {
        cli_state = state;
        EXPECT_EQ(frame_keep_awake(app), state >= 1 && state <= 3) << state;
    }
    cli_state = 0;
    current_project->playing = true;
    EXPECT_TRUE(frame_keep_awake(app));
    current_project->playing = false;
    app.seams.midi.event_waiting = [](App&) { return true; };
    EXPECT_TRUE(frame_keep_awake(app));
}

// Setting current_time back by some seconds makes that much time look elapsed. Off, nothing
// happens. On, 10 ms only waits for the GPU, and 20 ms runs a step. The step runs marked as a
// simulation frame, and the mark is cleared afterwards.
TEST_F(Frame_Callbacks, SmoothUiStepsOnlyWhenOnAndDue) {
    static int gpu_waits = 0, steps = 0;
    static bool nested_during_step = false;
    gpu_waits = steps = 0;
    const Smooth_Ui_Ops ops = {[] { gpu_waits += 1; }, [](App& a) {
                                   steps += 1;
                                   nested_during_step = a.main.in_simulation_frame;
                                   return true;
                               }};
    h.ctx()->current_time = h.now() - 1;
    smooth_ui_callback(app, ops);
    EXPECT_EQ(gpu_waits, 0);
    EXPECT_EQ(steps, 0);

    app.settings.general.enable_smooth_ui = true;
    h.ctx()->current_time = h.now() - 0.01;
    smooth_ui_callback(app, ops);
    EXPECT_EQ(gpu_waits, 1);
    EXPECT_EQ(steps, 0);
    h.ctx()->current_time = h.now() - 0.02;
    smooth_ui_callback(app, ops);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(nested_during_step);
    EXPECT_FALSE(app.main.in_simulation_frame);
}

// The largest channel moves to green, blue becomes a third of it rounded down, red becomes 0, and
// alpha is kept: 200 → (0, 200, 66) and 255 → (0, 255, 85).
TEST(Green_Tint, TheLargestChannelBecomesGreen) {
    tessel::Style style;
    style.colors[0] = {200, 100, 50, 77};
    style.colors[1] = {0, 0, 255, 255};
    tint_style_green(style);
    const auto rgba = [](tessel::Color c) { return std::array<int, 4>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(rgba(style.colors[0]), (std::array<int, 4>{0, 200, 66, 77}));
    EXPECT_EQ(rgba(style.colors[1]), (std::array<int, 4>{0, 255, 85, 255}));
}

}  // namespace
}  // namespace fumorant2::testing
