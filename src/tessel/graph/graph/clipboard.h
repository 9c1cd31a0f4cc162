#pragma once
// Cut, copy, paste and duplicate of graph items through the system clipboard. The items
// travel as one project container (nodes with their links among themselves, groups,
// notes, positions relative to their top-left corner) in a typed clipboard payload, so
// they paste into any graph of any project; every other clipboard content is refused.
//
//   if (copy_items(ctx, state)) delete_selected(state);                // "cut"
//   paste_items(ctx, state, mouse_in_graph_units);                     // "paste"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fumorant2/serialize/writer.h"
#include "tessel/clipboard.h"
#include "tessel/graph/graph/graph_editor.h"

namespace tessel_graph_graph {

inline constexpr uint64_t COPIED_NODES_AND_GROUPS = tessel::clipboard_type_id("Copied_Nodes_And_Groups");

// The component-wise smallest position of the items; a NaN coordinate never wins.
std::array<double, 2> items_origin(std::span<graph::Node* const> nodes, std::span<const graph::Group* const> groups,
                                   std::span<const graph::Note* const> notes);

// The container of the items, positions relative to their origin; empty when it could
// not be made (logged).
serialize::Bytes copied_items_payload(const graph::Registry& registry, std::span<graph::Node* const> nodes,
                                      std::span<const graph::Group* const> groups,
                                      std::span<const graph::Note* const> notes);

enum class Paste_Status : int32_t {
    Pasted,
    Refused,   // not a container of ours (head, version, sizes or checksum): nothing changes
    Rejected,  // a sound head over a body the reader refused: nothing is added
};

struct Pasted_Items {
    Paste_Status status = Paste_Status::Refused;
    std::vector<graph::Node*> nodes;
    std::vector<graph::Group*> groups;
    std::vector<graph::Note*> notes;
};

// Reads a payload into `graph` with its origin at `position`: every node gets a new id and
// is added as the graph adds a node (listeners hear of it, the active node stays), a node
// over its type's instance limit in the project is disabled, groups and notes follow.
Pasted_Items paste_payload(graph::Context* graph, std::span<const uint8_t> payload, std::array<double, 2> position);

// Puts the selected nodes, groups and notes on the clipboard; false, leaving the clipboard
// alone, when nothing is selected.
bool copy_items(tessel::Context* ctx, Graph_Editor_State* state);

// Pastes the clipboard's items at `position` (graph units) and selects exactly them. Any
// other clipboard content changes nothing, not even the selection; a payload whose body
// is refused leaves the selection empty.
Pasted_Items paste_items(tessel::Context* ctx, Graph_Editor_State* state, std::array<double, 2> position);

// Copies and pastes the selection at `position`, and puts back what the clipboard held.
void duplicate_items(tessel::Context* ctx, Graph_Editor_State* state, std::array<double, 2> position);

}  // namespace tessel_graph_graph
