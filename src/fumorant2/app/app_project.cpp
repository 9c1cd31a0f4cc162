#include "fumorant2/app/app_project.h"

#include <array>

#include "fumorant2/app/app.h"
#include "fumorant2/default_project/default_project.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_hooks.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "runtime/log.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/path.h"

namespace fumorant2 {

namespace {

Project_Services project_services(App& app) {
    return {.vfsys_ctx = &app.services.vfsys,
            .registry = &app.node_registry,
            .general = &app.settings.general,
            .default_project = default_project_bytes()};
}

void show_error(App& app, std::string_view title, std::string_view heading, std::string_view message) {
    dialog_box::show_dialog(&app.main_ui.dialog, title, heading, message, "popup_error", {"Okay"}, nullptr,
                            nullptr);
}

bool open_project_file(App& app, std::string_view path) {
    const Project_Load load = load_project_from_file(project_services(app), path, nullptr);
    if (load.project == nullptr) {
        const std::string_view error = binser::enum_name(load.error);
        runtime::log_info("Failed to load project {} -- {}", path, error);
        show_error(app, "Project Load Error", "Unable to load the project",
                   fmt::format("The project \"{}\" was unable to load.\n\nError: {}", path, error));
        return false;
    }
    delete_project(current_project);
    current_project = load.project;
    // The absolute file, so that a later save lands where the file came from.
    current_project->path = vfsys::path_absname(&app.services.vfsys, path).value_or(std::string(path));
    if (project_hooks.project_activated != nullptr) project_hooks.project_activated(current_project);
    return true;
}

bool write_project(App& app, const std::string& path) {
    if (!dump_project(current_project, &app.services.vfsys, path)) {
        show_error(app, "Could not save project", "Could not save project",
                   fmt::format("The project was unable to save to '{}'", path));
        return false;
    }
    current_project->saved_undo_counter = current_project->undo.commit_counter;
    current_project->path = path;
    return true;
}

// A path from the save dialog; nothing when it was cancelled or there is no dialog here.
std::optional<std::string> ask_for_project_path(App& app) {
    if (vfsys::dialog_providers(&app.services.vfsys).names.empty()) {
        runtime::log_warn("Saving the project needs a path, and no file dialog is available");
        return std::nullopt;
    }
    const std::array<vfsys::File_Filter, 1> filters = {vfsys::File_Filter{"Project Files", {"fumo"}}};
    return vfsys::dialog_save_file(&app.services.vfsys, "Save Project File", "", "", filters);
}

}  // namespace

std::optional<std::string_view> project_argument(std::span<const std::string> args) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.empty() && !arg.starts_with('-') && arg.ends_with(".fumo")) return arg;
    }
    return std::nullopt;
}

void open_startup_project(App& app) {
    new_project(project_services(app), true);
    if (const std::optional<std::string_view> path = project_argument(app.args)) open_project_file(app, *path);
}

void fill_ui_project(const Project* project, Ui_Project* ui) {
    if (project == nullptr) {
        *ui = Ui_Project{};
        return;
    }
    ui->graph = project->graph;
    ui->path = project->path;
    ui->unsaved_changes = project->undo.commit_counter != project->saved_undo_counter;
}

bool save_current_project(App& app) {
    if (current_project == nullptr) return false;
    if (!current_project->path.empty()) return write_project(app, current_project->path);
    const std::optional<std::string> path = ask_for_project_path(app);
    return path.has_value() && write_project(app, *path);
}

}  // namespace fumorant2
