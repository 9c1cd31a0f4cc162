/*
 * Opens and saves the one current project held in `current_project`, sending each open through the
 * unsaved-changes prompt and reporting failures in popups. An open runs from open_project, either
 * directly or after the prompt, through open_pending_path or open_with_dialog to
 * open_project_internal. That function replaces and deletes the previous project only after the
 * load has succeeded, then calls project_activated. A save runs through save_project_internal,
 * which with update_state marks the undo position as saved and takes the path as the project's.
 * Both file dialogs start in the current project's folder and file, or otherwise in the remembered
 * project folder.
 */
#include "fumorant2/app/project_commands.h"

#include <fmt/format.h>

#include <array>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "fumorant2/project/recent_projects.h"
#include "fumorant2/undo/undo.h"
#include "runtime/log.h"
#include "tessel/shortcuts.h"
#include "tessel/text_utils.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/path.h"
#include "vfsys/stream.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

// The single filter shared by the open and save-as dialogs: files ending in "fumo".
const std::array<vfsys::File_Filter, 1> project_filters = {vfsys::File_Filter{"Project Files", {"fumo"}}};

struct Dialog_Start {
    std::string dir;
    std::string file;
};

Dialog_Start dialog_start(App& app) {
    if (current_project != nullptr && !current_project->path.empty()) {
        const std::string& path = current_project->path;
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos) return {path.substr(0, slash + 1), path.substr(slash + 1)};
        return {"", path};
    }
    const std::string& last = app.settings.last_directories[size_t(Last_Directory_Type::Project)];
    return {last.empty() ? "exe://" : last, ""};
}

// The path is moved out and the field cleared before opening, so the field is empty however the
// open ends. The clear is needed because a moved-from string has unspecified contents.
void open_pending_path(App& app) {
    const std::string path = std::move(app.main.pending_open_path);
    app.main.pending_open_path.clear();
    open_project_internal(app, path);
}

void open_with_dialog(App& app) {
    if (const std::optional<std::string> path = open_project_dialog(app)) open_project_internal(app, *path);
}

// Every failure is logged first, and a command-line export may take the error over and stop here.
// An old-format project gets the old-version prompt, which needs to know whether the configured
// old executable exists and which project to pass it. Any other error gets a plain popup.
void report_load_error(App& app, std::string_view path, serialize::Reader_Error error) {
    const std::string_view name = binser::enum_name(error);
    runtime::log_info("Failed to load project {} -- {}", path, name);
    if (commandline_export_takes_load_error(app, path, name)) return;
    if (error == serialize::Reader_Error::Old_Format) {
        app.main.old_version_found = path_exists(app, app.settings.general.old_fumorant_path);
        app.main.old_version_project_path = path;
        show_old_version_prompt(app);
        return;
    }
    show_popup(app, {.title = "Project Load Error",
                     .message = "Unable to load the project",
                     .detail = fmt::format("The project \"{}\" was unable to load.\n\nError: {}", path, name),
                     .icon = "popup_error",
                     .buttons = {"Okay"},
                     .detail_origin = tessel::Text_Origin::Outside});
}

}  // namespace

bool path_exists(App& app, std::string_view path) {
    const std::optional<vfsys::Resolved_Path> resolved = vfsys::find_mount_for_path(&app.services.vfsys, path);
    return resolved.has_value() && vfsys::mount_query(resolved->mount, resolved->path).has_value();
}

bool has_unsaved_changes(const Project* project) {
    return project != nullptr && project->undo.commit_counter != project->saved_undo_counter;
}

void open_project(App& app, std::string_view path) {
    if (app.main.in_simulation_frame) {
        app.main.pending_open_path = path;
        // The deferred repeat copies the field into its own string, because open_project writes
        // `path` back into that same field.
        app.main.deferred_action = [](App& a) { open_project(a, std::string(a.main.pending_open_path)); };
        return;
    }
    if (!path.empty()) {
        // The path is parked in the app because the prompt's callback receives only the app and
        // the button.
        app.main.pending_open_path = path;
        if (!has_unsaved_changes(current_project)) {
            open_pending_path(app);
            return;
        }
        ask_to_save_then(app, open_pending_path);
        return;
    }
    // An empty path opens the file dialog, after the prompt when there are unsaved changes.
    if (!has_unsaved_changes(current_project)) {
        open_with_dialog(app);
        return;
    }
    ask_to_save_then(app, open_with_dialog);
}

std::optional<std::string> open_project_dialog(App& app) {
    const Dialog_Start start = dialog_start(app);
    return vfsys::dialog_open_file(&app.services.vfsys, "Open Fumorant Project", start.dir, start.file,
                                   project_filters);
}

