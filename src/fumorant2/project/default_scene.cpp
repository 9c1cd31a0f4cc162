#include "fumorant2/project/default_scene.h"

#include <algorithm>
#include <initializer_list>

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/lifecycle.h"
#include "graph/graph.h"
#include "graph/node_color_gradient.h"
#include "graph/pin.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;

// The editor's room for one node, for the frames of the groups around them.
constexpr std::array<double, 2> node_room = {200, 160};
constexpr double group_margin = 40;

struct Scene_Builder {
    graph::Context* ctx;
    uint64_t next_id = 1;

    template <typename T>
    T* add(std::array<double, 2> pos) {
        auto* node = static_cast<T*>(graph::new_node(ctx->registry, graph::type_id_of<T>));
        node->id = next_id++;
        node->pos = pos;
        graph::add_node_without_selecting(ctx, node);
        return node;
    }

    static void link(graph::Node* from, size_t output, graph::Input_Pin* to) {
        // A link the registry refuses is a fault of this builder, caught by every build.
        if (!graph::link_pin_if_valid(from->outputs.at(output), to)) runtime::fatal_stop("default scene: a link was refused");
    }
    static void link(graph::Node* from, graph::Node* to, std::string_view input, size_t output = 0) {
        link(from, output, graph::find_input_pin_by_label(to, input));
    }
    // Links into the pin of a parameter, exposing it first.
    static void link_parameter(graph::Node* from, graph::Node* to, std::string_view parameter) {
        link(from, 0, graph::add_parameter_pin(to, to->info->parameter_name_map.at(parameter)));
    }

    void group(std::string_view comment, int64_t color, std::initializer_list<const graph::Node*> members) {
        std::array<double, 2> low{1e9, 1e9}, high{-1e9, -1e9};
        for (const graph::Node* node : members)
            for (size_t i = 0; i < 2; ++i) {
                low[i] = std::min(low[i], node->pos[i]);
                high[i] = std::max(high[i], node->pos[i] + node_room[i]);
            }
        auto* g = new graph::Group{.comment = std::string(comment),
                                   .pos = {low[0] - group_margin, low[1] - group_margin},
                                   .size = {high[0] - low[0] + 2 * group_margin, high[1] - low[1] + 2 * group_margin},
                                   .color_idx = color};
        ctx->groups.push_back(g);
    }
};

// A ball of burning fuel resting just above the floor of the grid, throwing sparks.
void set_emission(nodes::Node_Shape_Primitive* shape, nodes::Node_Particles_Emitter* sparks) {
    shape->type = fs::Primitive_Emit_Type::Sphere;
    shape->sphere_radius = 2.5;
    shape->position = {0, 0, 3};
    sparks->part_emission_rate = 2000;
    sparks->part_type = fs::Particle_Type::Emissive;
    sparks->particles_initial_color_type = fs::Particle_Initial_Color_Type::Random_Per_Particle;
}

// The usual 12.8 x 12.8 x 25.6 m box in coarser voxels, so that the plume rises within
// the first seconds even where the GPU is slow. The grid in use is set too: the requested
// one applies only when the user asks, and the node's own default is 64 times finer.
void set_grid(nodes::Node_Simulation* simulation) {
    simulation->requested_num_voxels = simulation->num_voxels = {32, 32, 64};
    simulation->requested_voxel_size = simulation->voxel_size = 0.4;
}

// Fuel and smoke enough for a flame that climbs the whole grid and keeps climbing: with
// the nodes' own rates the first puff rose high and the fire then sank to a small flame
// whose smoke vanished within a second.
void set_combustion(nodes::Node_Emitter* emitter, nodes::Node_Simulation* simulation) {
    emitter->simple_fuel_rate = 60;
    emitter->simple_smoke_rate = 30;
    simulation->master_smoke = 40;
    simulation->adv_parameters.smoke_dissipation_rate = 40;
}

// Half the node's lift, stepped twice as often: the plume climbs the grid over the first
// hundred steps instead of hitting its top within forty and standing there, so a new user
// watches it rise, and the project's clock moves at much the same pace.
void set_dynamics(nodes::Node_Simulation* simulation) {
    simulation->buoyancy = 50;
    simulation->timestep = 120;
}

// Slow large whirls that bend the column, and fine ones that tear its edges.
void set_turbulence(nodes::Node_Force_Noise* large, nodes::Node_Force_Noise* fine) {
    large->scale = 12;
    large->amplitude = 1;
    large->animation_speed = 0.5;
    fine->scale = 3;
    fine->amplitude = 0.5;
    fine->seed = 7;
}

