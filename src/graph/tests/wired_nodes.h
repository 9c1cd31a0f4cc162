/*
 * Registers a set of small node types whose pins and parameters the pin, link and walk tests need,
 * and gives tests a graph to add them to. Wired_Registry fills each Node_Info, some from
 * plain_info and the rest in its constructor, installs the registry-wide pin check, then registers
 * every type. Wired_Graph adds a context on that registry and frees it, nodes included, before the
 * registry is finalized. The Gate_Input and Gate_Output values are the gate's pin positions, which
 * link takes.
 */
#pragma once
// Small node types for the pin, link and walk tests: a gate with plain, singleton and
// typed pins (and a checker that refuses its "Refused" input), two modulators, a colour
// node, a node with colour, gradient and number parameters, and a subgraph node. None of
// them sets `passthrough`; tests make relays by hand.

#include <gtest/gtest.h>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/registry.h"
#include "graph/subgraph.h"

namespace wired {

struct Node_Gate : graph::Node {
    // Each plain type has only this field, backing the level parameter that plain_info gives it.
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Gate, level)
struct Node_Mod_Sine : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Mod_Sine, level)
struct Node_Mod_Step : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Mod_Step, level)
struct Node_Color : graph::Node {
    double level = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Color, level)
struct Node_Paint : graph::Node {
    double amount = 0;
    graph::Color_Rgb color;
    graph::Color_Rgba_Gradient ramp;
    std::string name;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Paint, amount, color, ramp, name)
enum Paint_Param : int64_t { P_Amount, P_Color, P_Ramp, P_Name };

struct Node_Group : graph::Node {
    // Backs the group's one parameter, marked fixed.
    double subgraph_sentinel = 0;
    graph::Subgraph subgraph;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Group, subgraph_sentinel, subgraph)

constexpr graph::Type_Id gate_type = graph::type_id_of<Node_Gate>;
constexpr graph::Type_Id sine_type = graph::type_id_of<Node_Mod_Sine>;
// Static storage, so the compatible_types spans below stay valid.
inline constexpr graph::Type_Id only_sine[] = {sine_type};

// Must follow the order of gate.input_pins and gate.output_pins.
enum Gate_Input : size_t { In, One, Only_Sine, Refused };
enum Gate_Output : size_t { Out, Single, To_Sine };

// Decides by the input's label alone, so any output, of any node, is refused there; other pairs
// get a default-built result.
inline graph::Pin_Compatibility refuse_refused(graph::Output_Pin*, graph::Input_Pin* input) {
    if (input->info->label == "Refused") return {false, "Output pin is not compatible with node"};
    return {};
}

inline graph::Node_Info plain_info(std::string_view label, bool with_output) {
    graph::Node_Info info;
    info.label = label;
    info.toggleable = true;
    info.parameters = {{.name = "level", .default_value = graph::default_value(graph::kind_f64, {0})}};
    // Color passes false and so has no output pin.
    if (with_output) info.output_pins = {{.label = "Out"}};
    return info;
}

struct Wired_Registry {
    graph::Node_Info gate = plain_info("Gate", true);
    graph::Node_Info sine = plain_info("Mod: Sine", true);
    graph::Node_Info step = plain_info("Mod: Step", true);
    graph::Node_Info color = plain_info("Color", false);
    graph::Node_Info paint;
    graph::Node_Info group;
    graph::Registry registry;

    Wired_Registry() {
        // Replaces the pin lists plain_info set; the outputs start again from "Out".
        gate.input_pins = {{.label = "In"},
                           {.label = "One", .singleton = true},
                           {.label = "Only Sine", .compatible_types = only_sine},
                           {.label = "Refused"}};
        gate.output_pins = {{.label = "Out"},
                            {.label = "Single", .singleton = true},
                            {.label = "To Sine", .compatible_types = only_sine}};
        paint.label = "Paint";
        paint.parameters = {
            {.name = "amount", .label = "Amount", .default_value = graph::default_value(graph::kind_f64, {1})},
            {.name = "color", .label = "Color",
             .default_value = graph::default_value(graph::kind_color_rgb, {1, 1, 1})},
            {.name = "ramp", .label = "Ramp",
             .default_value = graph::default_value(graph::kind_color_rgba_gradient, {1, 1, 1, 1})},
            {.name = "name", .label = "Name", .default_value = graph::default_text("")},
        };
        paint.input_pins = {{.label = "Lights"}};
        group.label = "Group";
        group.parameters = {{.name = "subgraph_sentinel", .fixed = true,
                             .default_value = graph::default_value(graph::kind_f64, {0})}};
        // Each group gets a nested context on the registry its own type is in, freed by delete_
        // below, so the pair must change together.
        group.vtable.init = [](graph::Node* n) {
            graph::node_as<Node_Group>(n)->subgraph.nested_graph = graph::new_context(n->info->registry);
        };
        group.vtable.delete_ = [](graph::Node* n) {
            graph::delete_context(graph::node_as<Node_Group>(n)->subgraph.nested_graph, true);
        };
        // One checker for the whole registry, not one per type.
        registry.check_pin_compatibility = refuse_refused;
        EXPECT_TRUE(graph::registry_add_node<Node_Gate>(registry, &gate).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Mod_Step>(registry, &step).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Color>(registry, &color).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Mod_Sine>(registry, &sine).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Paint>(registry, &paint).ok);
        EXPECT_TRUE(graph::registry_add_node<Node_Group>(registry, &group).ok);
    }
    ~Wired_Registry() { graph::registry_fini(registry); }

    template <typename T>
    T* make() {
        return static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
    }
};

// A graph that frees its nodes when the test ends.
struct Wired_Graph : Wired_Registry {
    // Built after the base's registry and freed in this destructor, which runs before the base's
    // registry_fini.
    graph::Context* ctx = graph::new_context(&registry);
    ~Wired_Graph() { graph::delete_context(ctx, true); }

    template <typename T = Node_Gate>
    T* add(graph::Context* where = nullptr) {
        T* node = make<T>();
        graph::add_node_without_selecting(where != nullptr ? where : ctx, node);
        return node;
    }
};

// Pin indices are taken as given, with no bounds check.
inline void link(graph::Node* from, size_t output, graph::Node* to, size_t input) {
    graph::link_pin(from->outputs[output], to->inputs[input]);
}

}  // namespace wired
