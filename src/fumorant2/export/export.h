#pragma once
// Exports of images, particles and volumes: what the application holds (`Export_Context`),
// starting a run for a list of nodes and tearing it down. A start checks the nodes and
// stops at the first problem with a popup; when all pass it makes the run's images,
// read-back buffers and VDB memory, opens single-file particle archives and restarts the
// simulation at frame 0. From then on the per-frame export step does the work.
//
//   fumorant2::export_init(&app.exports, now, selected_nodes, true);
//   if (app.exports.state.running) ...
//   fumorant2::export_cancel(&app.exports);

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fumorant2/export/export_state.h"
#include "fumorant2/nodes/output_names.h"
#include "fumorant2/project/project_thumbnail.h"
#include "fumorant2/setup/graph_queries.h"

namespace assetry {
struct Context;
}
namespace dialog_box {
struct Dialog_Box;
}
namespace vfsys {
struct Context;
}
namespace fumorant_simulator {
struct Context;
}
namespace graph {
struct Node;
}
namespace nodes {
struct Node_Camera;
}

namespace fumorant2 {

struct Project;
struct General_Settings;

// One capture of a Render node: what to render, at which size, and the part of the
// camera's view it shows (a flipbook cell is rendered with the cell's projection shift).
struct Capture_Request {
    nodes::Node_Render* node = nullptr;
    nodes::Node_Camera* camera = nullptr;
    const Export_Image_Batch* batch = nullptr;
    std::array<uint32_t, 2> size{};        // W, H in pixels
    std::array<float, 2> tile_size{};      // tw, th
    std::array<float, 2> pixel_offset{};   // ox, oy
    // The batch whose capture the chain holds, rendered just before from the same state
    // for the same node and cell; null for the node's first batch.
    const Export_Image_Batch* follows = nullptr;
};

// The simulator's render of the capture (capture_render.cpp).
void render_capture_with_simulator(void* app, fumorant_simulator::Context* sim,
                                   fumorant_simulator::Texture_Swap_Chain* chain, const Capture_Request& request);

// What the export uses of the rest of the program. The procedures default to doing
// nothing (and to no path variables), so tests and early start-up run without them.
struct Export_Host {
    Project* project = nullptr;  // its root graph is where node ids are looked up
    fumorant_simulator::Context* simulator = nullptr;
    vfsys::Context* vfsys = nullptr;
    General_Settings* settings = nullptr;  // export_warn_on_overwrite, sync_timeline_to_sim
    dialog_box::Dialog_Box* dialog = nullptr;
    assetry::Context* assets = nullptr;  // the image writers; its job system converts captures
    void* app = nullptr;  // handed to the procedures below
    // The global and user path variables ("$(project)", "$(date)", ...).
    std::vector<nodes::Caller_Variable> (*path_variables)(void* app) = [](void*) {
        return std::vector<nodes::Caller_Variable>{};
    };
    // The same request to the simulation as the "hard-reset" command, taken by the next
    // setup.
    void (*request_hard_reset)(void* app) = [](void*) {};
    // Lifts the playback range a thumbnail run restricts.
    void (*clear_playback_range)(void* app) = [](void*) {};
    // Told after the run wrote the project's playback: its time and playing flag, or its
    // range (loop flag and region).
    void (*playback_changed)(void* app) = [](void*) {};
    // Rebuilds the graph's modulation at time 0 (the project was set to time 0 first).
    void (*reset_modulation)(void* app) = [](void*) {};
    // Starts loading an image file as the project thumbnail (the thumbnail cache's
    // load); nullptr when it cannot be started.
    std::unique_ptr<Project_Thumbnail> (*load_thumbnail_file)(void* app, std::string_view path) =
        [](void*, std::string_view) { return std::unique_ptr<Project_Thumbnail>{}; };
    // Told after a popup went into the dialog box, so that nothing else asked for in the
    // same UI frame replaces it.
    void (*dialog_shown)(void* app) = [](void*) {};
    // Sends a popup elsewhere (the command-line export prints it); nullptr shows it in the
    // dialog box.
    void (*report_error)(void* app, std::string_view title, std::string_view heading,
                         std::string_view message) = nullptr;
    // Renders one capture into the current texture of `chain` as RGBA.
    void (*render_capture)(void* app, fumorant_simulator::Context* sim, fumorant_simulator::Texture_Swap_Chain* chain,
                           const Capture_Request& request) = render_capture_with_simulator;
};

struct Export_Context;

// A start held across the overwrite prompt: node ids, looked up again when the user
// answers "Overwrite".
struct Pending_Export {
    double now = 0;
    std::vector<uint64_t> node_ids;
    void (*continuation)(Export_Context* ctx) = nullptr;  // run by the answer "Overwrite"
};

struct Export_Context {
    Export_State state;
    Export_Host host;
    Pending_Export pending;
};

// Checks the nodes and starts a run; success shows as `state.running`. With
// `confirm_overwrite` an existing first output file raises the overwrite prompt first.
void export_init(Export_Context* ctx, double now, std::span<graph::Node* const> nodes, bool confirm_overwrite);

// Starts a thumbnail run of one Render node and one of its destination rows: 8-bit images
// kept in memory, the first of which becomes the project thumbnail when the run ends.
// Unless `confirmed`, a looping simulation that does not cover the node's frames raises a
// prompt whose fix button starts the run again, confirmed, after fixing the Simulation node.
void export_init_thumbnail(Export_Context* ctx, double now, nodes::Node_Render* node, int64_t row, bool confirmed);

// Why a Render or VDB export node cannot run for want of an upstream node, if it cannot.
std::optional<std::string> export_connection_problem(std::span<graph::Node* const> list);

// The simulation starts again from frame 0, playing, with the timeline following it; the
// fluid itself is cleared by the hard reset the next setup takes from the request. With
// `reset_steps` the simulator's step count and time go back to 0 at once.
void export_restart_simulation(Export_Host& host, bool reset_steps);

// The prompt's continuation: starts the held nodes that still exist, without the prompt.
void resume_pending_export(Export_Context* ctx);

// Ends the run, releasing everything it holds; safe on an idle or half-built state.
void export_cancel(Export_Context* ctx);

// Ends the run for good before what it reads goes away (its project, the program): first
// waits for the file writes it queued, which a cancel would drop, then cancels. The paths
// of the files it wrote, in order.
std::vector<std::string> export_stop(Export_Context* ctx);

// After a thumbnail run: the written image becomes the project thumbnail, laid out as the
// run's flipbook. The current thumbnail stays when the image cannot be loaded.
void set_project_thumbnail_from_file(Export_Context* ctx, std::string_view path);

// The node of an id in the project's root graph, while it exists there (and, for the
// typed form, has the type).
graph::Node* export_find_node(const Export_Host& host, uint64_t id);
template <typename T>
T* export_find_node_of(const Export_Host& host, uint64_t id) {
    graph::Node* node = export_find_node(host, id);
    return node != nullptr ? typed_node<T>(node) : nullptr;
}

}  // namespace fumorant2
