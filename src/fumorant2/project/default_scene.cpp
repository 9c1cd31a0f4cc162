#include "fumorant2/project/default_scene.h"

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/lifecycle.h"
#include "graph/graph.h"
#include "graph/pin.h"

namespace fumorant2 {

namespace {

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

    static void link(graph::Node* from, graph::Node* to, std::string_view input) {
        graph::link_pin_if_valid(from->outputs.front(), graph::find_input_pin_by_label(to, input));
    }
};

}  // namespace

Project* make_default_scene(graph::Registry* registry, const General_Settings& general) {
    graph::Context* ctx = graph::new_context(registry);
    ctx->id = 0x66756d6f72616e74;
    Scene_Builder b{ctx};
    auto* shape = b.add<nodes::Node_Shape_Primitive>({0, 0});
    auto* emitter = b.add<nodes::Node_Emitter>({250, 0});
    auto* simulation = b.add<nodes::Node_Simulation>({500, 0});
    auto* light = b.add<nodes::Node_Light_Directional>({250, 250});
    auto* shading = b.add<nodes::Node_Shading>({500, 250});
    auto* volume = b.add<nodes::Node_Volume>({750, 0});
    auto* scene = b.add<nodes::Node_Scene>({1000, 100});
    auto* camera = b.add<nodes::Node_Camera>({1000, 350});
    auto* render = b.add<nodes::Node_Render>({1250, 200});
    Scene_Builder::link(shape, emitter, "Shapes");
    Scene_Builder::link(emitter, simulation, "Emitters");
    // The simulation is drawn only through a Volume node; linked straight to the scene it
    // is simulated but never shown.
    Scene_Builder::link(simulation, volume, "Volume");
    Scene_Builder::link(volume, scene, "Volume");
    Scene_Builder::link(light, shading, "Lights");
    Scene_Builder::link(shading, scene, "Shading");
    Scene_Builder::link(camera, render, "Camera");
    Scene_Builder::link(scene, render, "Scene");

    Project* project = new_project_with_graph(ctx, general);
    nodes::Node_Camera* view = project->camera;
    view->id = b.next_id++;
    view->distance = 59.119;
    view->exposed.field_of_view = 60.0;
    // Z is up: the camera stands on -Y, 59.119 from the middle of the default grid (the
    // point (0, 0, 12.8)), looking along +Y and 10 degrees down at it.
    view->exposed.position = {0.0, -58.221, 23.066};
    view->exposed.pitch = -10.0;
    view->exposed.yaw = 0.0;
    view->vtable->update(view);
    project->current_camera_id = view->id;
    project->current_render_node_id = render->id;
    return project;
}

}  // namespace fumorant2
