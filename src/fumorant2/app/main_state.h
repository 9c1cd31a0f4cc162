#pragma once
// What the frame loop, the project commands and their prompts keep between frames.
// The one modal dialog, the simulation request and the window to open next live in the
// main window's record (Main_Ui); the recent projects and remembered folders in the
// settings.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fumorant2/app/clock.h"

namespace fumorant2 {

struct App;

// The GPU's video memory for the statistics' "VRAM" row, while its driver tells.
struct Gpu_Memory {
    std::string name;
    uint64_t used = 0;      // bytes
    uint64_t capacity = 0;  // bytes
    bool available = false;
};

// Work that waits for the unsaved-changes prompt, or for the next top-level frame.
using Project_Action = void (*)(App& app);

struct Main_State {
    Clock clock;
    // What "Don't Save", or "Save" after a successful save, runs.
    Project_Action pending_project_action = nullptr;
    std::string pending_open_path;  // kept for the open that waits on the prompt
    // The refused project of the old format, for the old-version prompt's answer.
    bool old_version_found = false;
    std::string old_version_project_path;
    // Monotonic seconds of the last recovery autosave and of the last failure logged.
    double last_autosave_time = 0;
    double last_autosave_failure_log = -std::numeric_limits<double>::infinity();
    // Set when the program ends on SIGTERM with unsaved work written to the recovery file.
    bool keep_recovery_file = false;
    // The autosave interval kept while the recovery prompt has it switched off.
    double saved_autosave_interval = 0;
    // While the start-up's recovery prompt is open the frame ends after the main UI; a
    // project becoming current or the prompt's answer ends it.
    bool simulation_suspended = false;
    bool export_preview_animating = false;
    bool overwrite_confirmed = false;
    // A frame step nested in the render callback: what would replace the project or
    // its graph under the running simulation waits for the next top-level frame.
    bool in_simulation_frame = false;
    std::vector<std::string> deferred_commands;
    Project_Action deferred_action = nullptr;
    std::vector<uint8_t> deferred_graph_restore;
    bool graph_restore_pending = false;
    Gpu_Memory gpu_memory;
    bool export_seen_running = false;  // an export ran in the last frame
};

}  // namespace fumorant2
