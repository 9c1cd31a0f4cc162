#pragma once
// A node's project data read back: the node data object that `write` makes, read into a
// node through its type's `read_data`.

#include <variant>

#include "binser/binser.h"
#include "graph/node.h"

namespace node_data {

template <typename Write>
void read_object(graph::Node* node, Write&& write) {
    binser::Writer w = binser::make_writer();
    binser::write_marker(w, binser::Value_Tag::Object);
    write(w);
    binser::write_marker(w, binser::Value_Tag::End);
    binser::Reader r = binser::make_memory_reader(w.data);
    const auto object = std::get<binser::Object>(binser::read_value(r));
    node->vtable->read_data(node, &r, object);
    binser::destroy_writer(w);
}

}  // namespace node_data
