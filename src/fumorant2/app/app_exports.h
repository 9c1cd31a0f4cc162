#pragma once
// The export pipeline inside the program: what the export sees of the program, and the
// command-line export driver in the frame's export seam.

#include <string_view>

namespace fumorant2 {

struct App;

// Points the export's host at the program's services, the current project and the main
// window's dialog box.
void bind_export_host(App& app);

// The running export's part of a frame in which the simulation stepped: captures, reads
// back and writes what this step owes.
void step_export(App& app);

// The driver steps at the start of every frame; while it exports, export popups become
// its failure line instead of dialogs.
void install_commandline_export(App& app);

// Ends a running export before the project it reads goes away: its queued writes are
// collected and the files it wrote are listed in the log and, with `tell_user`, in the
// "Export Cancelled" popup (a command-line export's failure line). `why` is a clause:
// "another project was opened". Nothing when no export runs. A variation run ends too,
// its graph put back into this project.
void stop_export_run(App& app, std::string_view why, bool tell_user);

// The command line asks for an export: the run opens no dialog that only informs.
bool commandline_export_requested(const App& app);

// A project that cannot load while a command-line export starts up is the run's failure
// (its first step ends the process with it) and no dialog: true when it was taken so.
bool commandline_export_takes_load_error(App& app, std::string_view path, std::string_view error);

// The program's exit: stops a running export, so that its files are whole. A command-line
// export that was still running ends the process with exit code 1 and its line.
void stop_export_for_exit(App& app);

}  // namespace fumorant2
