#pragma once
// The application's work inside every UI frame, in a fixed order: the command-line
// export step, the GPU reading, the saved window placement, the export progress, the
// thumbnails, the variation exporter, the main UI, the project time, MIDI, undo and redo,
// the project commands with their prompts, and the recovery autosave.

namespace fumorant2 {

struct App;

void frame_update(App& app);

// Commits the settled input as an undo entry and carries out "undo" and "redo". True
// when the project changed in this frame.
bool handle_project_undo_redo(App& app);

// The first project command performed in this frame.
void handle_project_commands(App& app);

// Writes the recovery file once the configured interval has passed.
void recovery_autosave(App& app);

}  // namespace fumorant2
