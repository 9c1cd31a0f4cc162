/*
 * Starts an export run of one Render node whose output becomes the project's thumbnail, and
 * installs that thumbnail once the run has written its file. Before the run starts, the node's
 * frame range is checked against the Simulation node's looping mode. A mismatch raises a prompt,
 * and its answer re-enters the start, confirmed, with the fix applied. The start then resets the
 * shared Export_State to this one node and marks it running, leaving the per-frame work to the
 * export update. set_project_thumbnail_from_file reads the grid size that the start stored in the
 * state.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "fumorant2/export/export.h"
#include "fumorant2/export/export_frames.h"
#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/export_popups.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/project/project.h"
#include "fumorant2/simulator/context.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// A start held across the looping prompt. The node is kept by id: the user may delete it
// while the prompt is open.
struct Thumbnail_Request {
    Export_Context* ctx = nullptr;
    double now = 0;
    // The node is looked up again when the answer comes; if it was deleted meanwhile, the answer
    // does nothing.
    uint64_t node_id = 0;
    int64_t row = 0;
};

struct Looping_Problem {
    std::string_view message;
    std::string_view fix;
};

// The loop the simulation runs now: the simulator's, else the one the project's loop
// region gives at the node's rate.
std::array<int64_t, 2> current_loop_bounds(const Export_Host& host, const nodes::Node_Simulation* sim) {
    // A running simulator's bounds take precedence over the project settings.
    if (host.simulator != nullptr) return host.simulator->sim_ctx.loop_bounds;
    std::array<int64_t, 2> bounds{};
    // Without a project the bounds stay 0 to 0, which fails any range other than 0 to 0.
    if (host.project == nullptr) return bounds;
    for (size_t i = 0; i < 2; ++i)
        bounds[i] = int64_t(std::round(host.project->settings.loop_region[i] * sim->timestep));
    return bounds;
}

std::optional<Looping_Problem> looping_problem(const Export_Host& host, const nodes::Node_Simulation* sim,
                                               int64_t first, int64_t last) {
    using Mode = fs::Simulation_Looping_Mode;
    // A repeat count of 60 against a last frame of 64 is a problem, since 64 > 60.
    if (sim->looping_mode == Mode::Repeat_Simulation && double(last) > sim->repeat_frames)
        return Looping_Problem{"Simulation node has a looping mode of \"Repeat Simulation\" frame count which is less "
                               "than the maximum frame of the export.",
                               "Set Repeat Frames"};
    // The bounds must equal the range exactly: a simulation looping 0 to 95 against a node
    // exporting 0 to 63 is a problem.
    if (sim->looping_mode == Mode::Loop_Simulation && current_loop_bounds(host, sim) != std::array{first, last})
        return Looping_Problem{"Simulation node has a looping mode of \"Looping Simulation\" loop bounds do not match "
                               "the export node's range.",
                               "Set Bounds"};
    return std::nullopt;
}

void thumbnail_prompt_answer(void* data, int64_t button) {
    // The request is owned here and freed on every answer, the cancel included.
    const std::unique_ptr<Thumbnail_Request> request(static_cast<Thumbnail_Request*>(data));
    // Button 0 is the fix, the first button shown; any other answer ends the start.
    if (button != 0) return;
    if (auto* node = export_find_node_of<nodes::Node_Render>(request->ctx->host, request->node_id))
        export_init_thumbnail(request->ctx, request->now, node, request->row, true);
}

// Both fixes, whichever the problem was: the loop and the repeat count then agree with
// the node's frames.
void fix_simulation(Export_Host& host, nodes::Node_Simulation* sim, int64_t first, int64_t last) {
    if (host.simulator != nullptr) host.simulator->sim_ctx.loop_bounds = {first, last};
    sim->loop_bounds = {double(first), double(last)};
    sim->repeat_frames = double(last);
}

// A looping simulation plays only the node's frames; without looping the whole timeline.
void restrict_playback(Export_Host& host, const nodes::Node_Simulation* sim, int64_t first, int64_t last) {
    if (host.project == nullptr) return;
    Project_Settings& settings = host.project->settings;
    if (sim->looping_mode == fs::Simulation_Looping_Mode::No_Looping) {
        settings.loop = false;
    } else {
        // Frames are turned back into region units, and the rate is at least 1 so a zero timestep
        // cannot divide by zero: frames 0 to 48 with a timestep of 24 give 0 to 2.
        const double rate = std::max(sim->timestep, 1.0);
        settings.loop = true;
        settings.loop_region = {double(first) / rate, double(last) / rate};
    }
    // The host is notified in both branches.
    host.playback_changed(host.app);
}

}  // namespace

void export_init_thumbnail(Export_Context* ctx, double now, nodes::Node_Render* node, int64_t row, bool confirmed) {
    Export_Host& host = ctx->host;
    // A node with no frames starts nothing and shows no message.
    const int64_t frames = nodes::round_integer(nodes::node_render_get_num_frames(node, false));
    if (frames == 0) return;
    const Export_Frame_Range range = export_frame_range(node);
    const int64_t first = range.first;
    const int64_t last = export_last_frame(range);

    graph::Node* const list[] = {node};
    // This is checked before the Simulation lookup, so a bad connection is reported even without a
    // Simulation node.
    if (std::optional<std::string> problem = export_connection_problem(list)) {
        show_export_error(host, "Export Error", "Cannot Export", *problem);
        return;
    }
    auto* sim = host.project != nullptr
                    ? graph::find_unique_node_of_type<nodes::Node_Simulation>(host.project->graph)
                    : nullptr;
    // Without a unique Simulation node in the project graph, the start ends silently.
    if (sim == nullptr) return;

    if (std::optional<Looping_Problem> problem = looping_problem(host, sim, first, last)) {
        if (!confirmed) {
            // The start's arguments are kept for the answer, and the node only by its id.
            auto* request = new Thumbnail_Request{ctx, now, node->id, row};
            show_popup(host, "Cannot Export", "Cannot Export With Current Settings", problem->message,
                       "popup_warning", {problem->fix, "Cancel"}, thumbnail_prompt_answer, request);
            // Without a dialog box nobody answers: the request goes with the prompt.
            if (host.dialog == nullptr) thumbnail_prompt_answer(request, 1);
            return;
        }
        fix_simulation(host, sim, first, last);
    }
    // This runs on every start, the confirmed one included, so playback matches the exported
    // frames.
    restrict_playback(host, sim, first, last);

    Export_State& state = ctx->state;
    // A thumbnail run exports this node alone, whatever node lists an earlier run left behind.
    state.render_nodes.clear();
    state.vdb_nodes.clear();
    state.particle_nodes.clear();
    state.total_frames = export_end_frame(sim->looping_mode, range);
    node->ready_for_export = false;
    node->num_exported_frames = 0;
    // The sizes are snapshotted because capture_placement reads cached_sizes, so edits to the node
    // during the run do not move its cells.
    node->cached_sizes = node->sizes;
    // On failure the partial set-up is torn down before the error is shown.
    if (!export_group_init(&state, node, row)) {
        export_cancel(ctx);
        show_export_error(host, "Export Error", "Cannot Export", "Out of memory - failed to initialize the export.");
        return;
    }
    state.render_nodes.push_back(node->id);
    state.stepped = false;
    state.captured_frames = 0;
    state.elapsed = 0;
    state.start_time = now;
    state.last_capture_time = now;
    state.initial_render_node_count = 1;
    state.initial_vdb_node_count = 0;
    state.initial_particle_node_count = 0;
    state.capture_chain = std::make_unique<fs::Texture_Swap_Chain>();
    state.preview_chain = std::make_unique<fs::Texture_Swap_Chain>();
    async_queue_reset(&state.queue);
    export_restart_simulation(host, false);
    // The flags are set last; export_update does nothing until running is set, and it also waits
    // for stepped.
    state.thumbnail_mode = true;
    // The grid and frame count are kept for set_project_thumbnail_from_file at the finish.
    state.thumbnail_columns = nodes::round_integer(node->sizes.flipbook_col_row[0]);
    state.thumbnail_rows = nodes::round_integer(node->sizes.flipbook_col_row[1]);
    state.thumbnail_frames = frames;
    state.running = true;
}

void set_project_thumbnail_from_file(Export_Context* ctx, std::string_view path) {
    if (ctx->host.project == nullptr) return;
    std::unique_ptr<Project_Thumbnail> thumbnail = ctx->host.load_thumbnail_file(ctx->host.app, path);
    // A file that fails to load leaves the project's current thumbnail in place.
    if (!thumbnail) return;
    thumbnail->columns = ctx->state.thumbnail_columns;
    thumbnail->rows = ctx->state.thumbnail_rows;
    thumbnail->frame_count = ctx->state.thumbnail_frames;
    // This replaces any earlier thumbnail; the grid comes from the run's start, not from the file.
    ctx->host.project->thumbnail = std::move(thumbnail);
}

}  // namespace fumorant2
