#include "fumorant2/startup/startup.h"

#include "fumorant2/nodes/modulator_lists.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/registry.h"
#include "fumorant2/project/render_quality_settings.h"
#include "fumorant2/startup/node_categories.h"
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

double orbit_sensitivity_degrees;
double pan_sensitivity;
std::array<int32_t, 4> viewport_rect;
uint64_t viewport_rect_id;

// The plain package variables whose start is not zero.
static void init_package_variables() {
    viewport_render_quality = viewport_render_quality_defaults();
    orbit_sensitivity_degrees = 0.4;
    pan_sensitivity = 10.0;
    // Until the viewport is first drawn: 4 x 4, so the viewport camera's aspect is 1.
    viewport_rect = {0, 0, 4, 4};
}

void init_package_globals() {
    static bool done = false;
    if (done) {
        runtime::log_error("init_package_globals called a second time; ignored");
        return;
    }
    done = true;
    init_node_categories();
    init_modulator_and_color_lists();
    nodes::init_node_type_lists();
    init_package_variables();
    // The node descriptions, after the lists their pins copy: the generic ones first, then
    // the simulation node types with the generic ones that fall among them.
    color_node_info = graph::node_color_info();
    combine_node_info = graph::node_combine_info(modulator_node_types);
    constant_node_info = graph::node_constant_info();
    time_shift_node_info = graph::node_time_shift_info(modulator_node_types);
    nodes::init_scene_node_info();
    nodes::init_shape_blend_node_info();
    nodes::init_shape_modifier_node_info();
    // After "Skybox":
    color_selector_node_info = graph::node_color_selector_info();
    math_node_info = graph::node_math_info();
    nodes::init_shape_noise_node_info();
    nodes::init_volume_node_info();
    adsr_node_info = graph::node_adsr_info();
    color_gradient_node_info = graph::node_color_gradient_info();
    cycle_node_info = graph::node_cycle_info();
    nodes::init_emitter_node_info();
    nodes::init_shape_burst_node_info();
    nodes::init_shape_transform_node_info();
    nodes::init_shading_node_info();
    midi_node_info = graph::node_midi_info();
    nodes::init_simulation_node_info();
    nodes::init_collider_node_info();
    nodes::init_shape_primitive_node_info();
    // After "Shape: Particles":
    oscillator_node_info = graph::node_oscillator_info();
}

}  // namespace fumorant2
