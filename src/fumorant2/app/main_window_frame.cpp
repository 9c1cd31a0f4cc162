#include "fumorant2/app/app.h"
#include "fumorant2/app/app_project.h"
#include "tessel/shortcuts.h"
#include "fumorant2/ui/ui_main.h"

namespace fumorant2 {

void main_window_frame(App& app) {
    Main_Ui& ui = app.main_ui;
    fill_ui_project(current_project, &app.ui_project);
    ui.project = &app.ui_project;
    ui.settings = &app.settings;
    ui.platform = app.platform_state;
    ui.update_available = app.update_available;
    // Whether the project plays matters only once the program keeps a project whose time
    // advances; until then the frame's result has no reader.
    ui_main(app.platform_state->ctx, &ui);
    if (tessel::shortcut_performed(app.platform_state->ctx, "project-save")) save_current_project(app);
}

}  // namespace fumorant2
