/*
 * Polls named shortcut commands each frame and applies them to the Main_Ui, its settings and its
 * project. Simple commands are table-driven: toggles reach their flag through a function that
 * returns its address, and the window, fullscreen, quality and layout commands map a command to a
 * value or an index. ui_main_commands runs every check in a fixed order, then tracks the active
 * node and the zoom, and returns whether playback should go on this frame.
 */
#include "fumorant2/ui/main_commands.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/panel_layout.h"
#include "graph/automation.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/subgraph.h"
#include "graph/update.h"
#include "graph/walks.h"
#include "tessel/input.h"
#include "tessel/options.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/window.h"
#include "tessel/ids.h"

namespace fumorant2 {

namespace {

// A command that flips one flag.
struct Toggle_Command {
    std::string_view command;
    // Returning the flag's address lets one constexpr table hold flags that live in different
    // objects: settings, project and UI.
    bool* (*flag)(Main_Ui* ui);
};

// Each command is polled every frame, and a performed command flips its flag once.
constexpr std::array<Toggle_Command, 14> toggle_commands = {{
    {"toggle-floating-viewport", [](Main_Ui* ui) { return &ui->settings->general.show_floating_viewport; }},
    {"toggle-viewport-settings", [](Main_Ui* ui) { return &ui->settings->viewport.show_viewport_settings; }},
    {"toggle-viewport-stats", [](Main_Ui* ui) { return &ui->settings->viewport.show_viewport_stats; }},
    {"toggle-viewport-simulation", [](Main_Ui* ui) { return &ui->project->show_simulation; }},
    {"toggle-viewport-unlit-mode", [](Main_Ui* ui) { return &ui->settings->general.unlit; }},
    {"toggle-viewport-bounding-box", [](Main_Ui* ui) { return &ui->project->show_bbox; }},
    {"toggle-viewport-shapes", [](Main_Ui* ui) { return &ui->project->show_shapes; }},
    {"toggle-viewport-backplates", [](Main_Ui* ui) { return &ui->project->show_backplates; }},
    {"toggle-software-cursor", [](Main_Ui* ui) { return &ui->software_cursor_enabled; }},
    {"toggle-input-feedback", [](Main_Ui* ui) { return &ui->input_feedback_enabled; }},
    {"toggle-node-graph-tree", [](Main_Ui* ui) { return &ui->settings->general.show_graph_tree; }},
    {"toggle-timeline-autokey", [](Main_Ui* ui) { return &ui->settings->general.timeline_autokey; }},
    {"toggle-snap-keys-to-frame", [](Main_Ui* ui) { return &ui->settings->timeline.snap_keys_to_frame; }},
    {"toggle-tolvo-sharex-mode", [](Main_Ui* ui) { return &ui->sharex_mode; }},
}};

// Each fullscreen command and the panel number it shows.
constexpr std::array<std::pair<std::string_view, int64_t>, 4> fullscreen_commands = {{
    {"toggle-fullscreen-viewport", 3},
    {"toggle-fullscreen-graph", 1},
    {"toggle-fullscreen-timeline", 4},
    {"toggle-fullscreen-node-details", 2},
}};

// A performed command sets pending_window_name to the window's title; when several fire in one
// frame, the last one in this order wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> window_commands = {{
    {"open-command-palette", "Command Palette"},
    {"open-parameter-palette", "Parameter Palette"},
    {"open-project-palette", "Project Palette"},
    {"open-export-variations", "Export Variations"},
    {"open-preferences", "Preferences"},
    {"open-project-settings", "Project Settings"},
}};

// The positions match render_quality_presets: low, medium and high select entries 0, 1 and 2.
constexpr std::array<std::string_view, 3> quality_commands = {
    "set-viewport-quality-low", "set-viewport-quality-medium", "set-viewport-quality-high"};

// The index passed to ui_switch_layout is the position in this array, 0 to 3.
constexpr std::array<std::string_view, 4> layout_commands = {
    "switch-to-layout-1", "switch-to-layout-2", "switch-to-layout-3", "switch-to-layout-4"};

