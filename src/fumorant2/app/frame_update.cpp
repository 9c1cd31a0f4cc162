/*
 * Runs the application's work for each UI frame in a fixed order: resets, the seams' background
 * steps, the main UI, and then, only with a project open and the simulation not suspended, the
 * project time, commands, undo and the autosave. Commands that would replace the project or graph
 * during a nested simulation frame are recorded. They are replayed through perform_shortcut in the
 * next top-level frame, before the undo and command handlers read the shortcuts. The undo history
 * commits only after input has settled.
 */
#include "fumorant2/app/frame_update.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/app/import_file_command.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/project_save.h"
#include "graph/walks.h"
#include "runtime/log.h"
#include "spanprof/spanprof.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

namespace {

// Input must have been still for this long before the graph is committed as an undo entry.
constexpr double undo_settle_seconds = 0.05;
constexpr double autosave_failure_log_seconds = 60;
constexpr int32_t title_bar_height = 38;

// What would replace the project or its graph under a running simulation step.
constexpr std::string_view deferred_in_nested_frame[] = {"undo", "redo", "project-new", "project-open"};

tessel::Context* ui_context(App& app) { return app.platform_state->ctx; }

int32_t scaled(const tessel::Context* ctx, int32_t pixels) {
    const double v = std::round(pixels * ctx->style.scale);
    // Rounds the scaled size but keeps its magnitude at least one pixel. For example, 38 at scale
    // 1.5 gives 57, while 1 at scale 0.4 rounds to 0 and becomes 1.
    return std::abs(v) < 2 ? (v < 0 ? -1 : 1) : int32_t(v);
}

bool export_running(App& app) { return app.seams.exporter.running(app); }

void reserve_title_bar(tessel::Context* ctx) {
    const int32_t p = scaled(ctx, title_bar_height);
    ctx->window_bounds.y += p;
    ctx->window_bounds.h -= p;
}

// Once per run, and only on the displays it was saved for.
void restore_window_placement(App& app) {
    Window_Settings& w = app.settings.window;
    // All zeros means there is nothing to restore. The fields are zeroed after the first attempt,
    // whether or not the displays matched, so placement happens at most once per run.
    if (w.x == 0 && w.y == 0 && w.width == 0 && w.height == 0) return;
    if (w.display_config == app.seams.main_window.display_config(app))
        app.seams.main_window.place(app, w.x, w.y, w.width, w.height);
    w.x = w.y = w.width = w.height = 0;
}

void advance_project(App& app, bool playing) {
    Project* project = current_project;
    const bool set_time = app.settings.general.sync_timeline_to_sim;
    const int64_t request = app.main_ui.simulation_request;
    // Requests 1 and 2 are the soft and hard resets (see step_request_of), and both put the
    // project back to time zero.
    if (request == 1 || request == 2) {
        step_project(project, 0.0, set_time);
        return;
    }
    double time = app.simulator_ctx != nullptr ? app.simulator_ctx->sim_ctx.simulation_time : 0.0;
    if (playing) {
        auto* simulation = graph::find_unique_node_of_type<nodes::Node_Simulation>(project->graph);
        // Playing advances by one step of the unique Simulation node. A timestep of 30 adds 1/30
        // s, no such node adds 1/60 s, and a timestep below 1 is clamped so it adds 1 s.
        time += 1.0 / std::max(simulation != nullptr ? simulation->timestep : 60.0, 1.0);
    }
    step_project(project, time, set_time);
}

// Commands held back by a nested frame come back as performed in the first top-level
// frame, with the held prompt answer and graph restore.
void run_deferred_work(App& app) {
    Main_State& m = app.main;
    // Performing the held shortcuts here makes the undo and command handlers later in this frame
    // see them as performed.
    for (const std::string& command : m.deferred_commands) tessel::perform_shortcut(ui_context(app), command);
    m.deferred_commands.clear();
    // exchange clears the action before it runs, so an action that holds back a new one does not
    // lose it.
    if (Project_Action action = std::exchange(m.deferred_action, nullptr)) action(app);
    run_deferred_graph_restore(app);
}

void hold_commands_of_nested_frame(App& app) {
    for (std::string_view command : deferred_in_nested_frame)
        if (tessel::shortcut_performed(ui_context(app), command)) app.main.deferred_commands.emplace_back(command);
}

void new_default_project(App& app) {
    stop_export_run(app, "a new project replaced the one it exported", true);
    new_project(project_services(app), true);
    project_activated(app);
}

}  // namespace

