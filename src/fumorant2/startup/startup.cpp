#include "fumorant2/startup/startup.h"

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
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/project/render_quality_settings.h"
#include "fumorant2/startup/node_categories.h"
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
    // The simulation node types, each after the lists its pins copy.
    nodes::init_camera_node_info();
    nodes::init_light_point_node_info();
    nodes::init_light_directional_node_info();
    nodes::init_light_ambient_node_info();
    nodes::init_light_spot_node_info();
    nodes::init_scene_node_info();
    nodes::init_shading_node_info();
    nodes::init_simulation_node_info();
    nodes::init_ground_node_info();
    nodes::init_skybox_node_info();
    nodes::init_force_point_node_info();
    nodes::init_force_line_node_info();
    nodes::init_force_toroidal_node_info();
    nodes::init_force_vector_field_node_info();
    nodes::init_force_noise_node_info();
    nodes::init_camera_look_at_node_info();
    init_package_variables();
}

}  // namespace fumorant2
