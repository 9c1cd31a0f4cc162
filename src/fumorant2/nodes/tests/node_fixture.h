#pragma once
// A registry holding the node types a test names, a graph to put nodes in, and the
// shorthand the node tests share.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/pin.h"
#include "graph/registry.h"

namespace node_test {

struct Graph {
    std::deque<graph::Node_Info> infos;  // stable addresses: the registry keeps pointers
    graph::Registry registry;
    graph::Context* ctx = graph::new_context(&registry);

    ~Graph() {
        graph::delete_context(ctx, true);
        graph::registry_fini(registry);
    }

    // A copy of the description that `init` builds.
    template <typename T>
    graph::Node_Info& add_type(void (*init)(), const graph::Node_Info& info) {
        init();
        return add_type<T>(info);
    }
    template <typename T>
    graph::Node_Info& add_type(graph::Node_Info info) {
        infos.push_back(std::move(info));
        const graph::Registration r = graph::registry_add_node<T>(registry, &infos.back());
        EXPECT_TRUE(r.ok) << r.message;
        return infos.back();
    }

    // A new enabled node of a registered type, added to the graph.
    template <typename T>
    T* add() {
        graph::Node* node = graph::new_node(&registry, graph::type_id_of<T>);
        node->on = true;
        graph::add_node_without_selecting(ctx, node);
        return static_cast<T*>(node);
    }
};

inline std::vector<std::string> entries(graph::Node* node, std::string_view tab = "") {
    std::vector<std::string> res;
    node->vtable->get_parameters(node, tab, &res);
    return res;
}

inline void link(graph::Node* from, size_t output, graph::Node* to, std::string_view input_label) {
    graph::link_pin(from->outputs[output], graph::find_input_pin_by_label(to, input_label));
}

inline const graph::Parameter_Info& row(const graph::Node_Info& info, std::string_view name) {
    return info.parameters[size_t(info.parameter_name_map.at(name))];
}

}  // namespace node_test
