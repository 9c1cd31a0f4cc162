#pragma once
// Turns the graph records of an accepted container back into a new graph: nodes through
// the registry, their metadata, parameter values, favourites, bounds overrides,
// automations, links (through the graph's link validation), groups and notes. Records
// that cannot be applied are skipped with a log line and the load goes on.
//
//   std::string unknown;
//   serialize::Graph_Read read = serialize::reader_to_graph_context(reader, registry, {0, 0}, &unknown);
//   if (read.error == serialize::Reader_Error::None) use(read.ctx);   // the caller owns it

#include <array>
#include <string>

#include "fumorant2/serialize/reader.h"
#include "graph/node.h"
#include "graph/registry.h"

namespace serialize {

struct Graph_Read {
    graph::Context* ctx = nullptr;
    Reader_Error error = Reader_Error::None;
};

// Short_Read and no context for a reader that holds no head; Invalid_Data and no context
// for a container whose records refer to more than its read budget. The origin is added to every
// node, group and note position. `unknown_types`, when given, receives one line per node
// type the registry does not know, the latest first.
Graph_Read reader_to_graph_context(const Reader& reader, graph::Registry& registry, std::array<double, 2> origin,
                                   std::string* unknown_types);

}  // namespace serialize
