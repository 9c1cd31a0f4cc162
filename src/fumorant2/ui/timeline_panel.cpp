/*
 * Draws the docked timeline panel and fills the timeline widget's host record from the open
 * project, the app settings and the main UI. Most host fields are pointers into the project and
 * the settings, so edits made by the widget land there directly. The callbacks get the Main_Ui
 * back through `user_data` to convert frames at the Simulation node's rate, report looping and
 * move the playhead. Each frame the panel builds the animation ranges, draws the timeline over
 * them and then writes changed import ranges back to their nodes, in that order.
 */
#include "fumorant2/ui/timeline_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/ui/docked_panel.h"
#include "fumorant2/ui/timeline_loop_menu.h"
#include "fumorant2/ui/timeline_ranges.h"
#include "tessel/graph/parameters/bounds_window.h"
#include "graph/update.h"
#include "graph/walks.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

namespace {

Main_Ui* main_ui(void* user_data) { return static_cast<Main_Ui*>(user_data); }

nodes::Node_Simulation* simulation_node(Main_Ui* ui) {
    graph::Context* g = ui->project != nullptr ? ui->project->graph : nullptr;
    return g != nullptr ? graph::find_unique_node_of_type<nodes::Node_Simulation>(g) : nullptr;
}

// The rate is the Simulation node's timestep, raised to at least 1, so a timestep of 0 converts at
// 1 frame per second. Without a Simulation node the rate is 60.
double frame_rate(void* user_data) {
    const nodes::Node_Simulation* sim = simulation_node(main_ui(user_data));
    return sim != nullptr ? std::max(sim->timestep, 1.0) : 60.0;
}

// Either the project's loop or the node's Loop_Simulation mode counts as looping.
// Repeat_Simulation does not.
bool timeline_is_looping(void* user_data) {
    Main_Ui* ui = main_ui(user_data);
    const nodes::Node_Simulation* sim = simulation_node(ui);
    return (ui->project != nullptr && ui->project->loop) ||
           (sim != nullptr && sim->looping_mode == fumorant_simulator::Simulation_Looping_Mode::Loop_Simulation);
}

}  // namespace

std::string_view timeline_header_command(int64_t pressed, bool shift) {
    static constexpr std::string_view commands[] = {"toggle-snap-keys-to-frame", "fit-timeline-view-to-all",
                                                    "fit-timeline-view-to-selected", "reset-curve-editor-zoom"};
    // Negative or too-large indices give an empty command, which the caller skips. Index 3 with
    // Shift becomes the full zoom reset.
    if (pressed < 0 || pressed >= int64_t(std::size(commands))) return {};
    return pressed == 3 && shift ? "reset-timeline-zoom" : commands[pressed];
}

// At the default rate of 60, 120 frames are 2 seconds.
double timeline_frames_to_seconds(double frames, void* ui) { return frames / frame_rate(ui); }

// Rounds to whole frames: 0.51 s at 60 fps is 30.6, which becomes 31.
double timeline_seconds_to_frames(double seconds, void* ui) { return std::round(seconds * frame_rate(ui)); }

void timeline_set_time(double seconds, void* user_data) {
    Ui_Project* p = main_ui(user_data)->project;
    if (p == nullptr) return;
    p->time = std::max(seconds, 0.0);
    // The graph is evaluated at the clamped time, and the recording flag is passed along to that
    // evaluation.
    if (p->graph != nullptr) graph::update_graph_at_time(p->graph, p->time, p->recording);
}

// Dereferences `ui->project` and `ui->settings` without checking them, so callers must have both.
// The returned host points into the project, the settings, the UI and `regions`, and must not
// outlive any of them.
tessel_graph_timeline::Timeline_Host timeline_host(Main_Ui* ui, tessel_graph_timeline::Animation_Region_Map* regions) {
    tessel_graph_timeline::Timeline_Host host;
    Ui_Project* p = ui->project;
    App_Settings* settings = ui->settings;
    host.graph = p->graph;
    host.playing = &p->playing;
    host.recording = &p->recording;
    host.time = &p->time;
    host.simulation_time = p->simulation_time;
    host.loop = &p->loop;
    host.loop_region = &p->loop_region;
    // The repeat frames are exposed only while the node is in Repeat_Simulation mode. Otherwise
    // this host field is not set here.
    if (nodes::Node_Simulation* sim = simulation_node(ui);
        sim != nullptr && sim->looping_mode == fumorant_simulator::Simulation_Looping_Mode::Repeat_Simulation)
        host.repeat_frame = &sim->repeat_frames;
    host.autokey = &settings->general.timeline_autokey;
    host.show_parameter_request = {&ui->parameter_focus_request.scroll, &ui->parameter_focus_request.parameter_index,
                                   &ui->parameter_focus_request.time};
    host.status_bar = &ui->status_items;
    host.sync = &settings->general.sync_timeline_to_sim;
    host.follow_playhead = &ui->timeline_follow_playhead;
    host.use_frame_units = &settings->timeline.use_frame_units;
    host.snap_keys_to_frame = &settings->timeline.snap_keys_to_frame;
    host.node_registry = ui->node_registry;
    host.animation_regions = regions;
    host.show_modulator_output = settings->timeline.show_modulator_output;
    host.playback_locked = ui->export_tab_shown;
    // Keys are set when autokey is on and playback has stopped, or at any time while recording.
    host.autokey_active = (!p->playing && settings->general.timeline_autokey) || p->recording;
    host.frames_to_seconds = timeline_frames_to_seconds;
    host.seconds_to_frames = timeline_seconds_to_frames;
    host.is_looping = timeline_is_looping;
    host.set_time = timeline_set_time;
    host.loop_button = timeline_loop_button;
    host.bounds_window = tessel_graph_parameters::parameter_bounds_window;
    host.user_data = ui;
    return host;
}

void ui_timeline(tessel::Context* ctx, Main_Ui* ui, tessel_panel_tree::Tree* tree) {
    const bool snapping = ui->settings != nullptr && ui->settings->timeline.snap_keys_to_frame;
    // The order of these buttons is the index that `timeline_header_command` maps to a command.
    const tessel::Section_Button buttons[] = {
        {snapping ? "snap_on" : "snap_off", "Snap keys to frames"},
        {"center_view", "Fit view to all keys"},
        {"fitview", "Fit view to selected keys"},
        {"default_zoom", "Reset vertical zoom to default; Shift+Click to reset vertical and horizontal zoom"},
    };
    Docked_Header header;
    header.buttons = buttons;
    if (!begin_docked_panel(ctx, ui, tree, "timeline", nullptr, &header)) return;
    // The header command runs before the timeline is drawn in the same frame.
    const std::string_view command =
        timeline_header_command(header.pressed, ctx->io.modifiers.has(tessel::Modifier_Key::Shift));
    if (!command.empty()) tessel::perform_shortcut(ctx, command);
    docked_panel_tab(ctx, header, "#timeline_tabs", "Timeline");
    if (ui->project != nullptr && ui->project->graph != nullptr && ui->settings != nullptr) {
        Timeline_Ranges ranges;
        // The ranges live only for this frame. The regions that point into them must be written
        // back before `ranges` goes out of scope, which is why the write-back follows the draw.
        build_timeline_ranges(ui, &ranges);
        tessel_graph_timeline::Timeline_Host host = timeline_host(ui, &ranges.regions);
        tessel_graph_timeline::timeline(ctx, &host);
        write_back_import_ranges(ui, ranges);
    }
    end_docked_panel(ctx);
}

}  // namespace fumorant2
