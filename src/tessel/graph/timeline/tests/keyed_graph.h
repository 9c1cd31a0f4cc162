/*
 * Keyed_Graph registers both node types in a registry of its own, creates a context and one keyed
 * node in the constructor, and frees the context before the registry in the destructor. The P_
 * indices follow the order of info.parameters, so P_Density is the first parameter and P_Offset
 * the fourth. Tests reach a key array through lane().
 */
#pragma once
// A node type with a number, an enumeration, a bool and a three-number parameter, and a
// modulator type whose output is a fixed signal, registered in a graph of their own.

#include <gtest/gtest.h>

#include <array>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/registry.h"

namespace keyed {

enum class Quality : uint8_t { Low, Mid, High, Ultra };
FUMO_ENUM_NAMES(Quality, Low, Mid, High, Ultra)

struct Node_Keyed : graph::Node {
    // The fields carry the same names as the registered parameters and hold the node's live
    // values, which keying reads and automation writes.
    double density = 0;
    Quality quality = Quality::Low;
    bool active = false;
    std::array<double, 3> offset{};
};
FUMO_DERIVED_RECORD_FIELDS(Node_Keyed, density, quality, active, offset)

enum : int64_t { P_Density, P_Quality, P_Active, P_Offset };

struct Node_Wave : graph::Node {
    double amplitude = 1;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Wave, amplitude)

// X is 1, Y is -1 and Z is 0 at every time.
inline std::array<double, 3> wave_output(graph::Node*, double) { return {1, -1, 0}; }

struct Keyed_Graph {
    Keyed_Graph() {
        info.label = "Keyed";
        info.parameters = {
            {.name = "density", .bounds = {0, 10}, .default_value = graph::default_value(graph::kind_f64, {5})},
            {.name = "quality", .default_value = graph::default_enum(Quality::Low)},
            {.name = "active", .default_value = graph::default_value(graph::kind_bool, {1})},
            {.name = "offset", .bounds = {0, 4}, .default_value = graph::default_value(graph::kind_f64x3, {1, 2, 3})},
        };
        // Registration is checked with EXPECT_TRUE, so a failure is reported while construction
        // carries on.
        EXPECT_TRUE(graph::registry_add_node<Node_Keyed>(registry, &info).ok);
        wave.label = "Wave";
        wave.vtable.modulator_output = wave_output;
        wave.parameters = {{.name = "amplitude", .bounds = {0, 2},
                            .default_value = graph::default_value(graph::kind_f64, {1})}};
        EXPECT_TRUE(graph::registry_add_node<Node_Wave>(registry, &wave).ok);
        // The context is created only after both types are registered in the registry it is given.
        context = graph::new_context(&registry);
        node = add_keyed();
    }
    ~Keyed_Graph() {
        // The context, with its nodes, goes before registry_fini.
        graph::delete_context(context, true);
        graph::registry_fini(registry);
    }
    Node_Keyed* add_keyed() {
        // The node is created from the registry by type id and added to the context without
        // becoming selected.
        auto* n = static_cast<Node_Keyed*>(graph::new_node(&registry, graph::type_id_of<Node_Keyed>));
        graph::add_node_without_selecting(context, n);
        return n;
    }
    Node_Wave* add_wave() {
        auto* n = static_cast<Node_Wave*>(graph::new_node(&registry, graph::type_id_of<Node_Wave>));
        graph::add_node_without_selecting(context, n);
        return n;
    }
    curve::Key_Array& lane(int64_t parameter, size_t component) {
        // parameter_automation is indexed directly, so tests add the automation for a parameter
        // before using its lanes.
        return node->parameter_automation[parameter].lanes[component].keys;
    }
    // The addresses of both descriptors go to registry_add_node, and as members they live as long
    // as the registry.
    graph::Node_Info info, wave;
    graph::Registry registry;
    graph::Context* context = nullptr;
    Node_Keyed* node = nullptr;
};

}  // namespace keyed
