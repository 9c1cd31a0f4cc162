/*
 * Creates, links and destroys graph contexts, nodes, groups and notes, and keeps node ids, z order
 * and per-type instance limits. A node is built from the traits registered for its type: its
 * record is created, defaults are set, pins are added, the init hook runs, curve presets are
 * applied, an id is assigned and a first update runs. Deletion runs the node's delete hook, then
 * frees its pins, then destroys the record, and finally deletes the info if it is unique to the
 * node. With free_contents, delete_context empties the node, group and note arrays through these
 * same paths before freeing the context.
 */
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "graph/graph.h"
#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "runtime/log.h"

namespace graph {

void fatal_wrong_node_type(const Node* node, std::string_view wanted) {
    runtime::fatal_stop(fmt::format("Node of type \"{}\" used as {}", node->info->label, wanted));
}

Context* new_context(Registry* registry) {
    auto* ctx = new Context;
    ctx->registry = registry;
    ctx->id = new_random_id();
    return ctx;
}

// Each walks a copy, because removal changes the array.
static void remove_nodes(Context* ctx) {
    const std::vector<Node*> nodes = ctx->nodes;
    for (Node* node : nodes) {
        // A node that an earlier pass of this loop already took out of the live array is skipped,
        // so it is never signalled or deleted twice.
        if (std::find(ctx->nodes.begin(), ctx->nodes.end(), node) == ctx->nodes.end()) continue;
        graph_signal::emit(ctx->signal_ctx, event_node_removing, node);
        // The search is repeated after the signal because the emit may have changed the array,
        // which makes the earlier position unusable.
        auto it = std::find(ctx->nodes.begin(), ctx->nodes.end(), node);
        if (it != ctx->nodes.end()) ctx->nodes.erase(it);
        delete_node(node);
    }
}

void delete_context(Context* ctx, bool free_contents) {
    if (ctx == nullptr) return;
    if (free_contents) {
        remove_nodes(ctx);
        // Groups and notes are also walked over copies, since delete_group and delete_note erase
        // from the arrays being walked.
        for (Group* group : std::vector<Group*>(ctx->groups)) delete_group(ctx, group);
        for (Note* note : std::vector<Note*>(ctx->notes)) delete_note(ctx, note);
    }
    delete ctx;
}

Node* new_node(Registry* registry, Type_Id type) {
    const Node_Traits* traits = find_node_traits(*registry, type);
    if (traits == nullptr) {
        runtime::log_error("No node type with id {:#x} is registered", type);
        return nullptr;
    }
    Node* node = traits->record.create();
    node->info = traits->info;
    node->vtable = &traits->info->vtable;
    node->on = true;
    // Defaults are set before the pins are added and before init runs, so init and the first
    // update both see default values.
    for (int64_t i = 0; i < node->info->parameter_count; ++i) set_parameter_to_default(node, i);
    for (const Pin_Info_Base* pin : registry->get_input_pin_info_bases(node->info)) add_input_pin(node, pin);
    for (const Pin_Info_Base* pin : registry->get_output_pin_info_bases(node->info)) add_output_pin(node, pin);
    node->vtable->init(node);
    // Curve presets are applied after init, so the keys they write are the ones the node keeps.
    for (Curve_Data& curve_data : node->curve_datas) curve::apply_preset(curve_data.keys, curve_data.default_preset);
    assign_new_node_id(node);
    node->vtable->update(node);
    return node;
}

void delete_node(Node* node) {
    if (node == nullptr) return;
    node->vtable->delete_(node);
    for (Input_Pin* pin : node->inputs) delete_pin(pin);
    for (Output_Pin* pin : node->outputs) delete_pin(pin);
    node->inputs.clear();
    node->outputs.clear();
    Node_Info* info = node->info;
    const Node_Traits* traits = find_node_traits(*info->registry, info->type);
    // Strings, curves, automation keys and the maps go with the record.
    traits->record.destroy(node);
    // A unique info belongs to this node alone, so it is freed here; a shared info is left alone.
    if (info->unique) delete info;
}

void add_node_without_selecting(Context* ctx, Node* node) {
    ctx->nodes.push_back(node);
    // The new node goes on top: when top_z_index is 5, the node gets 6 and 6 becomes the new top.
    node->z_index = ++ctx->top_z_index;
    graph_signal::emit(ctx->signal_ctx, event_node_added, node);
}

void select_node(Context* ctx, Node* node) {
    ctx->active_node_id = node != nullptr ? node->id : 0;
    // The counter is raised only when the node is not already on top, so selecting the top node
    // again leaves it unchanged.
    if (node != nullptr && node->z_index != ctx->top_z_index) node->z_index = ++ctx->top_z_index;
}

Subgraph* subgraph_of(Node* node) {
    const auto& names = node->info->parameter_name_map;
    if (!names.contains("subgraph_sentinel")) return nullptr;
    const Parameter_Info* sentinel = node->info->registry->get_parameter_info(node->info, 0);
    if (sentinel == nullptr) return nullptr;
    // The Subgraph is taken to sit 8 bytes past the offset of parameter 0, and only for types
    // whose parameter map names "subgraph_sentinel".
    return reinterpret_cast<Subgraph*>(reinterpret_cast<char*>(node) + sentinel->offset + 8);
}

Context* nested_graph(Node* node) {
    Subgraph* subgraph = subgraph_of(node);
    return subgraph != nullptr ? subgraph->nested_graph : nullptr;
}

void assign_new_node_id(Node* node) {
    node->id = new_random_id();
    // The recursion also gives fresh ids to every node in nested graphs, at any depth.
    if (Context* nested = nested_graph(node))
        for (Node* inner : nested->nodes) assign_new_node_id(inner);
}

Context* root_graph_of(const Context* ctx) {
    Context* root = ctx->registry->get_root_graph_context();
    // When the registry reports no root graph, the given context is treated as the root.
    return root != nullptr ? root : const_cast<Context*>(ctx);
}

Can_Add can_add_node_of_type(const Context* ctx, Type_Id type) {
    const Node_Traits* traits = find_node_traits(*ctx->registry, type);
    // An empty Can_Add means the node is allowed; this is returned for an unknown type or for a
    // limit of zero or less, which means no limit.
    if (traits == nullptr || traits->info->max_instances <= 0) return {};
    const Context* root = root_graph_of(ctx);
    const int64_t limit = traits->info->max_instances;
    // Nodes are counted over the whole root graph. With a limit of 1 and one node already present,
    // the result is "There can only be a maximum of 1 <label> node" with false.
    if (count_nodes_of_type(root, type) < limit) return {};
    return {fmt::format("There can only be a maximum of {} {} node{}", limit, traits->info->label,
                        limit != 1 ? "s" : ""),
            false};
}

void disable_over_instance_limit(const Context* root, Node* node) {
    const int64_t limit = node->info->max_instances;
    if (limit <= 0 || !node_enabled(*node)) return;
    // The check is strictly greater than, so a node is kept enabled at exactly the limit: with a
    // limit of 2, a count of 3 disables the node passed in.
    if (count_nodes_of_type(root, node->info->type) > limit) node->disabled = true;
}

Group* new_group() { return new Group{.size = {400, 200}}; }

Note* new_note() { return new Note{.size = {200, 200}}; }

void add_existing_group(Context* ctx, Group* group) { ctx->groups.push_back(group); }

void add_existing_note(Context* ctx, Note* note) { ctx->notes.push_back(note); }

void delete_group(Context* ctx, Group* group) {
    auto it = std::find(ctx->groups.begin(), ctx->groups.end(), group);
    // A group that is not in this context is ignored and not freed.
    if (it == ctx->groups.end()) return;
    ctx->groups.erase(it);
    delete group;
}

void delete_note(Context* ctx, Note* note) {
    auto it = std::find(ctx->notes.begin(), ctx->notes.end(), note);
    if (it == ctx->notes.end()) return;
    ctx->notes.erase(it);
    delete note;
}

}  // namespace graph
