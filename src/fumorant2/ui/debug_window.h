#pragma once
// The debug window beside the content while the configuration's debug key is set and
// "toggle-debug" showed it: a scrolling panel of collapsible sections over the toolkit,
// fonts, project, job system, simulation, undo history, graph, profiler and file system.
// It only reads, except for the section headers, the thread count, the profiler switches
// and the simulation's "print" switch.
//
// The open flags of the sections belong to their positions and are kept across runs in
// ".debug_ui" beside config.ini (64 bytes, one per position).

#include <optional>
#include <string>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"
#include "tessel/debug_panel/debug_panel.h"

namespace fumorant2 {

struct Debug_Panel_State {
    tessel_debug_panel::Section_State sections;  // index 0 at the start of every frame
    std::string file_path;                       // of the stored flags; empty: not stored
    double last_time = 0;                        // toolkit time at the end of the previous frame
    std::optional<double> thread_count;          // the "#threads" slider; the job system's at first
};

// The window's state; made on first use, when the stored flags are read. The context's
// teardown writes them back (a failed write is logged).
Debug_Panel_State* debug_panel_state(tessel::Context* ctx);

// Where the flags are kept: ".debug_ui" in the folder of the configuration file.
std::string debug_ui_path(vfsys::Context* vfsys_ctx);

// The window, in the next layout cell.
void ui_debug(tessel::Context* ctx, Main_Ui* ui);

}  // namespace fumorant2
