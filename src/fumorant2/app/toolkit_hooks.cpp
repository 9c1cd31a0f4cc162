#include "fumorant2/app/toolkit_hooks.h"

#include <string>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/ui/panel_fullscreen.h"
#include "tessel/panel_tree.h"

namespace fumorant2 {

namespace {

App& app_of(void* app) { return *static_cast<App*>(app); }

// What a "shortcut://" link in text from a project file or the web may do: move the view,
// play and reset the simulation, open windows. Nothing that edits the project, writes or
// opens files, or quits (a project file could otherwise end the program without the
// unsaved-changes prompt).
const std::vector<std::string> outside_link_commands = {
    "pause", "reset", "toggle-follow-playhead", "reset-camera", "focus-camera-on-active", "camera-front",
    "camera-right", "camera-top", "center-graph", "reset-graph-zoom", "toggle-fullscreen-viewport",
    "toggle-fullscreen-graph", "toggle-fullscreen-timeline", "toggle-fullscreen-node-details",
    "toggle-floating-viewport", "toggle-viewport-settings", "toggle-viewport-stats", "open-command-palette",
    "open-parameter-palette", "open-project-palette", "open-preferences", "open-project-settings",
    "open-export-variations",
};

}  // namespace

tessel::Hooks toolkit_hooks(App& app) {
    tessel::Hooks hooks;
    hooks.app = &app;
    hooks.outside_link_commands = outside_link_commands;
    hooks.panel_fullscreen_toggle = [](void* a, tessel::Context* ctx, uint64_t panel) {
        panel_fullscreen_toggle(ctx, &app_of(a).main_ui, panel);
    };
    hooks.queue_panel_rect = [](void* a, tessel::Context* ctx, std::string_view panel_name) -> uint64_t {
        return tessel_panel_tree::queue_panel_rect(ctx, &app_of(a).main_ui.panel_tree, panel_name);
    };
    hooks.save_project_incremental = [](void* a) { save_project_incremental(app_of(a)); };
    hooks.manipulator_tool = [](void* a) -> int64_t {
        const Main_Ui& ui = app_of(a).main_ui;
        graph::Context* graph = ui.project != nullptr ? ui.project->graph : nullptr;
        return graph != nullptr && get_manipulated_node(graph) != nullptr ? ui.manipulator_mode : -1;
    };
    return hooks;
}

}  // namespace fumorant2