// Z is up: a camera on -Y, 59.119 from the point (0, 0, 12.8) half-way up the default
// grid, looking along +Y and 10 degrees down at it.
void frame_the_grid(nodes::Node_Camera* camera) {
    camera->distance = 59.119;
    camera->exposed.field_of_view = 60.0;
    camera->exposed.position = {0.0, -58.221, 23.066};
    camera->exposed.pitch = -10.0;
    camera->exposed.yaw = 0.0;
    camera->exposed.roll = 0.0;
    camera->vtable->update(camera);
}

}  // namespace

Project* make_default_scene(graph::Registry* registry, const General_Settings& general) {
    graph::Context* ctx = graph::new_context(registry);
    ctx->id = 0x66756d6f72616e74;
    Scene_Builder b{ctx};
    auto* shape = b.add<nodes::Node_Shape_Primitive>({0, 0});
    auto* gradient = b.add<graph::Node_Color_Gradient>({0, 250});
    auto* emitter = b.add<nodes::Node_Emitter>({250, 0});
    auto* sparks = b.add<nodes::Node_Particles_Emitter>({250, 250});
    auto* large_noise = b.add<nodes::Node_Force_Noise>({600, -300});
    auto* fine_noise = b.add<nodes::Node_Force_Noise>({850, -300});
    auto* simulation = b.add<nodes::Node_Simulation>({600, 0});
    auto* volume = b.add<nodes::Node_Volume>({850, 0});
    auto* sun = b.add<nodes::Node_Light_Directional>({600, 550});
    auto* ambient = b.add<nodes::Node_Light_Ambient>({600, 800});
    auto* shading = b.add<nodes::Node_Shading>({850, 550});
    auto* skybox = b.add<nodes::Node_Skybox>({850, 800});
    auto* ground = b.add<nodes::Node_Ground>({850, 1050});
    auto* scene = b.add<nodes::Node_Scene>({1250, 250});
    auto* camera = b.add<nodes::Node_Camera>({1250, 500});
    auto* render = b.add<nodes::Node_Render>({1500, 350});
    auto* export_vdb = b.add<nodes::Node_Export_VDB>({1250, -300});
    auto* export_particles = b.add<nodes::Node_Export_Particles>({1500, -300});
    set_emission(shape, sparks);
    set_combustion(emitter, simulation);
    set_turbulence(large_noise, fine_noise);
    set_grid(simulation);
    set_dynamics(simulation);
    frame_the_grid(camera);

    Scene_Builder::link(shape, emitter, "Shapes");
    Scene_Builder::link(shape, sparks, "Shape");
    Scene_Builder::link_parameter(gradient, sparks, "particles_initial_color");
    Scene_Builder::link(emitter, simulation, "Emitters");
    Scene_Builder::link(sparks, simulation, "Emitters");
    Scene_Builder::link(large_noise, simulation, "Forces");
    Scene_Builder::link(fine_noise, simulation, "Forces");
    // The simulation is drawn only through a Volume node; linked straight to the scene it
    // is simulated but never shown.
    Scene_Builder::link(simulation, volume, "Volume");
    Scene_Builder::link(volume, scene, "Volume");
    Scene_Builder::link(simulation, scene, "Particles", 1);
    Scene_Builder::link(volume, export_vdb, "VDB", 1);
    Scene_Builder::link(simulation, export_particles, "Particles", 1);
    Scene_Builder::link(sun, shading, "Lights");
    Scene_Builder::link(ambient, shading, "Lights");
    Scene_Builder::link(sun, skybox, "Sun");
    Scene_Builder::link(shading, scene, "Shading");
    Scene_Builder::link(skybox, scene, "Skybox");
    Scene_Builder::link(ground, scene, "Ground");
    Scene_Builder::link(camera, render, "Camera");
    Scene_Builder::link(scene, render, "Scene");

    b.group("Emission", 1, {shape, gradient, emitter, sparks});
    b.group("Turbulence", 2, {large_noise, fine_noise});
    b.group("Simulation", 3, {simulation, volume});
    b.group("Export", 4, {export_vdb, export_particles});
    b.group("Lighting and environment", 5, {sun, ambient, shading, skybox, ground});
    b.group("Rendering", 6, {scene, camera, render});

    Project* project = new_project_with_graph(ctx, general);
    nodes::Node_Camera* view = project->camera;
    view->id = b.next_id++;
    frame_the_grid(view);
    project->current_camera_id = view->id;
    project->current_render_node_id = render->id;
    return project;
}

}  // namespace fumorant2
