/*
 * Tears down an export run and looks nodes up by id in the project's root graph. export_cancel
 * deletes the files the async queue had written and drops the run's groups and texture chains. It
 * zeroes the progress of every node still present, closes particle writers, and waits for a queued
 * VDB write before resetting the state. export_stop first waits for pending writes and takes the
 * output paths out, because the cancel clears them.
 */
#include <epoxy/gl.h>

#include "assetry/assetry.h"
#include "assetry/volume.h"
#include "fumorant2/export/export.h"
#include "fumorant2/export/export_groups.h"
#include "fumorant2/export/readback_arena.h"
#include "fumorant2/export/vdb_write.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/project/project.h"
#include "graph/walks.h"
#include "runtime/log.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

graph::Node* export_find_node(const Export_Host& host, uint64_t id) {
    // With no project or graph the result is null, so a lookup after the project is gone finds
    // nothing.
    if (host.project == nullptr || host.project->graph == nullptr) return nullptr;
    return graph::find_node_by_id(host.project->graph, id);
}

namespace {

void delete_chain(std::unique_ptr<fs::Texture_Swap_Chain>& chain) {
    // An empty pointer is skipped, so cancelling twice, or before the chain exists, does nothing.
    if (!chain) return;
    fs::delete_texture_chain(*chain);
    chain.reset();
}

}  // namespace

void export_cancel(Export_Context* ctx) {
    Export_State& state = ctx->state;
    const Export_Host& host = ctx->host;
    state.running = false;
    for (const std::string& path : state.queue.written_paths) vfsys::remove(host.vfsys, path);
    async_queue_reset(&state.queue);
    for (auto& [id, group] : state.groups) export_group_destroy(group.get());
    state.groups.clear();
    delete_chain(state.capture_chain);
    delete_chain(state.preview_chain);

    // Nodes deleted during the run are skipped; only ids still in the graph are reset.
    for (uint64_t id : state.render_nodes)
        if (graph::Node* node = export_find_node(host, id)) node->export_progress = 0;
    for (uint64_t id : state.vdb_nodes)
        if (graph::Node* node = export_find_node(host, id)) node->export_progress = 0;
    for (uint64_t id : state.particle_nodes) {
        auto* node = export_find_node_of<nodes::Node_Export_Particles>(host, id);
        if (node == nullptr) continue;
        alembic::particles_close_writer(&node->writer);
        alembic::particles_destroy_sample(&node->sample);
        node->export_progress = 0;
    }

    // The file is made whole before the run is gone; a failure is only logged, since
    // nothing is left to report it to.
    if (!vdb_write_collect(&state)) runtime::log_error("The VDB write in flight at export cancel ended unwritten");
    // Once the VDB write is collected the read-back memory is released, and then the whole state
    // is replaced by defaults, clearing ids, groups and paths.
    volume_readback_release(&state);
    state = Export_State{};
}

std::vector<std::string> export_stop(Export_Context* ctx) {
    // The queued writes are waited for here because the cancel that follows resets the queue.
    for (assetry::Resource* write : ctx->state.queue.pending_writes)
        if (write != nullptr) assetry::wait(write);
    // Moved out before the cancel, which resets the state and with it output_paths.
    std::vector<std::string> written = std::move(ctx->state.output_paths);
    export_cancel(ctx);
    return written;
}

}  // namespace fumorant2
