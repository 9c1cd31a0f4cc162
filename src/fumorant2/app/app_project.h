#pragma once
// The open project as the program hands it on: the services that load and create it,
// and the main window's view of it, filled before the main UI and read back after.

#include "fumorant2/project/project.h"
#include "fumorant2/project/project_services.h"
#include "fumorant2/ui/main_ui.h"

namespace fumorant2 {

struct App;

Project_Services project_services(App& app);

// What the main window sees of `project` and the simulator's time; nullptr leaves nothing
// to see.
void fill_ui_project(const Project* project, double simulation_time, Ui_Project* ui);

// What the main window changed: playback, time, the chosen camera and the display
// switches.
void apply_ui_project(const Ui_Project& ui, Project* project);

}  // namespace fumorant2