// Time 0, the graph updated there, recording off, and the driver asked to reset.
void reset_project(Main_Ui* ui, int64_t request) {
    Ui_Project& p = *ui->project;
    p.time = 0;
    // The graph is updated at time 0 with the recording flag still at its old value, and only
    // afterwards is recording turned off; request is stored as given.
    if (p.graph != nullptr) graph::update_graph_at_time(p.graph, 0, p.recording);
    p.recording = false;
    ui->simulation_request = request;
}

void step_once(Main_Ui* ui) {
    Ui_Project& p = *ui->project;
    // 60 is used when there is no graph or no Simulation node.
    double rate = 60;
    if (p.graph != nullptr) {
        if (auto* sim = graph::find_unique_node_of_type<nodes::Node_Simulation>(p.graph)) rate = sim->timestep;
    }
    // The target is the simulation time plus the reciprocal of the node's timestep value, clamped
    // to at least 1: with 30 it is simulation_time + 1/30. Playback stops, and simulation_request
    // becomes 3.
    ui->step_request_time = p.simulation_time + 1.0 / std::max(rate, 1.0);
    ui->simulation_request = 3;
    p.playing = false;
}

// A callback for ask_to_save_then, which runs it after its save question.
void quit_now(Main_Ui* ui) { request_quit(ui); }

// The view parameters of the camera go back to their defaults; its other settings stay.
void reset_camera(Ui_Project* p) {
    constexpr std::array<std::string_view, 6> view_parameters = {
        "distance", "exposed.yaw", "exposed.pitch", "exposed.roll", "exposed.position", "exposed.projection"};
    // Falls back to the project's default camera when there is no graph or the current id finds no
    // node.
    graph::Node* camera = p->graph != nullptr ? graph::find_node_by_id(p->graph, p->current_camera_id) : nullptr;
    if (camera == nullptr) camera = p->default_camera;
    if (camera == nullptr) return;
    for (int64_t id = 0; id < camera->info->parameter_count; ++id) {
        // Ids with no owner, or whose owner has no parameter info, are skipped. A match resets the
        // owner's parameter, and that owner may be a node other than the camera.
        const auto owner = graph::get_exposed_parameter_by_id(camera, id);
        if (!owner) continue;
        const graph::Parameter_Info* info =
            owner->node->info->registry->get_parameter_info(owner->node->info, owner->index);
        if (info == nullptr) continue;
        if (std::find(view_parameters.begin(), view_parameters.end(), info->name) != view_parameters.end())
            graph::set_parameter_to_default(owner->node, owner->index);
    }
}

void toggle_profiler(tessel::Context* ctx) {
    const uint64_t id = tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Profiler");
    // An existing window has its open flag flipped; otherwise the lookup with flags 0 creates it.
    if (tessel::Window* w = tessel::get_window_by_id(ctx, id, tessel::No_Create))
        w->open = !w->open;
    else
        tessel::get_window_by_id(ctx, id, 0);
}

void randomize_parameters(graph::Context* g) {
    // Every randomization entry of every node is randomized, with -1 as the third argument.
    for (graph::Node* node : g->nodes)
        for (const auto& [id, ranges] : node->parameter_randomization) graph::randomize_parameter(node, id, -1);
}

void track_active_node(Main_Ui* ui, tessel::Context* ctx) {
    graph::Context* g = ui->project->graph;
    if (g == nullptr) return;
    // The previous id changes only when the active node changes. Example: switching from A to B
    // makes A the previous id; the shortcut then sets A, and the next frame records B as previous,
    // so repeated presses alternate between the two.
    if (g->active_node_id != ui->last_active_node_id) {
        ui->previous_active_node_id = ui->last_active_node_id;
        ui->last_active_node_id = g->active_node_id;
    }
    if (tessel::shortcut_performed(ctx, "switch-to-previous-node")) g->active_node_id = ui->previous_active_node_id;
}

