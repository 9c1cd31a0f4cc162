/*
 * Drives one export run a frame at a time and ends it. Each call polls the queued file writes,
 * reads back at most one capture slot, and advances the progress of every exporting node. It then
 * either finishes the run, once all nodes are done and the queue is drained, or captures the
 * simulation's current frame for the nodes that are due. Reads trail captures across the queue's
 * three slots, so in steady state a slot is read just before the capture that reuses it. Every
 * failure goes through fail, which cancels the run before showing its popup.
 */
#include "fumorant2/export/export_update.h"

#include <algorithm>
#include <vector>

#include "assetry/assetry.h"
#include "fumorant2/export/export_dumps.h"
#include "fumorant2/export/export_frames.h"
#include "fumorant2/export/export_popups.h"
#include "fumorant2/export/image_capture.h"
#include "fumorant2/export/image_readback.h"
#include "fumorant2/export/post_export_command.h"
#include "spanprof/spanprof.h"
#include "fumorant2/export/vdb_write.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/project/app_settings.h"
#include "fumorant2/simulator/context.h"
#include "runtime/log.h"
#include "tessel/context.h"
#include "tessel/shortcuts.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

struct Failure {
    std::string_view heading;
    std::string_view message;
};

constexpr Failure general_failure{"Failed to export", "A fatal error occured during the export."};
constexpr Failure image_failure{"Failed to export image", "A fatal error occured when trying to export images."};
constexpr Failure particle_failure{
    "Failed to export Particles ABC",
    "An error occured when trying to export the particles ABC; make sure the export filepath is valid."};
constexpr Failure vdb_failure{"Failed to export VDB",
                              "An error occured when trying to export the VDB; make sure the export filepath is valid "
                              "and that the file is not open in another application."};

void fail(Export_Context* ctx, const Failure& failure) {
    export_cancel(ctx);
    show_export_error(ctx->host, "Export Error", failure.heading, failure.message);
}

// False when a finished write failed; writes still running are left for a later call.
bool collect_writes(Export_Context* ctx) {
    std::vector<assetry::Resource*>& pending = ctx->state.queue.pending_writes;
    for (size_t i = 0; i < pending.size();) {
        assetry::Resource* write = pending[i];
        // A null entry counts as a failed write.
        if (write == nullptr) return false;
        // Writes still running are skipped without blocking.
        if (assetry::poll(write) == assetry::Status::PENDING) {
            ++i;
            continue;
        }
        // A finished write is waited on before its status is read and before it is disposed.
        assetry::wait(write);
        // A failed write stays in the list undisposed; the caller then cancels the run.
        if (assetry::poll(write) != assetry::Status::COMPLETED) return false;
        // Erasing without advancing i makes the loop visit the entry that moved into this place.
        pending.erase(pending.begin() + ptrdiff_t(i));
        assetry::dispose(write);
    }
    return true;
}

// Without a simulator, the looping mode is the default one and the step count is 0.
fs::Simulation_Looping_Mode looping_of(const fs::Context* sim) {
    return sim != nullptr ? sim->sim_ctx.looping_mode : fs::Simulation_Looping_Mode{};
}

int64_t steps_of(const fs::Context* sim) { return sim != nullptr ? sim->sim_ctx.steps : 0; }

void retire_particle_node(nodes::Node_Export_Particles* node) {
    // The writer is closed before its handle is reset and its sample destroyed.
    alembic::particles_close_writer(&node->writer);
    node->writer = {};
    alembic::particles_destroy_sample(&node->sample);
}

// Marks nodes ready, sets their progress and removes the finished ones (and nodes the
// user deleted); the nodes that capture in this call are collected.
template <typename T>
void advance_nodes(Export_Context* ctx, const fs::Context* sim, std::vector<uint64_t>& ids, std::vector<T*>* capturing) {
    const fs::Simulation_Looping_Mode looping = looping_of(sim);
    const int64_t steps = steps_of(sim);
    for (size_t i = 0; i < ids.size();) {
        T* node = export_find_node_of<T>(ctx->host, ids[i]);
        // A node the user deleted drops out of the run.
        if (node == nullptr) {
            ids.erase(ids.begin() + ptrdiff_t(i));
            continue;
        }
        const Export_Frame_Range range = export_frame_range(node);
        // Readiness is sticky: once the steps reach the start frame, the node stays ready even if
        // the steps later fall back.
        node->ready_for_export = node->ready_for_export || steps >= export_start_frame(looping, range);
        // For example, 30 of 120 frames gives 0.25. A count of 0 divides by 1 instead, and the
        // result never exceeds 1.
        node->export_progress =
            std::min(double(node->num_exported_frames) / double(std::max<int64_t>(range.count, 1)), 1.0);
        // A node with a frame count of 0 is retired on its first visit.
        if (node->num_exported_frames >= range.count) {
            // Only particle nodes hold a writer to close.
            if constexpr (std::is_same_v<T, nodes::Node_Export_Particles>) retire_particle_node(node);
            ids.erase(ids.begin() + ptrdiff_t(i));
            continue;
        }
        // The node stays in the run either way; only the nodes due this frame capture.
        if (is_export_frame(looping, steps, node->ready_for_export, range)) capturing->push_back(node);
        ++i;
    }
}

