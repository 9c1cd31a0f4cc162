#pragma once
// A graph in a registry that holds the application's node types, as the program sets
// them up at start-up.

#include <gtest/gtest.h>

#include "fumorant2/nodes/modulator_lists.h"
#include "fumorant2/nodes/node_descriptions.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_shape_blend.h"
#include "fumorant2/nodes/node_shape_burst.h"
#include "fumorant2/nodes/node_shape_modifier.h"
#include "fumorant2/nodes/node_shape_noise.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/nodes/node_shape_transform.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/nodes/registry.h"
#include "graph/graph.h"
#include "graph/node_color.h"
#include "graph/node_color_gradient.h"
#include "graph/parameter.h"

namespace test_nodes {

// The colour nodes that feed colour pins.
using graph::Node_Color;
using graph::Node_Color_Gradient;

inline void build_descriptions_once() {
    static const bool built = [] {
        nodes::init_node_type_globals();
        return true;
    }();
    (void)built;
}

// The node type descriptions are the program's own globals and registration completes
// them for one registry: one Project at a time.
struct Project {
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Project() {
        build_descriptions_once();
        nodes::register_all_node_types(registry);
        ctx = graph::new_context(&registry);
    }
    ~Project() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(ctx, node);
        return node;
    }

    int64_t id(const graph::Node* node, std::string_view key) const {
        auto it = node->info->parameter_name_map.find(key);
        EXPECT_NE(it, node->info->parameter_name_map.end()) << key;
        return it == node->info->parameter_name_map.end() ? -1 : it->second;
    }
};

// The value a parameter widget keeps when a user types `v`: Both, Min and Max hold it at
// their ends of the bounds, None keeps it.
inline double held_to_enforced_bounds(const graph::Parameter_Info& info, double v) {
    using E = graph::Bounds_Enforcement;
    if ((info.enforced == E::Both || info.enforced == E::Max) && v > info.bounds.max) v = info.bounds.max;
    if ((info.enforced == E::Both || info.enforced == E::Min) && v < info.bounds.min) v = info.bounds.min;
    return v;
}

inline std::vector<std::string> tabs(graph::Node* node) {
    std::vector<std::string> res;
    node->vtable->get_tabs(node, &res);
    return res;
}

inline std::vector<std::string> entries(graph::Node* node, std::string_view tab) {
    std::vector<std::string> res;
    node->vtable->get_parameters(node, tab, &res);
    return res;
}

inline void link(graph::Node* from, size_t output, graph::Input_Pin* input) {
    graph::link_pin(from->outputs[output], input);
}

// A shape tree whose evaluation needs `depth` stack entries, linked into `input`: a chain
// of depth - 1 blends, each with a primitive as shape A and the deeper side as shape B,
// needs one more entry per level. The nodes join `ctx`. Returns the node linked into `input`.
inline graph::Node* link_blend_chain(graph::Registry& registry, graph::Context* ctx, int64_t depth,
                                     graph::Input_Pin* input) {
    auto add = [&]<typename T>(T*) {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(ctx, node);
        return node;
    };
    auto primitive = [&] {
        auto* p = add(static_cast<nodes::Node_Shape_Primitive*>(nullptr));
        p->shape_active = true;
        return p;
    };
    graph::Node* top = primitive();
    for (int64_t level = 1; level < depth; ++level) {
        auto* blend = add(static_cast<nodes::Node_Shape_Blend*>(nullptr));
        blend->shape_active = true;
        link(primitive(), 0, blend->inputs[0]);
        link(top, 0, blend->inputs[1]);
        top = blend;
    }
    link(top, 0, input);
    return top;
}

}  // namespace test_nodes
