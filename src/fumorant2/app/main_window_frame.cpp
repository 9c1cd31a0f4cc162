#include "fumorant2/app/app.h"
#include "fumorant2/ui/ui_main.h"

namespace fumorant2 {

void main_window_frame(App& app) {
    Main_Ui& ui = app.main_ui;
    ui.project = &app.ui_project;
    ui.settings = &app.settings;
    ui.platform = app.platform_state;
    ui.update_available = app.update_available;
    // Whether the project plays matters only once the program keeps a project whose time
    // advances; until then the frame's result has no reader.
    ui_main(app.platform_state->ctx, &ui);
}

}  // namespace fumorant2
