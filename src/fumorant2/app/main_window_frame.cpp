#include <array>
#include <optional>
#include <utility>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/default_shortcuts.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/ui/ui_main.h"
#include "vfsys/process_provider.h"

namespace fumorant2 {

namespace {

// The main window's hooks reach the app through the platform's user pointer.
App& app_of(Main_Ui* ui) { return *static_cast<App*>(ui->platform->user_data); }

// "step-once" moves the project to the time of the step it asked for, as one played step
// would, and leaves it paused.
void step_to_requested_time(App& app) {
    const std::optional<double> time = std::exchange(app.main_ui.step_request_time, std::nullopt);
    if (!time || current_project == nullptr) return;
    current_project->playing = true;
    step_project(current_project, *time, app.settings.general.sync_timeline_to_sim);
    current_project->playing = false;
}

// A template's content becomes a new, untitled project: saving asks for a path.
void open_pending_template(App& app) {
    if (open_project_internal(app, std::string(app.main.pending_open_path)) && current_project != nullptr)
        current_project->path.clear();
}

}  // namespace

bool main_window_frame(App& app) {
    Main_Ui& ui = app.main_ui;
    const double simulation_time = app.simulator_ctx != nullptr ? app.simulator_ctx->sim_ctx.simulation_time : 0;
    fill_ui_project(current_project, simulation_time, &app.ui_project);
    ui.project = &app.ui_project;
    ui.settings = &app.settings;
    ui.platform = app.platform_state;
    ui.simulator = app.simulator_ctx.get();
    const Gpu_Memory& memory = app.main.gpu_memory;
    ui.video_memory = memory.available ? std::optional(std::array{memory.used, memory.capacity}) : std::nullopt;
    ui.node_registry = &app.ui_node_registry;
    ui.update_available = app.update_available;
    if (ui.palette_commands.empty())
        for (const Default_Shortcut& binding : default_shortcuts) ui.palette_commands.push_back(binding.command);
    // Opens wait for the end of the frame: the rest of the frame still draws the project it
    // began with.
    ui.hooks.open_project = [](Main_Ui* u, std::string_view path) {
        app_of(u).main.pending_open_path = path;
        app_of(u).main.deferred_action = [](App& a) { open_project(a, std::string(a.main.pending_open_path)); };
    };
    ui.hooks.save_project = [](Main_Ui* u) { return save_for_prompt(app_of(u)); };
    ui.hooks.open_template = [](Main_Ui* u, std::string_view path) {
        app_of(u).main.pending_open_path = path;
        app_of(u).main.deferred_action = [](App& a) { ask_to_save_then(a, open_pending_template); };
    };
    ui.thumbnails = app.thumbnail_ctx.ui != nullptr ? &app.thumbnail_ctx : nullptr;
    ui.http = app.services.made >= 5 ? &app.services.http : nullptr;  // all five services exist
    ui.hooks.run_updater = [](Main_Ui* u) { return vfsys::start_update_install(&app_of(u).services.vfsys); };
    ui.default_shortcuts = default_shortcuts;
    ui.hooks.reset_shortcuts = [](Main_Ui* u) {
        tessel::Shortcuts* shortcuts = &u->platform->ctx->io.shortcuts;
        shortcuts->registered.clear();
        register_default_shortcuts(shortcuts);
    };
    ui.hooks.node_color = [](Main_Ui* u, graph::Type_Id type) {
        return find_ui_node_info(app_of(u).ui_node_registry, type).color;
    };
    const bool playing = ui_main(app.platform_state->ctx, &ui);
    apply_ui_project(app.ui_project, current_project);
    step_to_requested_time(app);
    return playing;
}

}  // namespace fumorant2
