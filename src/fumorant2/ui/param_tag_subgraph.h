#pragma once
// The inspector rows of a subgraph node: "#subgraph_parameters" lists what the nodes inside
// expose to it (parameters, and tag rows through reference tags), in the exposed order, with
// optional drag handles that reorder it, and removes an entry whose row asks for it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fumorant2/ui/param_tag.h"

namespace fumorant2 {

inline constexpr std::string_view SUBGRAPH_TAG_REF_PREFIX = "#:SUBGRAPH_PARAM_TAG_REF:";

// The exposed entry number of a reference tag: the prefix and an integer (decimal, or with
// a "0x", "0o" or "0b" prefix) within 0..65535. Anything else, a larger number included,
// is no reference: cut to 16 bits it would name another entry.
std::optional<uint16_t> parse_subgraph_tag_ref(std::string_view tag);

struct Referenced_Tag {
    graph::Node* node = nullptr;  // the innermost node that owns the row
    std::string_view tag;
};
// The row a reference tag on the subgraph node stands for; none for another tag, a node
// that is no subgraph, or an entry it does not hold.
std::optional<Referenced_Tag> resolve_subgraph_tag_ref(graph::Node* subgraph, std::string_view tag);

void subgraph_parameters_tag_row(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host,
                                 graph::Node* node);

// Takes exposed entry `index` off the subgraph node: a reference or a parameter through
// the graph's unexposing (with what the node keeps under its id); a tag row after telling
// the subscribers, newest first.
void remove_exposed_entry(graph::Node* subgraph, size_t index);

}  // namespace fumorant2
