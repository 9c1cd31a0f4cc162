#pragma once
// Applies a node record's metadata entries to a node the graph reader has just created:
// curve keys (current and older layout), the node type's own entries, and the built-in
// ones (label, on, disabled, position, randomization and modulation ranges, parameter
// label overrides). Entries of unexpected kinds fall back to defaults; malformed ones are
// skipped with a log line. The node is counted against the reader's budget as the
// parameter records its type has.

#include "fumorant2/serialize/reader.h"
#include "graph/node.h"

namespace serialize {

void read_node_metadata(const Reader& reader, graph::Node* node, Array<Metadata_Entry> metadata);

}  // namespace serialize
