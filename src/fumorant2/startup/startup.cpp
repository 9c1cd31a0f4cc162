#include "fumorant2/startup/startup.h"

#include "fumorant2/nodes/registry.h"
#include "fumorant2/startup/node_categories.h"
#include "runtime/log.h"

namespace fumorant2 {

double orbit_sensitivity_degrees;
double pan_sensitivity;
std::array<int32_t, 4> viewport_rect;
uint64_t viewport_rect_id;

// The plain package variables whose start is not zero.
static void init_package_variables() {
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
    init_package_variables();
    nodes::init_node_type_globals();
}

}  // namespace fumorant2
