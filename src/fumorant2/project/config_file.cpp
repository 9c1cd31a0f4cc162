/*
 * Loads and saves the configuration file through the file-system context. load_config reads the
 * file into an ini document, hands it (or an empty one when reading fails) to apply_config, and
 * records the end time. save_config turns the settings into text and writes it atomically.
 */
#include <chrono>

#include "fumorant2/project/config.h"
#include "runtime/log.h"
#include "vfsys/path.h"
#include "vfsys/stream.h"

namespace fumorant2 {

namespace {

double wall_clock_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

Config_Load_Result load_config(const Config_Host& host, App_Settings& settings) {
    runtime::log_info("Trying to load config file: {}", host.path);
    std::optional<ini::Document> document = ini::load_file(host.vfsys_ctx, host.path);
    Config_Load_Result result;
    result.file_read = document.has_value();
    // With no file, an empty document still goes through apply_config, so the limits and the
    // UI-scale check run on the start-up values.
    result.release_notes_due = apply_config(document ? *document : ini::Document(), host, settings);
    result.recovery_autosave_time = wall_clock_seconds();
    runtime::log_info("Loaded config");
    return result;
}

bool save_config(const Config_Host& host, const App_Settings& settings) {
    runtime::log_info("Saving to config file: {}", host.path);
    const std::string text = config_text(settings_to_save(host, settings));
    // The folder below the user's configuration folder may not exist yet.
    if (std::string folder = vfsys::path_dirname(host.vfsys_ctx, host.path); !folder.empty())
        vfsys::mkdir_all(host.vfsys_ctx, folder);
    const bool ok = vfsys::write_entire_file_atomic(
        host.vfsys_ctx, host.path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!ok) runtime::log_error("Could not write the config file {}", host.path);
    return ok;
}

}  // namespace fumorant2
