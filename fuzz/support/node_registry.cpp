#include "support/node_registry.h"

#include "fumorant2/nodes/modulator_lists.h"
#include "fumorant2/nodes/node_descriptions.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/registry.h"

namespace fuzz {

graph::Registry& node_registry() {
    static graph::Registry* registry = [] {
        fumorant2::init_modulator_and_color_lists();
        nodes::init_node_type_lists();
        nodes::init_node_descriptions();
        auto* r = new graph::Registry();
        nodes::register_all_node_types(*r);
        return r;
    }();
    return *registry;
}

}  // namespace fuzz
