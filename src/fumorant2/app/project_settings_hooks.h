#pragma once
// What the Project Settings window asks of the program: file dialogs and writes, projects
// loaded beside the current one, thumbnail image files and the thumbnail capture.

#include "fumorant2/ui/main_ui.h"

namespace fumorant2 {

// The hooks reach the app through the platform's user pointer.
void bind_project_settings_hooks(Main_Ui_Hooks& hooks);

}  // namespace fumorant2
