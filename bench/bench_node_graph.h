#pragma once
// The graph benchmarks' graph: n nodes of one small type on a grid, each feeding the next
// and every fifth one also the node seven on, 1.2 n links. With `wrap` the links past the
// end come round to the first nodes (a cycle); without, they are left out (a deep chain).

#include "graph/graph.h"
#include "graph/parameter_info.h"
#include "graph/registry.h"

struct Node_Bench : graph::Node {
    double amount = 0;
};
FUMO_DERIVED_RECORD_FIELDS(Node_Bench, amount)

struct Bench_Graph {
    graph::Node_Info info;
    graph::Registry registry;
    graph::Context* ctx = nullptr;

    explicit Bench_Graph(int nodes, bool wrap = true) {
        info.label = "Bench";
        info.parameters = {
            {.name = "amount", .label = "Amount", .default_value = graph::default_value(graph::kind_f64, {0})}};
        info.input_pins = {{.label = "In"}};
        info.output_pins = {{.label = "Out"}};
        graph::registry_add_node<Node_Bench>(registry, &info);
        ctx = graph::new_context(&registry);
        for (int i = 0; i < nodes; ++i) {
            graph::Node* node = graph::new_node(&registry, graph::type_id_of<Node_Bench>);
            node->pos = {double(i % 25) * 200, double(i / 25) * 120};
            graph::add_node_without_selecting(ctx, node);
        }
        auto link = [&](int from, int to) {
            if (wrap || to < nodes) graph::link_pin(ctx->nodes[from]->outputs[0], ctx->nodes[to % nodes]->inputs[0]);
        };
        for (int i = 0; i < nodes; ++i) link(i, i + 1);
        for (int i = 0; i < nodes; i += 5) link(i, i + 7);
    }
    ~Bench_Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }
    int64_t link_count() const {
        int64_t n = 0;
        for (const graph::Node* node : ctx->nodes) n += int64_t(node->outputs[0]->raw_links.size());
        return n;
    }
};
