// Writes a project small enough to export in a few seconds on a software renderer: the
// default scene on a 32^3 grid with an Export: VDB node fed by its volume, three
// frames long. The Render node stays unlinked so that only volumes are exported.

#include <algorithm>
#include <array>
#include <cstdio>

#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_save.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/graph.h"
#include "graph/pin.h"
#include "graph/registry.h"
#include "graph/walks.h"

namespace {

constexpr int64_t frames = 3;

void shrink_grid(nodes::Node_Simulation* sim) {
    sim->requested_num_voxels = {32, 32, 32};
    sim->num_voxels = {32, 32, 32};
    sim->requested_upscaling = fumorant_simulator::Upscaler_Setting::None;
    sim->upscaling = fumorant_simulator::Upscaler_Setting::None;
    sim->should_apply_new_resolution = true;
}

void unlink_inputs(graph::Node* node) {
    for (graph::Input_Pin* input : node->inputs) graph::unlink_all(input);
}

template <typename T>
T* add_node(graph::Context* ctx, std::array<double, 2> pos) {
    auto* node = static_cast<T*>(graph::new_node(ctx->registry, graph::type_id_of<T>));
    uint64_t id = 1;
    for (graph::Node* other : ctx->nodes) id = std::max(id, other->id + 1);
    node->id = id;
    node->pos = pos;
    graph::add_node_without_selecting(ctx, node);
    return node;
}

// The scene's Volume Processing node feeds the export through its VDB output.
bool add_vdb_export(graph::Context* ctx) {
    auto* volume = graph::find_unique_node_of_type<nodes::Node_Volume>(ctx);
    if (volume == nullptr) return false;
    auto* vdb = add_node<nodes::Node_Export_VDB>(ctx, {1000, -200});
    vdb->export_density = true;
    vdb->export_temperature = vdb->export_fuel = vdb->export_flames = vdb->export_velocity = false;
    vdb->first_frame = 0;
    vdb->num_frames = frames;
    vdb->stride_frames = 1;
    return graph::link_pin_if_valid(volume->outputs[1], graph::find_input_pin_by_label(vdb, "VDB"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_export_project <output file>\n");
        return 2;
    }
    nodes::init_node_type_globals();
    graph::Registry registry;
    nodes::register_all_node_types(registry);
    fumorant2::Project* project = fumorant2::make_default_scene(&registry, fumorant2::General_Settings{});
    graph::Context* ctx = project->graph;
    auto* sim = graph::find_unique_node_of_type<nodes::Node_Simulation>(ctx);
    bool ok = sim != nullptr;
    if (ok) {
        shrink_grid(sim);
        for (graph::Node* node : ctx->nodes)
            if (fumorant2::typed_node<nodes::Node_Render>(node) != nullptr) unlink_inputs(node);
        ok = add_vdb_export(ctx);
    }
    const serialize::Bytes bytes = ok ? fumorant2::project_to_bytes(project, nullptr) : serialize::Bytes{};
    fumorant2::delete_project(project);
    graph::registry_fini(registry);

    std::FILE* file = bytes.empty() ? nullptr : std::fopen(argv[1], "wb");
    ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return ok ? 0 : 1;
}
