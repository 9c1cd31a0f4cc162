/*
 * Copies the open project into the main window's Ui_Project view and writes the window's edits
 * back. `fill_ui_project` copies everything the window shows. `apply_ui_project` returns only
 * playback, time, the chosen camera and render node, the display switches and the viewport tab.
 * Graph, path and undo state never flow back.
 */
#include "fumorant2/app/app_project.h"

#include <algorithm>

#include "fumorant2/app/app.h"
#include "fumorant2/default_project/default_project.h"
#include "fumorant2/nodes/node_camera.h"

namespace fumorant2 {

Project_Services project_services(App& app) {
    return {.vfsys_ctx = &app.services.vfsys,
            .registry = &app.node_registry,
            .general = &app.settings.general,
            .default_project = default_project_bytes()};
}

void fill_ui_project(const Project* project, double simulation_time, Ui_Project* ui) {
    // A null project resets the whole view to its defaults.
    if (project == nullptr) {
        *ui = Ui_Project{};
        return;
    }
    ui->graph = project->graph;
    ui->current_camera_id = project->current_camera_id;
    ui->current_render_node_id = project->current_render_node_id;
    ui->default_camera = project->camera;
    ui->path = project->path;
    // An empty undo history shows as one state with the cursor at 0, since the cursor is clamped
    // at 0 and the count to at least 1.
    ui->undo_cursor = std::max<int64_t>(project->undo.cursor, 0);
    ui->undo_state_count = std::max<int64_t>(int64_t(project->undo.entries.size()), 1);
    // Unsaved whenever the commit counter has moved since the last save.
    ui->unsaved_changes = project->undo.commit_counter != project->saved_undo_counter;
    ui->playing = project->playing;
    ui->recording = project->recording;
    ui->time = project->time;
    ui->simulation_time = simulation_time;
    take_project_settings(project->settings, ui);
    ui->viewport_tab = int64_t(project->viewport_tab);
}

void apply_ui_project(const Ui_Project& ui, Project* project) {
    if (project == nullptr) return;
    project->current_camera_id = ui.current_camera_id;
    project->current_render_node_id = ui.current_render_node_id;
    project->playing = ui.playing;
    project->recording = ui.recording;
    project->time = ui.time;
    project->settings.loop = ui.loop;
    project->settings.loop_region = ui.loop_region;
    project->settings.show_bbox = ui.show_bbox;
    project->settings.show_shapes = ui.show_shapes;
    project->settings.show_backplates = ui.show_backplates;
    project->settings.show_simulation = ui.show_simulation;
    project->settings.show_masking = ui.show_masking;
    // The view holds the tab as an int64, so it is cast back to the enum here.
    project->viewport_tab = Viewport_Tab(ui.viewport_tab);
}

}  // namespace fumorant2
