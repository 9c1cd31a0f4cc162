#pragma once
// The export pipeline inside the program: what the export sees of the program, and the
// command-line export driver in the frame's export seam.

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

}  // namespace fumorant2
