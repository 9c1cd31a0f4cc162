#pragma once
// Moving projects between files and the running program: opening (after the
// unsaved-changes prompt), the open and save-as dialogs, the internal open and save with
// their error dialogs, the incremental save, the remembered folders and what happens
// whenever a project becomes current. All of it acts on the one current project.

#include <optional>
#include <string>
#include <string_view>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project.h"

namespace fumorant2 {

struct App;

// The path resolves to a mount that finds something there.
bool path_exists(App& app, std::string_view path);

// The saved and current undo positions differ.
bool has_unsaved_changes(const Project* project);

// Opens `path`, or asks for a file when it is empty; with unsaved changes only after the
// "Save Project" prompt has been answered.
void open_project(App& app, std::string_view path);

// The chosen project file (forward slashes); nothing when cancelled or failed.
std::optional<std::string> open_project_dialog(App& app);

// True when the project at `path` is now current. A failure is logged and shown, and
// leaves the current project as it was.
bool open_project_internal(App& app, std::string_view path);

// Writes the current project to `path`. With `update_state` the project then has no
// unsaved changes and that path, and a failure is shown (for a file that is read-only
// on disk, as for a project set to read-only); without, nothing changes but the file.
bool save_project_internal(App& app, std::string_view path, bool update_state);

// Asks for a path and saves there. The file carries `read_only`; the open project never
// keeps it.
bool save_project_as(App& app, bool read_only, bool update_state);

// Saves under the next numbered name ("shot009.fumo" -> "shot010.fumo"); asks for a path
// when the project has none.
bool save_project_incremental(App& app);

void set_last_directory(App& app, Last_Directory_Type kind, std::string_view path);

// A project became current: the autosave interval restarts, the simulation runs again,
// the notes open when the project asks for it, the graph view centres and the simulation
// resets.
void project_activated(App& app);

}  // namespace fumorant2