bool open_project_internal(App& app, std::string_view path) {
    std::string warnings;
    const Project_Load load = load_project_from_file(project_services(app), path, &warnings);
    // On failure this returns before anything of the current project is touched.
    if (load.project == nullptr) {
        report_load_error(app, path, load.error);
        return false;
    }
    // Warnings do not stop the load; they are shown and the open goes on.
    if (!warnings.empty()) {
        show_popup(app, {.title = "Issues when loading project",
                         .message = "The project was loaded but some issues were encountered",
                         .detail = warnings,
                         .icon = "popup_warning",
                         .buttons = {"Continue"},
                         .detail_origin = tessel::Text_Origin::Outside});
    }
    set_last_directory(app, Last_Directory_Type::Project, path);
    // Any export run is stopped, with the reason given, before the old project is deleted and
    // replaced.
    stop_export_run(app, "another project was opened", true);
    delete_project(current_project);
    current_project = load.project;
    // The absolute file, so that a later save lands where the file came from.
    current_project->path = vfsys::path_absname(&app.services.vfsys, path).value_or(std::string(path));
    update_recent_projects(&app.services.vfsys, app.settings.recent_projects, current_project->path);
    project_activated(app);
    return true;
}

// Without update_state only the write's result is returned: no popup, no saved marker, and the
// project's path stays unchanged.
bool save_project_internal(App& app, std::string_view path, bool update_state) {
    if (current_project == nullptr) return false;
    const bool ok = dump_project(current_project, &app.services.vfsys, path);
    if (!update_state) return ok;
    if (!ok) {
        // A file made read-only on disk gets the answer of a project set to read-only.
        if (vfsys::is_read_only_file(&app.services.vfsys, path)) {
            show_read_only_prompt(app);
            return false;
        }
        show_popup(app, {.title = "Could not save project",
                         .message = "Could not save project",
                         .detail = fmt::format("The project was unable to save to '{}'", path),
                         .icon = "popup_error",
                         .buttons = {"Okay"},
                         .detail_origin = tessel::Text_Origin::Outside});
        return false;
    }
    // An edit the frame loop has not yet taken into the history (it waits for the input to
    // settle) is in the file: taken now, so that its later commit does not mark the saved
    // project edited again.
    undo::commit(current_project->undo, current_project->graph);
    // From here has_unsaved_changes is false until the next commit moves the counter.
    current_project->saved_undo_counter = current_project->undo.commit_counter;
    update_recent_projects(&app.services.vfsys, app.settings.recent_projects, path);
    // Unlike an open, the path is stored as given here, not made absolute.
    current_project->path = path;
    set_last_directory(app, Last_Directory_Type::Project, current_project->path);
    return true;
}

// read_only is set only for the write, so the file carries it. It is reset to false afterwards,
// whether the dialog was cancelled, the save failed or it succeeded.
bool save_project_as(App& app, bool read_only, bool update_state) {
    if (current_project == nullptr) return false;
    current_project->settings.read_only = read_only;
    const Dialog_Start start = dialog_start(app);
    const std::optional<std::string> path =
        vfsys::dialog_save_file(&app.services.vfsys, "Save Project File", start.dir, start.file, project_filters);
    const bool saved = path.has_value() && save_project_internal(app, *path, update_state);
    current_project->settings.read_only = false;
    return saved;
}

bool save_project_incremental(App& app) {
    if (current_project == nullptr) return false;
    // A project never saved has no name to number, so it falls back to save-as, which updates
    // state.
    if (current_project->path.empty()) return save_project_as(app, false, true);
    const std::string next = tessel::increment_filename(app.platform_state->ctx, current_project->path);
    return save_project_internal(app, next, true);
}

// Keeps the folder part of `path` for each kind; dialog_start reads the Project entry.
void set_last_directory(App& app, Last_Directory_Type kind, std::string_view path) {
    app.settings.last_directories[size_t(kind)] = vfsys::path_dirname(&app.services.vfsys, path);
}

// Runs after each successful open. Without a platform state the two shortcuts are skipped, but the
// state changes above still happen.
void project_activated(App& app) {
    app.main.last_autosave_time = app.main.clock.now();
    app.main.simulation_suspended = false;
    app.main_ui.home_screen_open = false;  // the home screen gives way to the project
    if (current_project != nullptr && current_project->settings.show_notes_on_open)
        app.main_ui.pending_window_name = "Project Notes";
    if (app.platform_state == nullptr) return;
    tessel::perform_shortcut(app.platform_state->ctx, "center-graph");
    tessel::perform_shortcut(app.platform_state->ctx, "hard-reset");
}

}  // namespace fumorant2
