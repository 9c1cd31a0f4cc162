/*
 * Shows the program's prompts on the main UI's single dialog and routes the pressed button to each
 * prompt's answer function. The dialog's callback carries one pointer, so one file-level
 * Pending_Answer records the app and the answer. Each show_popup overwrites that record, so only
 * the latest prompt's answer can be called. An action waiting on the unsaved-changes prompt is
 * kept in app.main.pending_project_action, and run_project_action runs it or defers it out of a
 * simulation frame.
 */
#include "fumorant2/app/prompts.h"

#include <array>
#include <string>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_exports.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/project/project_files.h"
#include "runtime/log.h"
#include "tessel/shortcuts.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/process_provider.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

// The dialog's callback carries one pointer: the app's record of which answer to call.
struct Pending_Answer {
    App* app = nullptr;
    void (*answer)(App& app, int64_t button) = nullptr;
};
// One record for the whole program; the dialog is given its address.
Pending_Answer pending_answer;

void dialog_answered(void* user_data, int64_t button) {
    // It is copied before the call, so an answer that shows another popup and overwrites the
    // record does not disturb the call in progress.
    const Pending_Answer answer = *static_cast<Pending_Answer*>(user_data);
    if (answer.answer != nullptr) answer.answer(*answer.app, button);
}


// The normal way out, with its unsaved-changes prompt.
void request_quit(App& app) {
    if (app.platform_state != nullptr) tessel::perform_shortcut(app.platform_state->ctx, "quit");
}

// Starts the old executable detached, with the project path as its one argument. It quits only
// when the spawn succeeded; otherwise it logs and the program keeps running.
void launch_old_version(App& app) {
    const std::array<std::string, 2> command = {app.settings.general.old_fumorant_path,
                                                app.main.old_version_project_path};
    const vfsys::Process_Flags flags{vfsys::Process_Flag::INHERIT_ENVIRONMENT, vfsys::Process_Flag::DETACHED};
    if (!vfsys::process_spawn(&app.services.vfsys, command, {}, flags, "")) {
        runtime::log_error("Could not start the old version of Fumorant: {}", command[0]);
        return;
    }
    request_quit(app);
}

}  // namespace

void show_popup(App& app, const Popup& popup, void (*answer)(App& app, int64_t button)) {
    // Only notices without an answer go to the log in a command-line export; prompts that need an
    // answer are still shown.
    if (answer == nullptr && commandline_export_requested(app)) {
        runtime::log_warn("{}: {} {}", popup.title, popup.message, popup.detail);
        return;
    }
    pending_answer = {&app, answer};
    dialog_box::show_dialog(&app.main_ui.dialog, popup.title, popup.message, popup.detail, popup.icon, popup.buttons,
                            answer != nullptr ? dialog_answered : nullptr, &pending_answer, popup.detail_origin);
    // Records the frame the dialog appeared in, when there is a platform state.
    if (app.platform_state != nullptr) app.main_ui.dialog_shown_frame = app.platform_state->ctx->current_frame;
}

void ask_to_save_then(App& app, Project_Action action) {
    if (!has_unsaved_changes(current_project)) {
        action(app);
        return;
    }
    // Kept in the app because the callback receives only the app and the button index.
    app.main.pending_project_action = action;
    show_popup(app,
               {.title = "Save Project",
                .message = "The current project has unsaved changes.",
                .detail = "",
                .icon = "popup_warning",
                .buttons = {"Save", "Cancel", "Don't Save"}},
               unsaved_changes_prompt_callback);
}

bool save_for_prompt(App& app) {
    if (current_project == nullptr) return false;
    if (current_project->settings.read_only) {
        show_read_only_prompt(app);
        return false;
    }
    // A project with a path is saved over itself; otherwise save-as runs with read_only false.
    if (!current_project->path.empty()) return save_project_internal(app, current_project->path, true);
    return save_project_as(app, false, true);
}

void show_read_only_prompt(App& app) {
    show_popup(app,
               {.title = "Save Project",
                .message = "This project was set to read-only to prevent accidental overwrite",
                .detail = "Click \"Save Copy\" below to make a copy of the project which can be saved to normally",
                .icon = "popup_file_warning",
                .buttons = {"Save Copy", "Dismiss"}},
               read_only_prompt_callback);
}

