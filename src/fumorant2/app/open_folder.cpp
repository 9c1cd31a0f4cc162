/*
 * Opens a folder in the desktop's file browser and turns the outcome into a dialog sentence. The
 * folder must be an existing directory whose path resolves to an absolute system path. xdg-open is
 * then spawned detached, with the inherited environment.
 */
#include "fumorant2/app/open_folder.h"

#include <fmt/format.h>

#include <optional>

#include "runtime/log.h"
#include "vfsys/path.h"
#include "vfsys/process_provider.h"

namespace fumorant2 {

Open_Folder_Result open_folder_in_file_browser(vfsys::Context* fs, std::string_view folder) {
    // An empty path or anything that is not a directory, including a missing one, is Missing.
    if (folder.empty() || vfsys::query(fs, folder) != vfsys::Ent_Kind::DIRECTORY) return Open_Folder_Result::Missing;
    // Only a folder on the system's file tree can be shown; a path that keeps a scheme
    // lies inside an archive or in memory.
    const std::optional<std::string> absolute = vfsys::path_absname(fs, folder);
    // A path that does not resolve to an absolute system path is also reported as Missing.
    if (!absolute || !absolute->starts_with('/')) return Open_Folder_Result::Missing;
    const std::string command[] = {"xdg-open", *absolute};
    // Opened only means the process started; it is not waited for, so a browser that fails later
    // still counts as opened.
    const auto started = vfsys::process_spawn(
        fs, command, {}, {vfsys::Process_Flag::INHERIT_ENVIRONMENT, vfsys::Process_Flag::DETACHED}, "");
    if (!started) {
        runtime::log_error("Could not start xdg-open for {}", *absolute);
        return Open_Folder_Result::Not_Started;
    }
    return Open_Folder_Result::Opened;
}

std::string open_folder_failure_text(Open_Folder_Result result, std::string_view folder) {
    switch (result) {
    case Open_Folder_Result::Opened: return {};
    case Open_Folder_Result::Missing: return fmt::format("The folder {} does not exist yet.", folder);
    case Open_Folder_Result::Not_Started:
        return fmt::format("The file browser could not be started for {} (xdg-open).", folder);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

}  // namespace fumorant2
