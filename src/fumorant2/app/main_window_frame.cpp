/*
 * Builds each frame of the main window. main_window_frame copies the current project into the UI's
 * editable copy, points the Main_Ui record at the app's settings, platform, simulator, renderer,
 * registries and GPU memory figures, binds the hooks, runs ui_main, then writes the edited copy
 * back and applies any pending single step. The hooks are captureless lambdas that reach the App
 * through the platform's user pointer (app_of), so ui.platform must be set before ui_main calls
 * any of them. Opening a project or template from the UI does not happen inside the frame: the
 * hook stores the path in Main_State and sets deferred_action, which runs after the frame.
 */
#include <array>
#include <optional>
#include <utility>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/default_shortcuts.h"
#include "fumorant2/app/open_folder.h"
#include "fumorant2/app/path_variables.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/project_settings_hooks.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/renderer/renderer_state.h"
#include "fumorant2/setup/model_upload.h"
#include "fumorant2/ui/image_file_size.h"
#include "fumorant2/ui/ui_main.h"
#include "vfsys/process_provider.h"

namespace fumorant2 {

namespace {

// The main window's hooks reach the app through the platform's user pointer.
App& app_of(Main_Ui* ui) { return *static_cast<App*>(ui->platform->user_data); }

// "step-once" moves the project to the time of the step it asked for, as one played step
// would, and leaves it paused.
void step_to_requested_time(App& app) {
    // std::exchange clears the request as it is read, so it is applied once; a request made while
    // no project is current is dropped.
    const std::optional<double> time = std::exchange(app.main_ui.step_request_time, std::nullopt);
    if (!time || current_project == nullptr) return;
    // playing is raised only around the step so the project moves as a played step would, and it
    // is always left paused, whatever it was before.
    current_project->playing = true;
    step_project(current_project, *time, app.settings.general.sync_timeline_to_sim);
    current_project->playing = false;
}

// The graph panel's and the inspector's reach into the program's services.
void bind_node_service_hooks(Main_Ui_Hooks& hooks) {
    // The export host is bound before export_init, which starts the export of the given nodes at
    // the UI context's current time.
    hooks.export_nodes = [](Main_Ui* u, std::span<graph::Node* const> nodes) {
        App& a = app_of(u);
        bind_export_host(a);
        export_init(&a.exports, a.platform_state->ctx->current_time, nodes, true);
    };
    hooks.set_last_directory = [](Main_Ui* u, Last_Directory_Type kind, std::string_view path) {
        set_last_directory(app_of(u), kind, path);
    };
    hooks.asset_reimport = [](Main_Ui* u, nodes::Node_Import* node) {
        // Reimport, and forgetting the backplate below, do nothing while there is no simulator
        // context.
        App& a = app_of(u);
        if (a.simulator_ctx != nullptr) asset_reimport(a.simulator_ctx->sim_ctx, a.frame_render.node_assets, node);
    };
    hooks.node_asset = [](Main_Ui* u, const graph::Node* node) {
        return get_node_asset(app_of(u).frame_render.node_assets, node->id);
    };
    hooks.forget_loaded_backplate = [](Main_Ui* u) {
        App& a = app_of(u);
        if (a.simulator_ctx != nullptr) a.simulator_ctx->sim_ctx.backplate.last_filepath.clear();
    };
    hooks.read_image_size = [](Main_Ui* u, std::string_view path) {
        return read_image_file_size(&app_of(u).services.assetry, path);
    };
    hooks.path_variables = [](Main_Ui* u) { return get_caller_variables(app_of(u)); };
    hooks.open_folder_in_file_browser = [](Main_Ui* u, std::string_view folder) {
        // Returns the dialog's sentence, which is empty when the folder opened.
        return open_folder_failure_text(open_folder_in_file_browser(&app_of(u).services.vfsys, folder), folder);
    };
}

// A template's content becomes a new, untitled project: saving asks for a path.
void open_pending_template(App& app) {
    // The path is cleared only when the open succeeded and a project is current, so a failed open
    // leaves the previous project's path alone.
    if (open_project_internal(app, std::string(app.main.pending_open_path)) && current_project != nullptr)
        current_project->path.clear();
}

}  // namespace

bool main_window_frame(App& app) {
    Main_Ui& ui = app.main_ui;
    // Without a simulator the UI is shown a simulation time of 0.
    const double simulation_time = app.simulator_ctx != nullptr ? app.simulator_ctx->sim_ctx.simulation_time : 0;
    // The UI edits app.ui_project, a copy of the project's fields; apply_ui_project writes it back
    // after ui_main.
    fill_ui_project(current_project, simulation_time, &app.ui_project);
    ui.project = &app.ui_project;
    ui.project_record = current_project;
    ui.settings = &app.settings;
    ui.platform = app.platform_state;
    ui.simulator = app.simulator_ctx.get();
    ui.export_running = app.seams.exporter.running(app);
    ui.simulation_in_progress = app.main.in_simulation_frame;
    ui.volume_viewer = app.frame_render.renderer != nullptr ? &app.frame_render.renderer->volume_viewer : nullptr;
    const Gpu_Memory& memory = app.main.gpu_memory;
    // The pair is {used, capacity} in bytes; nullopt while the driver gives no figures.
    ui.video_memory = memory.available ? std::optional(std::array{memory.used, memory.capacity}) : std::nullopt;
    ui.node_registry = &app.ui_node_registry;
    ui.update_available = app.update_available;
    // Filled only while the list is empty, so normally once, in the order of default_shortcuts.
    if (ui.palette_commands.empty())
        for (const Default_Shortcut& binding : default_shortcuts) ui.palette_commands.push_back(binding.command);
    // Opens wait for the end of the frame: the rest of the frame still draws the project it
    // began with.
    ui.hooks.open_project = [](Main_Ui* u, std::string_view path) {
        // Both opening hooks write the same two fields, so when several opens are requested in one
        // frame only the last one runs. The deferred action copies the path before opening.
        app_of(u).main.pending_open_path = path;
        app_of(u).main.deferred_action = [](App& a) { open_project(a, std::string(a.main.pending_open_path)); };
    };
    ui.hooks.save_project = [](Main_Ui* u) { return save_for_prompt(app_of(u)); };
    ui.hooks.open_template = [](Main_Ui* u, std::string_view path) {
        app_of(u).main.pending_open_path = path;
        // A template goes through ask_to_save_then, so unsaved changes are asked about first;
        // open_pending_template reads the path only when it runs.
        app_of(u).main.deferred_action = [](App& a) { ask_to_save_then(a, open_pending_template); };
    };
    ui.thumbnails = app.thumbnail_ctx.ui != nullptr ? &app.thumbnail_ctx : nullptr;
    ui.http = app.services.made >= 5 ? &app.services.http : nullptr;  // all five services exist
    ui.hooks.run_updater = [](Main_Ui* u) { return vfsys::start_update_install(&app_of(u).services.vfsys); };
    ui.default_shortcuts = default_shortcuts;
    ui.hooks.reset_shortcuts = [](Main_Ui* u) {
        // All registered bindings are dropped, including configured ones, before the defaults are
        // registered again.
        tessel::Shortcuts* shortcuts = &u->platform->ctx->io.shortcuts;
        shortcuts->registered.clear();
        register_default_shortcuts(shortcuts);
    };
    ui.hooks.node_color = [](Main_Ui* u, graph::Type_Id type) {
        return find_ui_node_info(app_of(u).ui_node_registry, type).color;
    };
    // These two helpers fill further hooks on the same record, so they must run before ui_main.
    bind_node_service_hooks(ui.hooks);
    ui.hooks.start_variations = [](Main_Ui* u) {
        App& a = app_of(u);
        return a.seams.variation_exporter.start(a);
    };
    bind_project_settings_hooks(ui.hooks);
    // Whether the project plays after the UI ran is this frame's result.
    const bool playing = ui_main(app.platform_state->ctx, &ui);
    apply_ui_project(app.ui_project, current_project);
    // The step runs after apply_ui_project, so it works on the project with this frame's edits.
    step_to_requested_time(app);
    return playing;
}

}  // namespace fumorant2
