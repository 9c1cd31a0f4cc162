#pragma once
// A graph over the program's own node types, made through the node registry as a loaded
// project's is, for the benchmarks whose scenes are built from real nodes.

#include "fumorant2/nodes/registry.h"
#include "graph/graph.h"

struct Node_Types_Graph {
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    Node_Types_Graph() {
        static const bool described = [] {
            nodes::init_node_type_globals();
            return true;
        }();
        (void)described;
        nodes::register_all_node_types(registry);
        ctx = graph::new_context(&registry);
    }
    ~Node_Types_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
    Node_Types_Graph(const Node_Types_Graph&) = delete;
    Node_Types_Graph& operator=(const Node_Types_Graph&) = delete;

    // A node of type T, in the graph but not selected.
    template <typename T>
    T* add() {
        auto* node = static_cast<T*>(graph::new_node(&registry, graph::type_id_of<T>));
        graph::add_node_without_selecting(ctx, node);
        return node;
    }
};
