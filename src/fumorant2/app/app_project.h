#pragma once
// The open project as the program handles it: the one opened at start-up, the main
// window's view of it each frame, and saving it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fumorant2/project/project.h"
#include "fumorant2/ui/main_ui.h"

namespace fumorant2 {

struct App;

// The first argument after the program path that names a project file: not empty, not
// an option, ending in ".fumo".
std::optional<std::string_view> project_argument(std::span<const std::string> args);

// A new default project, then the project the arguments name; one that cannot be read
// is reported in the log and the main window's dialog and leaves the new project open.
void open_startup_project(App& app);

// What the main window sees of `project`; nullptr leaves nothing to see.
void fill_ui_project(const Project* project, Ui_Project* ui);

// Writes the current project to its path, asking for one first when it has none. True
// when the file was written; the project then has no unsaved changes.
bool save_current_project(App& app);

}  // namespace fumorant2