void apply_zoom(tessel::Context* ctx) {
    const bool reset = tessel::shortcut_performed(ctx, "reset-zoom");
    const bool zoom_in = tessel::shortcut_performed(ctx, "zoom-in");
    const bool zoom_out = tessel::shortcut_performed(ctx, "zoom-out");
    if (!reset && !zoom_in && !zoom_out) return;
    // The scale is applied against default_style, so the sizes are rebuilt from the defaults at
    // the new scale.
    tessel::apply_content_scale(&ctx->style, ctx->default_style,
                                zoomed_scale(ctx->style.scale, reset, zoom_in, zoom_out));
}

}  // namespace

double zoomed_scale(double scale, bool reset, bool zoom_in, bool zoom_out) {
    // A reset starts from 1.0 before the zoom steps, and a zoom in and a zoom out together cancel.
    // Examples: 2.3 zoomed in gives 2.5, clamped to 2.4; a reset with a zoom out gives 0.8.
    double s = reset ? 1.0 : scale;
    if (zoom_in) s += 0.2;
    if (zoom_out) s -= 0.2;
    return std::min(std::max(s, 0.4), 2.4);
}

bool ui_main_commands(tessel::Context* ctx, Main_Ui* ui) {
    Ui_Project& p = *ui->project;
    const auto performed = [ctx](std::string_view command) { return tessel::shortcut_performed(ctx, command); };
    bool stopped = false;  // a step or a reset happened this frame

    if (performed("toggle-follow-playhead")) ui->timeline_follow_playhead = !ui->timeline_follow_playhead;
    // pause and reset are ignored while the export tab is shown; hard-reset is not.
    if (performed("pause") && !ui->export_tab_shown) p.playing = !p.playing;
    if (performed("force-play")) p.playing = true;
    if (performed("step-once")) {
        step_once(ui);
        stopped = true;
    }
    if (performed("reset") && !ui->export_tab_shown) {
        // The two resets differ only in the request value they store.
        reset_project(ui, 1);
        stopped = true;
    }
    if (performed("hard-reset")) {
        reset_project(ui, 2);
        stopped = true;
    }
    if (performed("reset-camera")) reset_camera(&p);
    // quit goes through ask_to_save_then, while force-quit calls request_quit directly.
    if (performed("quit")) ask_to_save_then(ctx, ui, quit_now);
    if (performed("force-quit")) request_quit(ui);
    // toggle-debug has an effect only while the general debug setting is on.
    if (performed("toggle-debug") && ui->settings->general.debug) ui->debug_window_open = !ui->debug_window_open;
    if (performed("toggle-profiler")) toggle_profiler(ctx);
    for (const auto& [command, title] : window_commands)
        if (performed(command)) ui->pending_window_name = title;
    for (const Toggle_Command& t : toggle_commands) {
        if (!performed(t.command)) continue;
        bool* flag = t.flag(ui);
        *flag = !*flag;
    }
    if (performed("toggle-timeline-recording")) {
        p.recording = !p.recording;
        // Turning recording on also starts playback; turning it off leaves playback as it was.
        p.playing = p.playing || p.recording;
    }
    for (const auto& [command, panel] : fullscreen_commands)
        if (performed(command)) ui->fullscreen_panel = ui->fullscreen_panel == panel ? 0 : panel;
    for (size_t i = 0; i < quality_commands.size(); ++i)
        if (performed(quality_commands[i])) ui->settings->viewport_render_quality = render_quality_presets[i];
    // Needs a graph; without one, nothing happens.
    if (performed("randomize-parameters") && p.graph != nullptr) randomize_parameters(p.graph);
    for (size_t i = 0; i < layout_commands.size(); ++i)
        if (performed(layout_commands[i])) ui_switch_layout(&ui->settings->ui, &ui->panel_tree, int64_t(i));
    // Runs after all the commands, so a previous-node switch lands after this frame's other
    // changes.
    track_active_node(ui, ctx);
    apply_zoom(ctx);
    // A step or a reset this frame returns false even while playing; p.playing itself keeps the
    // value set above, and step_once has already cleared it.
    return p.playing && !stopped;
}

}  // namespace fumorant2
