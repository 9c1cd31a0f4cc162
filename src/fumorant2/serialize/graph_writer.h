#pragma once
// A node graph as the records of a project container: nodes with their parameters, curve
// keys and metadata, automations, links, groups and the notes blob. Every procedure runs
// in both passes of the writer and makes the same writes in each.
//
//   serialize::Bytes snapshot = serialize::graph_context_to_bytes(ctx, true);
//
// Copying a selection writes its nodes and notes relative to an origin:
//
//   serialize::write_node(writer, *ctx->registry, selected, origin);
//   serialize::write_groups(writer, selected_groups, origin);
//   serialize::write_notes(writer, selected_notes, origin);

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fumorant2/serialize/records.h"
#include "fumorant2/serialize/writer.h"
#include "graph/metadata.h"
#include "graph/node.h"
#include "graph/registry.h"

namespace serialize {

// A stand-alone container of the graph; empty when it could not be made (logged).
Bytes graph_context_to_bytes(graph::Context* ctx, bool skip_string_cache);

// One pass over the whole graph: its nodes, groups and notes.
void write_graph_context(Writer& writer, graph::Context* ctx);

// The records of the nodes, their parameters and automations, and every link that leaves
// them; a link to a node outside the list gets target 0. Positions are written minus the
// origin.
void write_node(Writer& writer, const graph::Registry& registry, std::span<graph::Node* const> nodes,
                std::array<double, 2> origin);

// The parameter's value by its base kind: bools, f64 and f64 vectors as their bytes,
// strings and enumeration members (by name) as text.
Parameter_Value write_parameter(Writer& writer, graph::Node* node, int64_t index);

// One group record per group, its comment in the string table. Positions minus the origin.
void write_groups(Writer& writer, std::span<const graph::Group* const> groups, std::array<double, 2> origin);

// The notes blob, referred to by the head's notes field. Positions minus the origin.
void write_notes(Writer& writer, std::span<const graph::Note* const> notes, std::array<double, 2> origin);

// Key records in the key section, one after the other.
Array<Key> write_key_array(Writer& writer, std::span<const Key> keys);

Array<Metadata_Entry> write_metadata_entries(Writer& writer, std::span<const graph::Metadata_Entry> entries);

}  // namespace serialize
