/*
 * Validates a set of export nodes and starts an export run. export_init checks, in this order,
 * paths, the destination rows of Render nodes, the overwrite prompt and the upstream connections,
 * and stops at the first problem. The prompt suspends the call; resume_pending_export re-enters it
 * with the stored node ids. set_up_nodes then sorts the nodes into the state's Render, VDB and
 * particle id lists, raises total_frames to the latest end frame, and allocates image groups,
 * particle writers and volume read-back. Last, export_restart_simulation rewinds and plays the
 * simulation so capture starts from step 0.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "fumorant2/export/export.h"
#include "fumorant2/export/export_frames.h"
#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/export_popups.h"
#include "fumorant2/export/particles_writer.h"
#include "fumorant2/export/readback_arena.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/project/project.h"
#include "fumorant2/simulator/context.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

constexpr std::string_view error_title = "Export Error";

bool writes_one_multilayer_file(const nodes::Node_Render* node) {
    // Multi-layer and multi-part EXR put every destination into one file, so destination names
    // need not be distinct or set.
    return node->file_type == nodes::Exported_Image_File_Type::Exr &&
           (node->exr_type == nodes::EXR_Type::Multi_Layer || node->exr_type == nodes::EXR_Type::Multi_Part);
}

// Why the node's destination rows cannot be written, if they cannot.
std::optional<std::string> render_destination_problem(const nodes::Node_Render* node) {
    const bool multilayer = writes_one_multilayer_file(node);
    std::unordered_set<std::string_view> names;
    int64_t connected = 0;
    for (const auto& row : node->rows) {
        if (!destination_connected(row->dst)) continue;
        // Only separate files need unique, non-empty names, because the name is what tells their
        // paths apart.
        if (!multilayer) {
            if (names.contains(row->dst.name)) return fmt::format("Duplicate destination name: {}", row->dst.name);
            if (row->dst.name.empty()) return "Connected destination with no name set";
        }
        ++connected;
        names.insert(row->dst.name);
    }
    // Rows without any linked channel are ignored; if no row is linked, there is nothing to
    // export.
    if (connected == 0) return "No destination mappings";
    const bool names_rows = node->filename.find("$(name)") != std::string::npos ||
                            node->filename.find("$(safename)") != std::string::npos;
    // Two linked rows written as separate files need the name in the filename, or both would
    // resolve to the same path.
    if (connected >= 2 && !multilayer && !names_rows)
        return "Multiple destinations with no $(name) or $(safename) in filename";
    return std::nullopt;
}

// The first failing check's message, in the order the user fixes them.
std::optional<std::string> path_problem(const Export_Host& host, std::span<graph::Node* const> list) {
    // Only nodes whose type info marks them as exporters get the character check, on their
    // frame-0, row-0 path.
    for (graph::Node* node : list)
        if (node->info->exporter && !export_path_is_valid(host.vfsys, get_export_node_filename(host, node, 0, 0)))
            return "One or more export nodes have an invalid filepath.";
    // Empty directories and filenames are rejected only for Render and VDB nodes; particle nodes
    // pass this check.
    for (graph::Node* node : list) {
        const std::string* directory = nullptr;
        const std::string* filename = nullptr;
        if (auto* render = typed_node<nodes::Node_Render>(node)) {
            directory = &render->directory;
            filename = &render->filename;
        } else if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) {
            directory = &vdb->directory;
            filename = &vdb->filename;
        } else {
            continue;
        }
        if (directory->empty()) return "One or more export nodes have no directory set.";
        if (filename->empty()) return "One or more export nodes have no filename set.";
    }
    // This check comes last, since it expands paths that the two checks above have already passed.
    for (graph::Node* node : list)
        if (!export_node_files_stay_inside(host, node))
            return "One or more export nodes have a filename that leads out of their directory.";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> export_connection_problem(std::span<graph::Node* const> list) {
    // VDB nodes need an upstream Volume node, and Render nodes need an upstream Scene and a
    // connected Camera; particle nodes are not checked.
    for (graph::Node* node : list) {
        if (typed_node<nodes::Node_Export_VDB>(node) &&
            nodes::find_connected_volume_node(node, nodes::Search_Direction::Upstream) == nullptr)
            return "One of the VDB Export nodes is not connected to a Volume node.";
        if (typed_node<nodes::Node_Render>(node)) {
            if (nodes::find_connected_scene_node(node, nodes::Search_Direction::Upstream) == nullptr)
                return "One of the Render nodes is not connected to a Scene node.";
            if (nodes::find_connected_camera_node(node) == nullptr)
                return "One of the Render nodes is not connected to a Camera Node.";
        }
    }
    return std::nullopt;
}

namespace {

alembic::Particles_Properties particle_properties(const nodes::Node_Export_Particles* node) {
    // Each enabled export flag adds its Alembic property; unset flags leave the property out.
    alembic::Particles_Properties set;
    if (node->export_colors) set.incl(alembic::Particles_Property::COLORS);
    if (node->export_densities) set.incl(alembic::Particles_Property::DENSITIES);
    if (node->export_ages) set.incl(alembic::Particles_Property::AGES);
    if (node->export_sizes) set.incl(alembic::Particles_Property::SIZES);
    return set;
}

bool exports_scalars(const nodes::Node_Export_VDB* node) {
    // Any one of the four scalar grids counts; velocity is tracked on its own.
    return node->export_density || node->export_temperature || node->export_fuel || node->export_flames;
}

// Counts the node's frames into the run and resets its progress; false when it has none.
template <typename T>
bool take_node(Export_State& state, T* node, fs::Simulation_Looping_Mode looping) {
    const Export_Frame_Range range = export_frame_range(node);
    // A zero count, which also covers any node export_frame_range does not know, drops the node
    // from the run.
    if (range.count == 0) return false;
    // total_frames ends as the latest end step across the nodes: ends 110 and 210 give 210.
    state.total_frames = std::max(state.total_frames, export_end_frame(looping, range));
    // With ready_for_export false, is_export_frame reports no write for the node until it is
    // marked ready again.
    node->ready_for_export = false;
    node->num_exported_frames = 0;
    return true;
}

// Fills the node lists and their per-node set-up; false when memory ran out.
bool set_up_nodes(Export_Context* ctx, std::span<graph::Node* const> list) {
    Export_State& state = ctx->state;
    const fs::Simulation_Looping_Mode looping =
        ctx->host.simulator != nullptr ? ctx->host.simulator->sim_ctx.looping_mode : fs::Simulation_Looping_Mode{};
    bool ok = true;
    for (graph::Node* node : list) {
        if (auto* vdb = typed_node<nodes::Node_Export_VDB>(node)) {
            if (take_node(state, vdb, looping)) state.vdb_nodes.push_back(vdb->id);
        } else if (auto* particles = typed_node<nodes::Node_Export_Particles>(node)) {
            if (!take_node(state, particles, looping)) continue;
            const alembic::Particles_Properties properties = particle_properties(particles);
            // The sample is reset to an empty one that carries the properties each frame will
            // fill.
            particles->sample = alembic::Particles_Sample{};
            particles->sample.properties = properties;
            // A single-file node opens its one writer now, with frame -1 as for its unnumbered
            // path.
            if (particles->single_file &&
                !open_particles_writer(ctx, particles, properties,
                                       {particles->export_colors_custom_name, particles->export_densities_custom_name,
                                        particles->export_ages_custom_name, particles->export_sizes_custom_name},
                                       -1))
                ok = false;
            state.particle_nodes.push_back(particles->id);
        } else if (auto* render = typed_node<nodes::Node_Render>(node)) {
            if (!take_node(state, render, looping)) continue;
            render->cached_sizes = render->sizes;
            // A failed group, or an earlier failure to open a particle writer, ends set-up at
            // once.
            if (!export_group_init(&state, render, -1) || !ok) return false;
            state.render_nodes.push_back(render->id);
        }
    }
    // Volume read-back is set up only when some VDB node takes part.
    if (!ok || state.vdb_nodes.empty()) return ok;
    // With VDB nodes but no simulator, set-up fails, and export_init reports it as out of memory.
    if (ctx->host.simulator == nullptr) return false;
    bool scalars = false;
    bool velocity = false;
    // One read-back serves every VDB node, so it reads scalars if any node exports them, and
    // velocity likewise.
    for (uint64_t id : state.vdb_nodes) {
        auto* vdb = export_find_node_of<nodes::Node_Export_VDB>(ctx->host, id);
        scalars = scalars || exports_scalars(vdb);
        velocity = velocity || vdb->export_velocity;
    }
    return volume_readback_init(&state, *ctx->host.simulator, scalars, velocity);
}

}  // namespace

void export_restart_simulation(Export_Host& host, bool reset_steps) {
    // Rewinds project time, resets modulation and requests a hard reset, then turns playback on
    // and ties the timeline to the simulation; playback_changed is called last, after every
    // change.
    fs::Simulation_Context* sim = host.simulator != nullptr ? &host.simulator->sim_ctx : nullptr;
    if (host.project != nullptr) host.project->time = 0;
    host.reset_modulation(host.app);
    host.request_hard_reset(host.app);
    if (host.project != nullptr) host.project->playing = true;
    if (host.settings != nullptr) host.settings->sync_timeline_to_sim = true;
    // Zeroing the steps makes is_export_frame count from the start of this run.
    if (sim != nullptr && reset_steps) {
        sim->steps = 0;
        sim->simulation_time = 0;
    }
    host.playback_changed(host.app);
}

void export_init(Export_Context* ctx, double now, std::span<graph::Node* const> list, bool confirm_overwrite_first) {
    Export_Host& host = ctx->host;
    // An empty list does nothing and shows no popup.
    if (list.empty()) return;
    if (std::optional<std::string> problem = path_problem(host, list)) {
        show_export_error(host, error_title, "Cannot export", *problem);
        return;
    }
    for (graph::Node* node : list) {
        auto* render = typed_node<nodes::Node_Render>(node);
        if (render == nullptr) continue;
        if (std::optional<std::string> problem = render_destination_problem(render)) {
            show_export_error(host, error_title, "Render node cannot export", *problem);
            return;
        }
    }
    // The prompt is skipped on the resumed call and when the warning is switched off; without
    // settings it is shown.
    if (confirm_overwrite_first && (host.settings == nullptr || host.settings->export_warn_on_overwrite)) {
        // Only the ids and the time are kept, so the nodes are looked up again after the answer,
        // and deleted nodes drop out.
        ctx->pending.now = now;
        ctx->pending.node_ids.clear();
        for (graph::Node* node : list) ctx->pending.node_ids.push_back(node->id);
        // A prompt ends this call; Overwrite re-enters through resume_pending_export.
        if (!confirm_overwrite(ctx, list, resume_pending_export)) return;
    }
    if (std::optional<std::string> problem = export_connection_problem(list)) {
        show_export_error(host, error_title, "Cannot Export", *problem);
        return;
    }
    // Without a Simulation node in the graph the call returns quietly, with no popup.
    if (host.project == nullptr ||
        graph::find_unique_node_of_type<nodes::Node_Simulation>(host.project->graph) == nullptr)
        return;

    host.clear_playback_range(host.app);
    Export_State& state = ctx->state;
    // The lists and total_frames are cleared before set-up appends to them.
    state.render_nodes.clear();
    state.vdb_nodes.clear();
    state.particle_nodes.clear();
    state.total_frames = 0;
    if (!set_up_nodes(ctx, list)) {
        // Cancel runs on the partly set-up state before the error is shown.
        export_cancel(ctx);
        show_export_error(host, error_title, "Cannot Export", "Out of memory - failed to initialize the export.");
        return;
    }
    state.stepped = false;
    state.captured_frames = 0;
    state.elapsed = 0;
    state.start_time = now;
    state.last_capture_time = now;
    state.initial_render_node_count = int64_t(state.render_nodes.size());
    state.initial_vdb_node_count = int64_t(state.vdb_nodes.size());
    state.initial_particle_node_count = int64_t(state.particle_nodes.size());
    state.capture_chain = std::make_unique<fs::Texture_Swap_Chain>();
    state.preview_chain = std::make_unique<fs::Texture_Swap_Chain>();
    // Pending writes left from a previous run are disposed before this run starts.
    async_queue_reset(&state.queue);
    export_restart_simulation(host, true);
    // running turns true only after every step above has succeeded; each failure returns before
    // reaching this line.
    state.running = true;
}

void resume_pending_export(Export_Context* ctx) {
    // The pending record is taken out and then cleared, so export_init starts with an empty one.
    const Pending_Export pending = std::move(ctx->pending);
    ctx->pending = {};
    std::vector<graph::Node*> list;
    for (uint64_t id : pending.node_ids)
        if (graph::Node* node = export_find_node(ctx->host, id)) list.push_back(node);
    // False, because the overwrite prompt has already been answered.
    export_init(ctx, pending.now, list, false);
}

}  // namespace fumorant2