void finish(Export_Context* ctx, tessel::Context* ui) {
    Export_State& state = ctx->state;
    // The last volume is written only when its write completed.
    if (!vdb_write_collect(&state)) return fail(ctx, vdb_failure);
    if (state.thumbnail_mode) {
        if (!state.queue.written_paths.empty()) {
            // The first written file becomes the thumbnail.
            set_project_thumbnail_from_file(ctx, state.queue.written_paths.front());
        } else {
            show_export_error(ctx->host, "Export Error", "Failed to update thumbnail",
                              "A fatal error occured when trying to update the thumbnail.");
        }
    }
    // Without a window, the timing, the tab switch and the post-export command are all skipped.
    if (ui != nullptr) {
        state.end_time = tessel::now(ui);
        runtime::log_info("Export took {} seconds", state.end_time - state.start_time);
        // The export tab is shown only for runs that began with Render nodes.
        if (state.initial_render_node_count > 0) tessel::perform_shortcut(ui, "switch-tab-to-export");
        if (ctx->host.settings != nullptr) run_post_export_command(ui, ctx->host.settings->post_export_command);
    }
    // Teardown comes last because the steps above still read the run state.
    export_cancel(ctx);
}

bool step_flags_set(const fs::Context* sim) {
    if (sim == nullptr) return false;
    const fs::Simulation_Context& s = sim->sim_ctx;
    // A capture happens only in a call where one of these simulation flags is set.
    return s.should_step || s.is_frozen || s.should_soft_reset || s.should_hard_reset;
}

}  // namespace

void export_update(Export_Context* ctx, fs::Context* sim, tessel::Context* ui) {
    const spanprof::Zone zone("Export: Do Simulation Exports");
    Export_State& state = ctx->state;
    // Nothing happens before the run's first simulation step.
    if (!state.running || !state.stepped) return;
    if (!collect_writes(ctx)) return fail(ctx, general_failure);

    Async_Queue& queue = state.queue;
    const bool no_nodes = state.render_nodes.empty() && state.vdb_nodes.empty() && state.particle_nodes.empty();
    // Reading waits until three slots have been written, giving the GPU copies time to finish;
    // once no node is left, the remaining slots drain one per call. With captures in calls 1 to 3,
    // call 4 reads slot 0 and then captures into it again.
    if (queue.slots_read < queue.slots_written && (queue.slots_written > 2 || no_nodes)) {
        const int64_t slot = queue.slots_read % 3;
        queue.slots_read += 1;
        if (!async_buffer_read(ctx, slot)) return fail(ctx, image_failure);
    }

    std::vector<nodes::Node_Render*> render_nodes;
    std::vector<nodes::Node_Export_VDB*> vdb_nodes;
    std::vector<nodes::Node_Export_Particles*> particle_nodes;
    // Nodes are advanced before the finish check, so nodes that finish in this call are retired
    // first.
    advance_nodes(ctx, sim, state.render_nodes, &render_nodes);
    advance_nodes(ctx, sim, state.vdb_nodes, &vdb_nodes);
    advance_nodes(ctx, sim, state.particle_nodes, &particle_nodes);

    if (state.render_nodes.empty() && state.vdb_nodes.empty() && state.particle_nodes.empty()) {
        // Finishing waits until every captured slot is read and every write is collected.
        if (queue.slots_read < queue.slots_written || !queue.pending_writes.empty()) return;
        return finish(ctx, ui);
    }

    if (!step_flags_set(sim)) return;
    // Volumes and particles stop the run at the first failure; images report no failure here.
    for (nodes::Node_Export_VDB* node : vdb_nodes)
        if (!dump_vdb(ctx, sim, node)) return fail(ctx, vdb_failure);
    for (nodes::Node_Export_Particles* node : particle_nodes)
        if (!dump_particles(ctx, sim, node)) return fail(ctx, particle_failure);
    dump_images(ctx, sim, render_nodes);
    // This counts each call that reaches the capture step, whether or not any node was due.
    state.captured_frames += 1;
    // Elapsed time is updated only when a window supplies a clock.
    if (ui != nullptr) {
        state.last_capture_time = tessel::now(ui);
        state.elapsed = state.last_capture_time - state.start_time;
    }
}

}  // namespace fumorant2
