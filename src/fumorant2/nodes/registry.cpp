#include "fumorant2/nodes/registry.h"

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "runtime/log.h"

namespace nodes {

template <binser::Named_Record T>
static void add(graph::Registry& registry, graph::Node_Info& info) {
    const graph::Registration r = graph::registry_add_node<T>(registry, &info);
    if (!r.ok) runtime::fatal_stop(r.message);
}

void register_all_node_types(graph::Registry& registry) {
    // One line per type, in the program's fixed registration order; a new type goes into its
    // place in that order.
    add<Node_Camera>(registry, camera_node_info);
    add<Node_Light_Point>(registry, light_point_node_info);
    add<Node_Light_Directional>(registry, light_directional_node_info);
    add<Node_Light_Ambient>(registry, light_ambient_node_info);
    add<Node_Light_Spot>(registry, light_spot_node_info);
    add<Node_Simulation>(registry, simulation_node_info);
    add<Node_Shading>(registry, shading_node_info);
    add<Node_Ground>(registry, ground_node_info);
    add<Node_Skybox>(registry, skybox_node_info);
    add<Node_Scene>(registry, scene_node_info);
    add<Node_Force_Point>(registry, force_point_node_info);
    add<Node_Force_Line>(registry, force_line_node_info);
    add<Node_Force_Toroidal>(registry, force_toroidal_node_info);
    add<Node_Force_Vector_Field>(registry, force_vector_field_node_info);
    add<Node_Force_Noise>(registry, force_noise_node_info);
    add<Node_Camera_Utility_Look_At>(registry, camera_look_at_node_info);

    graph::check_registry_for_bad_parameter_names(registry);
}

}  // namespace nodes
