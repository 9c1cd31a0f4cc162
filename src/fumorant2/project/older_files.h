#pragma once
// Bringing the nodes of a file written by an older version up to date.

#include <string_view>

namespace graph {
struct Context;
}

namespace fumorant2 {

// Parameter values whose meaning changed before version 1.1.0, for the nodes directly
// in the graph.
void convert_older_nodes(graph::Context* graph);

// Files written before randomizations were stored: every undriven parameter whose label
// holds the word "seed" gets a randomization, for the nodes directly in the graph.
void randomize_seed_parameters(graph::Context* graph);

// Whether the label holds the word seed, in any letter case, not inside a longer word.
bool label_names_a_seed(std::string_view label);

}  // namespace fumorant2
