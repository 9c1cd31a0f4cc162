/*
 * Draws the Project Settings window for the open project by passing `ui_settings_window` a fixed
 * table of five page sections, with its window state kept in `ui->project_settings.window`.
 */
#include "fumorant2/ui/project_settings.h"

#include "fumorant2/ui/main_ui.h"

namespace fumorant2 {

namespace {

const Settings_Section project_settings_sections[] = {
    {"General", "settings_general", project_settings_general, true},
    {"Renderer", "settings_renderer", project_settings_renderer, true},
    {"Notes", "settings_notes", project_settings_notes},
    {"Thumbnail", "settings_thumbnail", project_settings_thumbnail},
    {"Debug", "settings_notes", project_settings_debug},
};

}  // namespace

void ui_project_settings(tessel::Context* ctx, Main_Ui* ui) {
    // Without a project record nothing is drawn, and the Thumbnail page reads `ui->project_record`
    // without checking it.
    if (ui->project_record == nullptr) return;
    const Settings_Window window{PROJECT_SETTINGS_WINDOW, "UI: Project Settings", 640, project_settings_sections,
                                 Page_Frame::Fill_Cell};
    ui_settings_window(ctx, ui, window, &ui->project_settings.window);
}

}  // namespace fumorant2
