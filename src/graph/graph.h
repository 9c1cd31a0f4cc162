#pragma once
// Graphs and the life of their nodes: creating, numbering, adding, activating and
// deleting nodes, emptying a graph, the per-type instance limit, and the node made for a
// file dropped on the window.
//
//   graph::Context* ctx = graph::new_context(&registry);
//   graph::Node* node = graph::new_node(&registry, graph::type_id_of<Node_Blur>);
//   graph::add_node_without_selecting(ctx, node);   // sends event_node_added
//   graph::select_node(ctx, node);                  // active, and on top
//   graph::delete_context(ctx, true);               // sends event_node_removing per node

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graph/node.h"
#include "graph/registry.h"

namespace graph {

// A new empty graph with a fresh random id.
Context* new_context(Registry* registry);
// With `free_contents`, removes and frees every node (telling listeners), group and note;
// then frees the context. Without it the nodes, groups and notes are left to whoever took
// them.
void delete_context(Context* ctx, bool free_contents);

// A new node of a registered type: parameters at their defaults, the type's fixed pins,
// `on`, a fresh id; in no graph yet. nullptr for a type that is not registered.
Node* new_node(Registry* registry, Type_Id type);
// Frees the node and all it owns, unlinking its pins first. It must already be out of its
// graph's `nodes`.
void delete_node(Node* node);

void add_node_without_selecting(Context* ctx, Node* node);
// Makes the node the active one and brings it to the front; nullptr clears the active node.
void select_node(Context* ctx, Node* node);
// A fresh id for the node and, for a subgraph node, for every node inside it.
void assign_new_node_id(Node* node);

struct Can_Add {
    std::string message;  // what to tell the user when not ok
    bool ok = true;
};
// The project's root graph (through the registry's getter); `ctx` itself without one.
Context* root_graph_of(const Context* ctx);
// Whether one more node of the type fits the type's instance limit in the whole project.
Can_Add can_add_node_of_type(const Context* ctx, Type_Id type);
// Enabled nodes of the type in the graph and the graphs nested in it.
int64_t count_nodes_of_type(const Context* ctx, Type_Id type);
// For a node just placed into `root` (a project's root graph, read from a file or
// pasted): when its type allows `max_instances` enabled nodes and `root` now holds more,
// the node is added disabled, so that searches for "the" node of the type still find one.
void disable_over_instance_limit(const Context* root, Node* node);

// A new group (400 × 200) or note (200 × 200) owned by the caller until it is added.
Group* new_group();
Note* new_note();
void add_existing_group(Context* ctx, Group* group);
void add_existing_note(Context* ctx, Note* note);
void delete_group(Context* ctx, Group* group);
void delete_note(Context* ctx, Note* note);

// The graph nested in a subgraph node; nullptr for any other node.
Context* nested_graph(Node* node);

// What the user interface does with a node made for a dropped file: centres the editor on
// it and loads the file into it.
using Dropped_File_Loader = void (*)(Node* node, std::string_view path, void* data);

// Whether nodes of the type import files with the path's extension (in lower case).
bool node_accepts_file(const Node_Info_Base* info, std::string_view path);
// The first registered type that does; none for a path without an extension.
std::optional<Type_Id> first_type_accepting_file(const Registry& registry, std::string_view path);

// Creates, adds and selects a node of the first registered type that imports files with
// the path's extension (compared in lower case), places it below the lowest node and hands
// it to `load`. A path without an extension, or with one no type imports, does nothing
// and gives nullptr.
Node* import_file_as_new_node(Context* ctx, std::string_view path, Dropped_File_Loader load, void* data);

}  // namespace graph
