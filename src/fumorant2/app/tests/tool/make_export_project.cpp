// Writes a project small enough to export on a software renderer: the default scene on
// a 32^3 grid, in one of these kinds (the second argument; "all" without one):
//
//   all              its Render node drawing 160 x 90 images, its Export: VDB node fed by
//                    its volume and its Export: Particles node fed by its sparks, each three
//                    frames long; in the root graph's order Render, VDB, particles
//   keyed-volume     its Export: VDB node, 20 frames, with the emitter's smoke and fuel
//                    rates keyed from 0 at frame 0 to their defaults at frame 10
//   image-preview    the Render node, 400 frames: long enough to watch
//   particle-archive its Export: Particles node writing one archive of 400 frames
//   variations       its Export: VDB node, 1 frame, writing "vol_$(variation##)_####" into
//                    "$(projectdir)/vols", and a randomization range of 0.2 to 0.8 (of the
//                    slider) on the emitter's smoke rate
//   timeline-keys    the emitter's smoke rate on the timeline with keys at 0 s and 1 s
//   timeline-pair    the same with keys at 1 s and 1.5 s
//   timeline-linear  the same with Linear keys (0 s, 0.2) and (2 s, 0.8)
//   forces           a Force: Point with a linear falloff left of the plume and an upright
//                    Force: Line along a 10-unit segment right of it, both feeding the
//                    Simulation; in the graph below Shape and the Emitter, 250 units apart
//   noise-slice      a Force: Noise feeding the Simulation, below Shape in the graph, its
//                    field shown as a slice across y through the middle of the domain
// Each kind but "all" is meant for the export mode of its own node type. A third argument
// is the Render node's output directory.

#include <cstdio>
#include <string_view>
#include <utility>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project.h"
#include "fumorant2/project/project_save.h"
#include "fumorant2/setup/graph_queries.h"
#include "graph/automation.h"
#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/registry.h"
#include "graph/walks.h"

