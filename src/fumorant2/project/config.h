#pragma once
// The configuration file: read once at start-up into App_Settings, written once at
// normal exit from them.
//
//   Config_Host host{&vfsys_ctx, &sdl_display_facts, config_path(&vfsys_ctx)};
//   Config_Load_Result loaded = load_config(host, settings);
//   ...
//   save_config(host, settings);
//
// load_config expects the settings in their start-up state: a value the file does not
// give keeps the value the record holds. A missing or unreadable file leaves them so.
// save_config replaces the file in one step, so a failed or interrupted save leaves the
// previous file as it was.

#include <string>

#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/display_facts.h"
#include "fumorant2/project/ini.h"

namespace vfsys {
struct Context;
}

namespace fumorant2 {

struct Config_Host {
    vfsys::Context* vfsys_ctx = nullptr;
    const Display_Facts* display = &no_display_facts;
    std::string path;  // normally config_path(vfsys_ctx)
};

struct Config_Load_Result {
    bool file_read = false;
    // The file was written by another version (or there was none): show the release notes.
    bool release_notes_due = false;
    // Wall-clock seconds since 1970 when loading ended: the recovery autosave's clock
    // starts here.
    double recovery_autosave_time = 0;
};

Config_Load_Result load_config(const Config_Host& host, App_Settings& settings);
// False, with an error logged, when the file could not be written.
bool save_config(const Config_Host& host, const App_Settings& settings);

// The halves of loading and saving without the file. apply_config also selects the
// dialog provider in the file-system context; it returns whether the release notes are
// due. config_text writes the settings exactly as they are.
bool apply_config(const ini::Document& document, const Config_Host& host, App_Settings& settings);
std::string config_text(const App_Settings& settings);
// The settings with what belongs to the running program filled in: the display's scale
// factor, the program version, the dialog provider in use and the main window's
// placement with the display fingerprint (when there is a window).
App_Settings settings_to_save(const Config_Host& host, const App_Settings& settings);

}  // namespace fumorant2
