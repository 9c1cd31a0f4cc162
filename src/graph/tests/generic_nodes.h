/*
 * Generic_Graph holds one description for each generic type and for the driven target, registers
 * them all in its own registry and builds a context on it. Its destructor deletes the context,
 * finishes the registry and empties the runtime's temporary allocator. Tests create nodes through
 * add, sine and constant_at, wire them with link, and read a node's signal at a time with output.
 */
#pragma once
// The graph's own generic node types (modulators and colour nodes) in one registry beside
// the driven target, with a graph that frees its nodes when the test ends.

#include <gtest/gtest.h>

#include <array>

#include "driven_nodes.h"
#include "graph/graph.h"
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
#include "graph/pin.h"
#include "graph/registry.h"
#include "runtime/context.h"

namespace generic {

// The descriptions are declared before registry, so they outlive it; registration completes them
// in place and keeps pointers to them.
struct Generic_Graph {
    graph::Node_Info oscillator = graph::node_oscillator_info();
    graph::Node_Info cycle = graph::node_cycle_info();
    graph::Node_Info constant = graph::node_constant_info();
    graph::Node_Info combine = graph::node_combine_info({});
    graph::Node_Info time_shift = graph::node_time_shift_info({});
    graph::Node_Info adsr = graph::node_adsr_info();
    graph::Node_Info math = graph::node_math_info();
    graph::Node_Info midi = graph::node_midi_info();
    graph::Node_Info color = graph::node_color_info();
    graph::Node_Info gradient = graph::node_color_gradient_info();
    graph::Node_Info selector = graph::node_color_selector_info();
    graph::Node_Info target = driven::target_info();
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Generic_Graph() {
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Oscillator>(registry, &oscillator).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Cycle>(registry, &cycle).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Constant>(registry, &constant).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Combine>(registry, &combine).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Time_Shift>(registry, &time_shift).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Adsr>(registry, &adsr).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Math>(registry, &math).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Midi>(registry, &midi).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Color>(registry, &color).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Color_Gradient>(registry, &gradient).ok);
        EXPECT_TRUE(graph::registry_add_node<graph::Node_Color_Selector>(registry, &selector).ok);
        EXPECT_TRUE(graph::registry_add_node<driven::Node_Target>(registry, &target).ok);
        ctx = graph::new_context(&registry);
    }
    ~Generic_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
        // Frees whatever the graph's nodes left in the temporary allocator, so one test's
        // temporary data does not carry into the next.
        runtime::temp_allocator().free_all();
    }

    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        // Every node this fixture adds starts with on set, unlike driven::Driven_Graph::add.
        node->on = true;
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
    // A full-amplitude oscillator: base 0, amount 100 %, attenuation 100 %.
    graph::Node_Oscillator* sine(double frequency = 1) {
        auto* node = add<graph::Node_Oscillator>();
        // The same frequency on all three components.
        node->frequency = {frequency, frequency, frequency};
        return node;
    }
    // A constant signal of `level` on every component.
    graph::Node_Constant* constant_at(double level) {
        auto* node = add<graph::Node_Constant>();
        node->mode = graph::Constant_Node_Mode::Single_Component;
        // value_single is held in hundredths of the signal, so level 0.25 is stored as 25.
        node->value_single = level * 100;
        return node;
    }
};

// Links the first output of from to input pin number input of to; links from another output need
// link_pin directly.
inline void link(graph::Node* from, graph::Node* to, size_t input) {
    graph::link_pin(from->outputs[0], to->inputs[input]);
}

// The node's three-component signal at time t, taken straight from its vtable's modulator_output.
inline std::array<double, 3> output(graph::Node* node, double t) { return node->vtable->modulator_output(node, t); }

}  // namespace generic
