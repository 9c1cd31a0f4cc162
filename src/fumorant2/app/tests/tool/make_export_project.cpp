// Writes a project small enough to export in a few seconds on a software renderer: the
// default scene on a 32^3 grid, its Render node drawing 160 x 90 images, its Export: VDB
// node fed by its volume and its Export: Particles node fed by its sparks, each three
// frames long. In the root graph's order the Render node comes first, then the
// VDB node, then the particle node.

#include <array>
#include <cstdio>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_simulation.h"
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

template <typename T>
void export_every_frame(T* node) {
    node->first_frame = 0;
    node->num_frames = frames;
    node->stride_frames = 1;
}

// The scene's Volume Processing node feeds its export through its VDB output.
bool set_vdb_export(graph::Context* ctx) {
    auto* vdb = graph::find_unique_node_of_type<nodes::Node_Export_VDB>(ctx);
    if (vdb == nullptr) return false;
    vdb->export_density = true;
    vdb->export_temperature = vdb->export_fuel = vdb->export_flames = vdb->export_velocity = false;
    export_every_frame(vdb);
    return true;
}

// Small images: the ray march of a software renderer is slow at the camera's full size.
bool shrink_render(graph::Context* ctx) {
    auto* render = graph::find_unique_node_of_type<nodes::Node_Render>(ctx);
    auto* camera = graph::find_unique_node_of_type<nodes::Node_Camera>(ctx);
    if (render == nullptr || camera == nullptr) return false;
    camera->display_resolution = {160, 90};
    render->export_mode = nodes::Export_Image_Mode::Sequence;
    render->sizes.sprite_size = {160, 90};
    render->auto_frames = false;
    render->first_frame = 0;
    render->unbounded_num_frames = frames;
    render->stride_frames = 1;
    return true;
}

// The scene's sparks emit a steady stream of particles into the simulation, whose
// particle output its export takes.
bool set_particle_export(graph::Context* ctx) {
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Particles_Emitter>(ctx);
    auto* particles = graph::find_unique_node_of_type<nodes::Node_Export_Particles>(ctx);
    if (emitter == nullptr || particles == nullptr) return false;
    emitter->part_emission_rate = 2000;
    export_every_frame(particles);
    return true;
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
        ok = shrink_render(ctx) && set_vdb_export(ctx) && set_particle_export(ctx);
    }
    const serialize::Bytes bytes = ok ? fumorant2::project_to_bytes(project, nullptr) : serialize::Bytes{};
    fumorant2::delete_project(project);
    graph::registry_fini(registry);

    std::FILE* file = bytes.empty() ? nullptr : std::fopen(argv[1], "wb");
    ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return ok ? 0 : 1;
}
