/*
 * Builds containers directly from plain descriptions of nodes, parameters and links, without going
 * through a graph, then loads them through the project's registry. write_stored_graph walks the
 * nodes in order. It writes each node record before that node's parameter records and writes the
 * links after all nodes. All of this happens inside one procedure that write_in_two_passes runs
 * twice, so both passes make the same writes.
 */
#pragma once
// Containers written record by record, for files that the graph writer would never make:
// older names, other kinds of values, links the validation refuses.

#include <string>
#include <vector>

#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/tests/graph_fixture.h"
#include "fumorant2/serialize/value_codec.h"
#include "fumorant2/serialize/writer.h"
#include "graph/metadata.h"

namespace serialize_test {

struct Stored_Parameter {
    std::string name;
    graph::Metadata_Entry_Value value;
    serialize::Parameter_Override override = serialize::Parameter_Override::None;
};

struct Stored_Node {
    std::string type;
    std::vector<graph::Metadata_Entry> metadata;
    std::vector<Stored_Parameter> parameters;
};

struct Stored_Link {
    serialize::Node_Index from = 0;
    std::string from_name;
    serialize::Node_Index to = 0;
    std::string to_name;
};

// Nodes take the indices 1, 2, ... in order.
inline serialize::Bytes write_stored_graph(const std::vector<Stored_Node>& nodes, const std::vector<Stored_Link>& links) {
    using namespace serialize;
    return write_in_two_passes(false, [&](Writer& w) {
        for (const Stored_Node& stored : nodes) {
            std::vector<Parameter_Index> indices;
            // Parameter indices are claimed before the node is written: its parameter records
            // follow it and take first, first + 1, ... in the order written.
            const uint32_t first = next_record_index(w, Section::Parameters);
            for (size_t i = 0; i < stored.parameters.size(); ++i) indices.push_back(first + uint32_t(i));
            Node node;
            node.type = write_string(w, stored.type);
            node.parameters = write_heap_array<Parameter_Index>(w, indices);
            node.metadata = write_metadata_entries(w, stored.metadata);
            // Each parameter record needs the node's own index, so the node goes first.
            const Node_Index index = write_record(w, node);
            for (const Stored_Parameter& parameter : stored.parameters) {
                Parameter record;
                record.node = index;
                record.name = write_string(w, parameter.name);
                record.value = write_value(w, parameter.value);
                record.override = parameter.override;
                write_record(w, record);
            }
        }
        // Link indices are stored as given, so links to missing nodes or unknown names reach the
        // loader unchanged.
        for (const Stored_Link& link : links)
            write_record(w, Link{link.from, write_string(w, link.from_name), link.to, write_string(w, link.to_name), {}});
        write_notes(w, {}, {0, 0});
    });
}

inline Loaded load_stored(test_nodes::Project& project, const std::vector<Stored_Node>& nodes,
                          const std::vector<Stored_Link>& links = {}) {
    // The written bytes stay alive until load returns.
    const serialize::Bytes bytes = write_stored_graph(nodes, links);
    return load(bytes.span(), project.registry);
}

}  // namespace serialize_test
