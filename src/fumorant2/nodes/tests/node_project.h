#pragma once
// A graph in a registry that holds the application's node types, as the program sets
// them up at start-up, plus stand-ins for the colour nodes that feed colour pins.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/nodes/node_ground.h"
#include "fumorant2/nodes/node_lights.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_skybox.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/registry.h"
#include "graph/graph.h"
#include "graph/parameter.h"

namespace test_nodes {

// Stand-ins with the persistent names of the colour nodes: a gradient and a constant colour.
struct Node_Color_Gradient : graph::Node {
    double position = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color_Gradient, position)
struct Node_Color : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color, level)

inline graph::Node_Info color_source_info(std::string_view label, std::string_view key) {
    graph::Node_Info info;
    info.label = label;
    info.parameters = {{.name = key, .default_value = graph::default_value(graph::kind_f64, {0})}};
    info.output_pins = {{.label = "Color"}};
    return info;
}

inline void build_descriptions_once() {
    static const bool built = [] {
        nodes::init_node_type_lists();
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
        return true;
    }();
    (void)built;
}

// The node type descriptions are the program's own globals and registration completes
// them for one registry: one Project at a time.
struct Project {
    graph::Node_Info gradient_info = color_source_info("Color: Gradient", "position");
    graph::Node_Info color_info = color_source_info("Color: Constant", "level");
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Project() {
        build_descriptions_once();
        nodes::register_all_node_types(registry);
        EXPECT_TRUE(graph::registry_add_node<Node_Color_Gradient>(registry, &gradient_info).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Color>(registry, &color_info).ok);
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

}  // namespace test_nodes