namespace {

void shrink_grid(nodes::Node_Simulation* sim) {
    sim->requested_num_voxels = {32, 32, 32};
    sim->num_voxels = {32, 32, 32};
    sim->requested_upscaling = fumorant_simulator::Upscaler_Setting::None;
    sim->upscaling = fumorant_simulator::Upscaler_Setting::None;
    sim->should_apply_new_resolution = true;
}

template <typename T>
void export_every_frame(T* node, int64_t frames) {
    node->first_frame = 0;
    node->num_frames = frames;
    node->stride_frames = 1;
}

// The scene's Volume Processing node feeds its export through its VDB output.
bool set_vdb_export(graph::Context* ctx, int64_t frames) {
    auto* vdb = graph::find_unique_node_of_type<nodes::Node_Export_VDB>(ctx);
    if (vdb == nullptr) return false;
    vdb->export_density = true;
    vdb->export_temperature = vdb->export_fuel = vdb->export_flames = vdb->export_velocity = false;
    export_every_frame(vdb, frames);
    return true;
}

// Small images: the ray march of a software renderer is slow at the camera's full size.
bool shrink_render(graph::Context* ctx, int64_t frames) {
    auto* render = graph::find_unique_node_of_type<nodes::Node_Render>(ctx);
    auto* camera = graph::find_unique_node_of_type<nodes::Node_Camera>(ctx);
    if (render == nullptr || camera == nullptr) return false;
    camera->display_resolution = {160, 90};
    render->export_mode = nodes::Export_Image_Mode::Sequence;
    render->sizes.sprite_size = {160, 90};
    // As an export in the program leaves them: the Export tab shows the files at this size.
    render->cached_sizes = render->sizes;
    render->auto_frames = false;
    render->first_frame = 0;
    render->unbounded_num_frames = frames;
    render->stride_frames = 1;
    return true;
}

// The scene's sparks emit a steady stream of particles into the simulation, whose
// particle output its export takes.
nodes::Node_Export_Particles* set_particle_export(graph::Context* ctx, int64_t frames) {
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Particles_Emitter>(ctx);
    auto* particles = graph::find_unique_node_of_type<nodes::Node_Export_Particles>(ctx);
    if (emitter == nullptr || particles == nullptr) return nullptr;
    emitter->part_emission_rate = 2000;
    export_every_frame(particles, frames);
    return particles;
}

// The emitter's smoke and fuel rates rise linearly from 0 at frame 0 to their defaults at
// frame 10.
bool key_emitter_rates(graph::Context* ctx, double timestep) {
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Emitter>(ctx);
    if (emitter == nullptr) return false;
    for (auto [name, full_rate] : {std::pair{"simple_smoke_rate", emitter->simple_smoke_rate},
                                   std::pair{"simple_fuel_rate", emitter->simple_fuel_rate}}) {
        const auto found = emitter->info->parameter_name_map.find(name);
        if (found == emitter->info->parameter_name_map.end()) return false;
        const int64_t id = found->second;
        if (!graph::add_parameter_automation(emitter, id)) return false;
        const double full = graph::normalize_parameter_value(emitter, id, full_rate);
        auto& keys = emitter->parameter_automation.at(id).lanes[0].keys;
        for (auto [time, value] : {std::pair{0.0, 0.0}, std::pair{10.0 / timestep, full}}) {
            curve::Key* key = curve::add_key_to_array(keys, time, value, false);
            key->tangents[0].mode = key->tangents[1].mode = curve::Tangent_Mode::Linear;
        }
    }
    return true;
}

bool key_smoke_rate_at(graph::Context* ctx, double first, double second) {
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Emitter>(ctx);
    if (emitter == nullptr) return false;
    const int64_t id = emitter->info->parameter_name_map.at("simple_smoke_rate");
    if (!graph::add_parameter_automation(emitter, id)) return false;
    auto& keys = emitter->parameter_automation.at(id).lanes[0].keys;
    for (auto [time, value] : {std::pair{first, 0.25}, std::pair{second, 0.75}})
        curve::add_key_to_array(keys, time, value, false);
    return true;
}

// Keys (0 s, 0.2) and (2 s, 0.8) joined by a straight line: 0.5 at 1 s.
bool linear_smoke_rate(graph::Context* ctx) {
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Emitter>(ctx);
    if (emitter == nullptr) return false;
    const int64_t id = emitter->info->parameter_name_map.at("simple_smoke_rate");
    if (!graph::add_parameter_automation(emitter, id)) return false;
    auto& keys = emitter->parameter_automation.at(id).lanes[0].keys;
    for (auto [time, value] : {std::pair{0.0, 0.2}, std::pair{2.0, 0.8}}) {
        curve::Key* key = curve::add_key_to_array(keys, time, value, false);
        key->tangents[0].mode = key->tangents[1].mode = curve::Tangent_Mode::Linear;
    }
    return true;
}

// What a variation run changes and where its volumes go.
bool prepare_variations(graph::Context* ctx) {
    if (!set_vdb_export(ctx, 1)) return false;
    auto* vdb = graph::find_unique_node_of_type<nodes::Node_Export_VDB>(ctx);
    vdb->directory = "$(projectdir)/vols";
    vdb->filename = "vol_$(variation##)_####";
    auto* emitter = graph::find_unique_node_of_type<nodes::Node_Emitter>(ctx);
    if (emitter == nullptr) return false;
    const int64_t id = emitter->info->parameter_name_map.at("simple_smoke_rate");
    if (!graph::add_parameter_randomization(emitter, id)) return false;
    emitter->parameter_randomization.at(id)[0] = {0.2, 0.8};
    return true;
}

template <typename T>
T* add_force(graph::Context* ctx, nodes::Node_Simulation* sim, std::array<double, 2> pos) {
    auto* force = static_cast<T*>(graph::new_node(ctx->registry, graph::type_id_of<T>));
    force->pos = pos;
    if constexpr (requires { force->falloff_type; }) force->falloff_type = fumorant_simulator::Falloff_Type::Linear;
    graph::add_node_without_selecting(ctx, force);
    return graph::link_pin_if_valid(force->outputs.at(0), graph::find_input_pin_by_label(sim, "Forces")) ? force : nullptr;
}

bool add_forces(graph::Context* ctx, nodes::Node_Simulation* sim) {
    auto* point = add_force<nodes::Node_Force_Point>(ctx, sim, {0, 500});
    auto* line = add_force<nodes::Node_Force_Line>(ctx, sim, {250, 500});
    if (point == nullptr || line == nullptr) return false;
    point->position = {-3, 0, 8};
    point->falloff_start = 1.5;
    point->falloff_distance = 1.5;
    line->position = {3, 0, 6.4};
    line->use_segment = true;
    line->segment_length = 10;
    line->falloff_start = 0.5;
    line->falloff_distance = 0.5;
    point->vtable->update(point);
    line->vtable->update(line);
    return true;
}

bool add_noise_slice(graph::Context* ctx, nodes::Node_Simulation* sim) {
    auto* noise = add_force<nodes::Node_Force_Noise>(ctx, sim, {0, 500});
    if (noise == nullptr) return false;
    noise->visual_enable = true;
    noise->visual_mode = fumorant_simulator::Vector_Grid_Vis_Mode::_2D_Grid;
    noise->visual_axis = fumorant_simulator::Vector_Grid_Vis_Axis::Y;
    noise->visual_offset_y = 0.5;
    noise->vtable->update(noise);
    return true;
}

bool build(graph::Context* ctx, nodes::Node_Simulation* sim, std::string_view kind) {
    if (kind == "all") return shrink_render(ctx, 3) && set_vdb_export(ctx, 3) && set_particle_export(ctx, 3) != nullptr;
    if (kind == "keyed-volume") return set_vdb_export(ctx, 20) && key_emitter_rates(ctx, sim->timestep);
    if (kind == "image-preview") return shrink_render(ctx, 400);
    if (kind == "variations") return prepare_variations(ctx);
    if (kind == "timeline-keys") return key_smoke_rate_at(ctx, 0.0, 1.0);
    if (kind == "timeline-pair") return key_smoke_rate_at(ctx, 1.0, 1.5);
    if (kind == "timeline-linear") return linear_smoke_rate(ctx);
    if (kind == "forces") return add_forces(ctx, sim);
    if (kind == "noise-slice") return add_noise_slice(ctx, sim);
    if (kind == "particle-archive") {
        nodes::Node_Export_Particles* particles = set_particle_export(ctx, 400);
        if (particles == nullptr) return false;
        particles->single_file = true;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: make_export_project <output file> [all|keyed-volume|image-preview|particle-archive|variations|timeline-keys|timeline-pair|timeline-linear|forces|noise-slice] [render directory]\n");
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
        ok = build(ctx, sim, argc >= 3 ? argv[2] : "all");
    }
    if (ok && argc == 4) {
        auto* render = graph::find_unique_node_of_type<nodes::Node_Render>(ctx);
        ok = render != nullptr;
        if (ok) render->directory = argv[3];
    }
    const serialize::Bytes bytes = ok ? fumorant2::project_to_bytes(project, nullptr) : serialize::Bytes{};
    fumorant2::delete_project(project);
    graph::registry_fini(registry);

    std::FILE* file = bytes.empty() ? nullptr : std::fopen(argv[1], "wb");
    ok = file != nullptr && std::fwrite(bytes.data.get(), 1, bytes.size, file) == bytes.size;
    if (file != nullptr && std::fclose(file) != 0) return 1;
    return ok ? 0 : 1;
}
