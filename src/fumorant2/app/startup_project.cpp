/*
 * Reads the start-up command line and opens what it asks for. project_argument picks the first
 * argument after the program path that is not empty, not an option and ends in ".fumo".
 * open_startup_projects shows the recovery prompt instead of any project when a recovery file
 * exists and no export argument was given; otherwise it falls back to the configured autoload
 * path. The read-only conversion loads each named file, marks it read-only and writes it back over
 * the same path.
 */
#include "fumorant2/app/startup_project.h"

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/app/commandline_export.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/prompts.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "runtime/log.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

// args[0] is the program path, so the option is only looked for at index 1, and a list of one
// argument never matches.
bool first_argument_is(std::span<const std::string> args, std::string_view option) {
    return args.size() >= 2 && args[1] == option;
}


// A failed load logs its error and returns before any write is tried. The loaded project is
// deleted whether or not the dump succeeded, so nothing leaks on either path.
bool convert_one(App& app, const std::string& path) {
    runtime::log_info("Converting {}..", path);
    const Project_Load load = load_project_from_file(project_services(app), path, nullptr);
    if (load.project == nullptr) {
        runtime::log_info("Failed to load project ({}): {}", path, binser::enum_name(load.error));
        return false;
    }
    load.project->settings.read_only = true;
    const bool written = dump_project(load.project, &app.services.vfsys, path);
    if (written)
        runtime::log_info("Sucessfully converted project ({})", path);
    else
        runtime::log_info("Failed to dump project ({})", path);
    delete_project(load.project);
    return written;
}

}  // namespace

// The loop starts at 1 to skip the program path. The returned view points into args, so it is only
// valid while args lives. For example, {"fumorant", "-x.fumo", "b.fumo"} skips the option and
// returns "b.fumo".
std::optional<std::string_view> project_argument(std::span<const std::string> args) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.empty() && !arg.starts_with('-') && arg.ends_with(".fumo")) return arg;
    }
    return std::nullopt;
}

bool has_export_argument(std::span<const std::string> args) { return export_argument(args).has_value(); }

bool wants_empty_project(std::span<const std::string> args) { return first_argument_is(args, "--empty"); }

bool wants_read_only_conversion(std::span<const std::string> args) {
    return first_argument_is(args, "--convert-to-read-only");
}

// Returning true from the recovery branch tells the caller that the prompt, not a project, is what
// is open.
bool open_startup_projects(App& app) {
    if (path_exists(app, recovery_path) && !has_export_argument(app.args)) {
        show_recovery_prompt(app);
        return true;
    }
    if (const std::optional<std::string_view> path = project_argument(app.args))
        open_project_internal(app, *path);
    else if (!app.settings.general.autoload.empty())
        open_project_internal(app, app.settings.general.autoload);
    return false;
}

int convert_projects_to_read_only(App& app) {
    bool all_converted = true;
    // The loop starts at 2 because index 0 is the program path and index 1 the
    // --convert-to-read-only option. The &= keeps converting after a failure, so every file is
    // tried.
    for (size_t i = 2; i < app.args.size(); ++i) all_converted &= convert_one(app, app.args[i]);
    runtime::log_info("Done. Exiting...");
    return all_converted ? 0 : 1;
}

}  // namespace fumorant2