bool handle_project_undo_redo(App& app) {
    spanprof::Profiler& profiler = spanprof::global();
    spanprof::push_event(profiler, spanprof::Event_Kind::Begin_Block, "Handle Undo Redo");
    tessel::Context* ctx = ui_context(app);
    Project* project = current_project;
    undo::Context& history = project->undo;
    bool committed = false;
    const double input_time = ctx->io.last_input_time;
    // Example: input at 10.00 s commits on the first frame from 10.05 s on. last_commit_time then
    // lies past the input time, so the same input is not committed again.
    if (input_time > history.last_commit_time && ctx->current_time - input_time >= undo_settle_seconds) {
        committed = undo::commit(history, project->graph);
        history.last_commit_time = ctx->current_time;
    }
    int64_t step = 0;
    if (tessel::shortcut_performed(ctx, "undo"))
        step = -1;
    else if (tessel::shortcut_performed(ctx, "redo"))
        step = 1;
    // When undo or redo is asked for, this frame's commit does not count; only a successful step
    // marks the project as changed.
    bool changed = step == 0 ? committed : false;
    if (step != 0 && undo::_undo(history, &project->graph, step)) {
        history.commit_counter += step;
        history.last_commit_time = ctx->current_time;
        changed = true;
    }
    spanprof::push_event(profiler, spanprof::Event_Kind::End_Block, "Handle Undo Redo");
    return changed;
}

void handle_project_commands(App& app) {
    tessel::Context* ctx = ui_context(app);
    // An else-if chain, so only the first performed command in this order is handled each frame.
    if (tessel::shortcut_performed(ctx, "project-new"))
        ask_to_save_then(app, new_default_project);
    else if (tessel::shortcut_performed(ctx, "project-save"))
        save_for_prompt(app);
    else if (tessel::shortcut_performed(ctx, "project-save-as"))
        save_project_as(app, false, true);
    else if (tessel::shortcut_performed(ctx, "project-increment-and-save"))
        ctx->hooks.save_project_incremental(ctx->hooks.app);
    else if (tessel::shortcut_performed(ctx, "project-open"))
        open_project(app, "");
    else if (tessel::shortcut_performed(ctx, "import-file"))
        import_file_with_dialog(app);
}

void recovery_autosave(App& app) {
    const double interval = app.settings.general.recovery_autosave_interval;
    if (!(interval > 0) || current_project == nullptr) return;
    // A command-line export's project is the file on disk, and its process ends without
    // the shutdown that removes the recovery file: the next start would offer to recover
    // a project that was never lost.
    if (app.seams.exporter.commandline_state(app) != 0) return;
    Main_State& m = app.main;
    const double now = m.clock.now();
    // last_autosave_time advances even when the write fails, so a failing write is retried once
    // per interval.
    if (now - m.last_autosave_time < interval) return;
    m.last_autosave_time = now;
    if (dump_project(current_project, &app.services.vfsys, recovery_path)) return;
    // Example with a 30 s interval: failures at 0, 30 and 60 s are logged at 0 and 60 s only.
    if (now - m.last_autosave_failure_log < autosave_failure_log_seconds) return;
    m.last_autosave_failure_log = now;
    runtime::log_warn("Could not write the recovery file {}", recovery_path);
}

void frame_update(App& app) {
    tessel::Context* ctx = ui_context(app);
    app.main.export_preview_animating = false;
    // The UI renderer used the context since the simulator last bound its program.
    if (app.simulator_ctx != nullptr) app.simulator_ctx->current_bound_program = 0;
    app.seams.exporter.commandline_step(app);
    app.seams.gpu_check.read_monitor(app);
    reserve_title_bar(ctx);
    restore_window_placement(app);
    // From the second frame on, a saved maximized window is maximized once, and the rest of this
    // frame's work is skipped.
    if (app.settings.window.maximized && ctx->current_frame > 1) {
        app.settings.window.maximized = false;
        app.seams.main_window.maximize(app);
        return;
    }
    if (export_running(app) || app.seams.variation_exporter.running(app)) app.seams.exporter.progress_window(app);
    app.seams.thumbnail_cache.step(app);
    app.seams.variation_exporter.step(app);

    // An export that has just started shows its progress over the panels.
    const bool exporting = export_running(app);
    if (exporting && !app.main.export_seen_running) app.main_ui.home_screen_open = false;
    // A finished export makes the export preview read its files again.
    if (!exporting && app.main.export_seen_running) app.main_ui.last_export_finish_time = ctx->current_time;
    app.main_ui.export_preview_animating = false;
    // export_seen_running keeps the last frame's state, so the two checks above fire only on the
    // frame an export starts or stops.
    app.main.export_seen_running = exporting;

    // This is read before the main UI runs, so a suspension change the UI makes in this frame
    // counts from the next frame on.
    const bool suspended = app.main.simulation_suspended;
    const bool playing = app.seams.ui_main.frame(app);
    app.main.export_preview_animating = app.main_ui.export_preview_animating;
    if (suspended || current_project == nullptr) return;
    advance_project(app, playing);
    if (app.settings.general.enable_midi_support) app.seams.midi.step(app, app.settings.general.midi_port);

    if (app.main.in_simulation_frame)
        hold_commands_of_nested_frame(app);
    else
        run_deferred_work(app);
    // Undo handling and its commit are skipped while an export runs or a UI item is active.
    // Project commands run only when undo or redo did not change the project.
    const bool changed = !export_running(app) && ctx->active_id == 0 && handle_project_undo_redo(app);
    if (!changed) handle_project_commands(app);
    recovery_autosave(app);
}

}  // namespace fumorant2
