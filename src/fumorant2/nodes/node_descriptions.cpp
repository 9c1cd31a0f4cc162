/*
 * Fills every node type's global description in one fixed order at start-up. Each simulation node
 * type fills its own global through an init function, while each generic graph node gets a
 * description built by a factory and assigned to its global. The combine and time-shift factories
 * receive modulator_node_types as the list of types their pins accept, so that list must hold its
 * values before this runs.
 */
#include "fumorant2/nodes/node_descriptions.h"

#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/modulator_lists.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_collider.h"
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
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_particles.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/registry.h"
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

namespace nodes {

// Must run before any node description is read; the node infos are globals and stay empty or
// default until their entry here has run.
void init_node_descriptions() {
    using namespace fumorant2;
    // The two lights whose pins copy no list come first.
    init_light_ambient_node_info();
    init_light_point_node_info();
    // Generic factories return a complete Node_Info that replaces the global outright.
    color_node_info = graph::node_color_info();
    // Combine and time-shift copy modulator_node_types into their pins at this point, so later
    // changes to that list do not reach them.
    combine_node_info = graph::node_combine_info(modulator_node_types);
    constant_node_info = graph::node_constant_info();
    time_shift_node_info = graph::node_time_shift_info(modulator_node_types);
    // The Look At controller's description is built here, well before the Camera's at the end of
    // the sequence.
    init_camera_look_at_node_info();
    init_ground_node_info();
    init_scene_node_info();
    init_shape_blend_node_info();
    init_shape_modifier_node_info();
    init_skybox_node_info();
    // Color selector and math take no type list, so their place in the order depends on no list.
    color_selector_node_info = graph::node_color_selector_info();
    math_node_info = graph::node_math_info();
    init_force_point_node_info();
    init_shape_noise_node_info();
    init_volume_node_info();
    adsr_node_info = graph::node_adsr_info();
    color_gradient_node_info = graph::node_color_gradient_info();
    cycle_node_info = graph::node_cycle_info();
    // Emitter's pins take shape_source_node_types and force_node_types.
    init_emitter_node_info();
    init_force_line_node_info();
    init_force_toroidal_node_info();
    init_force_vector_field_node_info();
    init_force_vorticles_node_info();
    init_particles_emitter_node_info();
    init_shape_burst_node_info();
    init_shape_transform_node_info();
    init_shading_node_info();
    midi_node_info = graph::node_midi_info();
    init_simulation_node_info();
    // Collider's pins take shape_source_node_types and the Simulation type by name.
    init_collider_node_info();
    init_shape_primitive_node_info();
    init_force_noise_node_info();
    init_shape_particles_node_info();
    oscillator_node_info = graph::node_oscillator_info();
    init_light_directional_node_info();
    init_light_spot_node_info();
    init_import_node_info();
    // Camera follows Import in the sequence.
    init_camera_node_info();
    init_render_node_info();
    init_export_vdb_node_info();
    // Particle export is the last description filled; after this every node type in this sequence
    // has a description.
    init_export_particles_node_info();
}

}  // namespace nodes
