/*
 * Registers every node type of the program into a graph::Registry in one fixed order. Before that,
 * it copies into the registry the lists of types allowed to feed modulator, colour and
 * colour-gradient pins. The graph library's node types get their Node_Info objects defined here;
 * the program's own types use info objects from their own headers. A failed registration stops the
 * program with its message, and the finished registry is checked for bad parameter names.
 * init_node_type_globals runs the initializers for the shared type lists and the descriptions, one
 * after another.
 */
#include "fumorant2/nodes/registry.h"

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/modulator_lists.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_descriptions.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/render.h"
#include "graph/node_adsr.h"
#include "graph/node_color.h"
#include "graph/node_color_gradient.h"
#include "graph/node_color_selector.h"
#include "graph/node_combine.h"
#include "graph/node_constant.h"
#include "graph/node_cycle.h"
#include "graph/node_math.h"
#include "graph/node_midi.h"
#include "graph/node_oscillator.h"
#include "graph/node_time_shift.h"
#include "runtime/log.h"

namespace fumorant2 {

// Objects with static storage, so the addresses that `add` hands to the registry stay valid for
// the whole run.
graph::Node_Info color_node_info;
graph::Node_Info combine_node_info;
graph::Node_Info constant_node_info;
graph::Node_Info time_shift_node_info;
graph::Node_Info color_selector_node_info;
graph::Node_Info math_node_info;
graph::Node_Info adsr_node_info;
graph::Node_Info color_gradient_node_info;
graph::Node_Info cycle_node_info;
graph::Node_Info midi_node_info;
graph::Node_Info oscillator_node_info;

}  // namespace fumorant2

namespace nodes {

// Any failed registration ends the program through runtime::fatal_stop with the registry's
// message, so registration never continues past a type that was not added.
template <binser::Named_Record T>
static void add(graph::Registry& registry, graph::Node_Info& info) {
    const graph::Registration r = graph::registry_add_node<T>(registry, &info);
    if (!r.ok) runtime::fatal_stop(r.message);
}

void register_all_node_types(graph::Registry& registry) {
    using namespace fumorant2;
    // assign copies the lists' current contents, so later changes to the source lists do not reach
    // the registry; they must already be filled when this runs.
    registry.compatible_types_modulator.assign(modulator_node_types.begin(), modulator_node_types.end());
    registry.compatible_types_color.assign(color_compatible_node_types.begin(), color_compatible_node_types.end());
    registry.compatible_types_color_gradient.assign(color_gradient_compatible_node_types.begin(),
                                                    color_gradient_compatible_node_types.end());

    // One line per type, in the program's fixed registration order; a new type goes into its
    // place in that order.
    add<Node_Camera>(registry, camera_node_info);
    add<graph::Node_Color_Gradient>(registry, color_gradient_node_info);
    add<graph::Node_Color_Selector>(registry, color_selector_node_info);
    add<Node_Light_Point>(registry, light_point_node_info);
    add<Node_Light_Directional>(registry, light_directional_node_info);
    add<Node_Light_Ambient>(registry, light_ambient_node_info);
    add<Node_Light_Spot>(registry, light_spot_node_info);
    add<Node_Simulation>(registry, simulation_node_info);
    add<Node_Shading>(registry, shading_node_info);
    add<Node_Ground>(registry, ground_node_info);
    add<Node_Skybox>(registry, skybox_node_info);
    add<Node_Volume>(registry, volume_node_info);
    add<Node_Scene>(registry, scene_node_info);
    add<Node_Emitter>(registry, emitter_node_info);
    add<Node_Particles_Emitter>(registry, particles_emitter_node_info);
    add<Node_Shape_Primitive>(registry, shape_primitive_node_info);
    add<Node_Shape_Burst>(registry, shape_burst_node_info);
    add<Node_Shape_Noise>(registry, shape_noise_node_info);
    add<Node_Shape_Blend>(registry, shape_blend_node_info);
    add<Node_Shape_Particles>(registry, shape_particles_node_info);
    add<Node_Shape_Modifier>(registry, shape_modifier_node_info);
    add<Node_Shape_Transform>(registry, shape_transform_node_info);
    add<Node_Import>(registry, import_node_info);
    add<Node_Collider>(registry, collider_node_info);
    // The graph library's oscillator, envelope, MIDI, cycle, constant, combine, math, time-shift
    // and colour types form one block here, each paired with its info object from this file.
    add<graph::Node_Oscillator>(registry, oscillator_node_info);
    add<graph::Node_Adsr>(registry, adsr_node_info);
    add<graph::Node_Midi>(registry, midi_node_info);
    add<graph::Node_Cycle>(registry, cycle_node_info);
    add<graph::Node_Constant>(registry, constant_node_info);
    add<graph::Node_Combine>(registry, combine_node_info);
    add<graph::Node_Math>(registry, math_node_info);
    add<graph::Node_Time_Shift>(registry, time_shift_node_info);
    add<graph::Node_Color>(registry, color_node_info);
    add<Node_Force_Point>(registry, force_point_node_info);
    add<Node_Force_Vorticles>(registry, force_vorticles_node_info);
    add<Node_Force_Line>(registry, force_line_node_info);
    add<Node_Force_Toroidal>(registry, force_toroidal_node_info);
    add<Node_Force_Vector_Field>(registry, force_vector_field_node_info);
    add<Node_Force_Noise>(registry, force_noise_node_info);
    // The three exporting types come last but for the look-at utility, in the same single order.
    add<Node_Render>(registry, render_node_info);
    add<Node_Export_VDB>(registry, export_vdb_node_info);
    add<Node_Export_Particles>(registry, export_particles_node_info);
    add<Node_Camera_Utility_Look_At>(registry, camera_look_at_node_info);

    // Runs after the last add, so the check sees every registered type's parameter names together.
    graph::check_registry_for_bad_parameter_names(registry);
}

// Fills the modulator and colour lists, then the other type lists, then the descriptions, in that
// order.
void init_node_type_globals() {
    fumorant2::init_modulator_and_color_lists();
    init_node_type_lists();
    init_node_descriptions();
}

}  // namespace nodes
