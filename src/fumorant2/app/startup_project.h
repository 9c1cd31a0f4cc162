#pragma once
// The command line at start-up: the project it names, the recovery prompt that wins
// over it, the configured autoload project, an empty start-up graph, and the
// conversion of project files to read-only ones.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fumorant2 {

struct App;

// The first argument after the program path that names a project file: not empty, not
// an option, ending in ".fumo" (case-sensitive).
std::optional<std::string_view> project_argument(std::span<const std::string> args);

// Any argument, the program path included, of at least 8 bytes beginning "--export".
bool has_export_argument(std::span<const std::string> args);

// "--empty" as the first argument after the program path.
bool wants_empty_project(std::span<const std::string> args);

// "--convert-to-read-only" as the first argument after the program path.
bool wants_read_only_conversion(std::span<const std::string> args);

// After the start-up project exists: the recovery prompt when a recovery file exists and
// no export was asked for (and nothing else opens), else the project argument, else the
// autoload project. True when the recovery prompt is open.
bool open_startup_projects(App& app);

// Converts every argument after the option to a read-only project, logging each.
// The process's exit code: 1 when any file failed, else 0.
int convert_projects_to_read_only(App& app);

}  // namespace fumorant2
