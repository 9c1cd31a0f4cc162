/*
 * Builds the process-wide node registry on first call. Node-type globals are initialised before
 * every node type is registered into a registry that is never deleted.
 */
#include "support/node_registry.h"

#include "fumorant2/nodes/registry.h"

namespace fuzz {

graph::Registry& node_registry() {
    static graph::Registry* registry = [] {
        nodes::init_node_type_globals();
        auto* r = new graph::Registry();
        nodes::register_all_node_types(*r);
        return r;
    }();
    return *registry;
}

}  // namespace fuzz