void show_old_version_prompt(App& app) {
    // old_version_found is set by the load-error report. When the configured executable exists the
    // second button is Launch, otherwise Browse.
    const bool found = app.main.old_version_found;
    show_popup(app,
               {.title = "Project Load Error",
                .message = "The project was made with an earlier version of Fumorant and is incompatible with the "
                           "current version.",
                .detail = found ? "Click the Launch button below to open the project in the old version of Fumorant."
                                : "Click the Browse button below to find the executable for the old version of "
                                  "Fumorant to open the project with.",
                .icon = "popup_error",
                .buttons = {"Dismiss", found ? "Launch" : "Browse"}},
               old_version_prompt_callback);
}

void show_recovery_prompt(App& app) {
    // The interval is parked in app.main and set to 0 while the prompt is open;
    // recovery_prompt_callback restores it for either answer.
    app.main.saved_autosave_interval = app.settings.general.recovery_autosave_interval;
    app.settings.general.recovery_autosave_interval = 0;
    show_popup(app,
               {.title = "Recovery File",
                .message = "Load recovery file?",
                .detail = "A recovery file from a previous session exists; would you like to load it?",
                .icon = "popup_warning",
                .buttons = {"Load", "Discard"}},
               recovery_prompt_callback);
}

void run_project_action(App& app, Project_Action action) {
    if (action == nullptr) return;
    if (app.main.in_simulation_frame) {
        // A deferred action replaces any action already waiting.
        app.main.deferred_action = action;
        return;
    }
    action(app);
}

void unsaved_changes_prompt_callback(App& app, int64_t button) {
    // Don't Save (2) runs the action at once, and Save (0) runs it only when the save wrote the
    // file. Cancel (1), a failed save or a read-only project drops the action.
    if (button == 2 || (button == 0 && save_for_prompt(app))) run_project_action(app, app.main.pending_project_action);
}

void read_only_prompt_callback(App& app, int64_t button) {
    // Save Copy (0) goes through the save-as shortcut.
    if (button == 0 && app.platform_state != nullptr) tessel::perform_shortcut(app.platform_state->ctx, "project-save-as");
}

void recovery_prompt_callback(App& app, int64_t button) {
    if (button == 0) {
        // A missing recovery file still clears the path of whatever project is current, while a
        // failed open leaves that project alone.
        const bool exists = path_exists(app, recovery_path);
        // A recovered project is saved under a new name, never over the recovery file.
        if ((!exists || open_project_internal(app, recovery_path)) && current_project != nullptr)
            current_project->path.clear();
    }
    // Both answers restore the parked autosave interval and let the simulation run.
    app.settings.general.recovery_autosave_interval = app.main.saved_autosave_interval;
    app.main.simulation_suspended = false;
}

void old_version_prompt_callback(App& app, int64_t button) {
    // Only button 1 (Launch or Browse) acts; Dismiss returns.
    if (button != 1) return;
    if (!app.main.old_version_found) {
        const std::string& old_path = app.settings.general.old_fumorant_path;
        // Browse starts in the folder and file of the configured path, split at the last '/' as in
        // dialog_start.
        const size_t slash = old_path.rfind('/');
        const std::string dir = slash == std::string::npos ? "" : old_path.substr(0, slash + 1);
        const std::string file = slash == std::string::npos ? old_path : old_path.substr(slash + 1);
        // Executables here carry no extension.
        const std::array<vfsys::File_Filter, 1> filters = {vfsys::File_Filter{"Executable", {"*"}}};
        const std::optional<std::string> chosen =
            vfsys::dialog_open_file(&app.services.vfsys, "Open Fumorant", dir, file, filters);
        if (!chosen) return;
        // The chosen executable is kept in the settings and then launched; a cancelled dialog
        // launches nothing.
        app.settings.general.old_fumorant_path = *chosen;
    }
    launch_old_version(app);
}

void update_prompt_callback(App& app, int64_t button) {
    // The current version is recorded as seen whichever button was pressed.
    app.settings.general.last_update_available_version = std::string(program_version);
    if (button != 0) return;
    runtime::log_debug("Running updates");
    // Like the title bar's button: unsaved work is asked about, and the program ends only
    // when the updater that is to replace it has started.
    ask_to_save_then(app, [](App& a) {
        if (vfsys::start_update_install(&a.services.vfsys) && a.platform_state != nullptr) a.platform_state->quit = true;
    });
}

}  // namespace fumorant2
