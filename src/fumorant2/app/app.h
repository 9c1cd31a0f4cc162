#pragma once
// The running program: the services, the registries, the main window and the settings
// that live from start-up to shutdown, and the seams later subsystems plug into.
//
//   App app{.args = {argv, argv + argc}};
//   return run_program(app);

#include <memory>
#include <string>
#include <vector>

#include "fumorant2/app/commandline_export.h"
#include "fumorant2/app/main_state.h"
#include "fumorant2/app/frame_render.h"
#include "fumorant2/app/seams.h"
#include "fumorant2/app/services.h"
#include "fumorant2/app/ui_node_registry.h"
#include "fumorant2/export/export.h"
#include "fumorant2/overlay/overlay_context.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/config.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/ui/main_ui.h"
#include "graph/registry.h"
#include "tessel/sdl/platform.h"
#include "tessel/thumbnail/thumbnail.h"

namespace fumorant2 {

struct App {
    std::vector<std::string> args;  // args[0] is the program path
    Seams seams;
    Services services;
    graph::Registry node_registry;
    UI_Node_Registry ui_node_registry;
    tessel_sdl::Platform_State* platform_state = nullptr;
    std::unique_ptr<fumorant_simulator::Context> simulator_ctx;
    fumorant_simulator::Splash_Progress splash_progress;  // what the splash screen shows
    Display_Facts display_facts = no_display_facts;
    Commandline_Export commandline_export;  // "--export": export the project, then exit
    App_Settings settings;
    bool update_available = false;
    Main_Ui main_ui;
    Ui_Project ui_project;  // what the main window sees of the project
    Main_State main;        // the frame loop's and the project commands' own state
    Frame_Render_State frame_render;
    std::unique_ptr<overlay::Context> overlay;  // the viewport's gizmos; made with the GPU state
    renderer::Overlay_Drawing overlay_drawing;  // the overlay passes' table over `overlay`
    std::string overlay_fault;                  // why the gizmo meshes could not be made
    Export_Context exports;
    tessel_thumbnail::Context thumbnail_ctx;  // previews of the home screen's cards
};

// Start-up, the main loop until quit, shutdown. The process's exit code: 0 after a
// normal run, 1 when a service, the window, the GPU check or the simulator's GPU
// resources end the start-up.
int run_program(App& app);

}  // namespace fumorant2
