/*
 * Moves selected nodes, groups and notes through the toolkit clipboard as a serialized byte
 * payload tagged COPIED_NODES_AND_GROUPS. copy_items gathers the selection, copied_items_payload
 * writes it with the top-left corner of all items as origin, and paste_payload reads it back at a
 * given position into items added to the graph. paste_items checks the clipboard tag and replaces
 * the selection with what was pasted. duplicate_items runs a copy and then a paste, and puts back
 * whatever the clipboard held before.
 */
#include "tessel/graph/graph/clipboard.h"

#include <algorithm>
#include <limits>

#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/reader.h"
#include "graph/graph.h"
#include "tessel/graph/graph/bulk.h"

namespace tessel_graph_graph {

namespace {

template <typename T>
std::vector<const T*> as_const(const std::vector<T*>& items) {
    return {items.begin(), items.end()};
}

}  // namespace

// Takes the smallest x and the smallest y over all items separately, so the corner may belong to
// no single item; with no items, both stay infinite.
std::array<double, 2> items_origin(std::span<graph::Node* const> nodes, std::span<const graph::Group* const> groups,
                                   std::span<const graph::Note* const> notes) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    std::array<double, 2> origin{INF, INF};
    const auto take = [&](const std::array<double, 2>& pos) {
        for (int axis = 0; axis < 2; ++axis)
            if (pos[axis] < origin[axis]) origin[axis] = pos[axis];
    };
    for (const graph::Node* n : nodes) take(n->pos);
    for (const graph::Group* g : groups) take(g->pos);
    for (const graph::Note* n : notes) take(n->pos);
    return origin;
}

serialize::Bytes copied_items_payload(const graph::Registry& registry, std::span<graph::Node* const> nodes,
                                      std::span<const graph::Group* const> groups,
                                      std::span<const graph::Note* const> notes) {
    const std::array<double, 2> origin = items_origin(nodes, groups, notes);
    // Every kind of item is handed the same origin, so nodes, groups and notes keep their
    // placement relative to each other.
    return serialize::write_in_two_passes(false, [&](serialize::Writer& w) {
        serialize::write_node(w, registry, nodes, origin);
        serialize::write_groups(w, groups, origin);
        serialize::write_notes(w, notes, origin);
    });
}

Pasted_Items paste_payload(graph::Context* graph, std::span<const uint8_t> payload, std::array<double, 2> position) {
    Pasted_Items pasted;
    serialize::Reader reader;
    // A payload that cannot be opened returns the default Pasted_Items without marking it
    // Rejected.
    if (serialize::reader_init_from_bytes(reader, payload) != serialize::Reader_Error::None) return pasted;
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, *graph->registry, position, nullptr);
    if (read.error != serialize::Reader_Error::None || read.ctx == nullptr) {
        pasted.status = Paste_Status::Rejected;
        return pasted;
    }
    pasted.status = Paste_Status::Pasted;
    // The read lists are moved out before the read context is deleted with false, and the pasted
    // items are used after that.
    pasted.nodes = std::move(read.ctx->nodes);
    pasted.groups = std::move(read.ctx->groups);
    pasted.notes = std::move(read.ctx->notes);
    const int32_t read_top = read.ctx->top_z_index;
    graph::delete_context(read.ctx, false);

    for (graph::Node* n : pasted.nodes) {
        // Each pasted node gets a fresh id from assign_new_node_id before it joins the graph.
        graph::assign_new_node_id(n);
        graph::add_node_without_selecting(graph, n);
    }
    for (graph::Group* g : pasted.groups) graph::add_existing_group(graph, g);
    for (graph::Note* n : pasted.notes) graph::add_existing_note(graph, n);
    // The z counter only grows here; it never drops below either graph's top value.
    graph->top_z_index = std::max(graph->top_z_index, read_top);
    // Counted with the whole paste in place: each node disabled here stops counting, so
    // exactly as many stay enabled as the limit allows.
    const graph::Context* root = graph::root_graph_of(graph);
    for (graph::Node* n : pasted.nodes) graph::disable_over_instance_limit(root, n);
    return pasted;
}

bool copy_items(tessel::Context* ctx, Graph_Editor_State* state) {
    if (state->graph == nullptr) return false;
    const std::vector<graph::Node*> nodes = get_selected_nodes(state);
    const std::vector<graph::Group*> groups = get_selected_groups(state);
    const std::vector<graph::Note*> notes = get_selected_notes(state);
    if (nodes.empty() && groups.empty() && notes.empty()) return false;
    const serialize::Bytes payload =
        copied_items_payload(*state->graph->registry, nodes, as_const(groups), as_const(notes));
    // An empty payload is not put on the clipboard and counts as no copy.
    if (payload.empty()) return false;
    tessel::set_clipboard(ctx, COPIED_NODES_AND_GROUPS, payload.span());
    return true;
}

Pasted_Items paste_items(tessel::Context* ctx, Graph_Editor_State* state, std::array<double, 2> position) {
    if (state->graph == nullptr) return {};
    const tessel::Clipboard_Value value = tessel::get_clipboard(ctx);
    // Clipboard contents of any other type are ignored.
    if (value.type_id != COPIED_NODES_AND_GROUPS) return {};
    // The clipboard's bytes are viewed as uint8_t in place.
    const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(value.bytes.data()), value.bytes.size()};
    Pasted_Items pasted = paste_payload(state->graph, bytes, position);
    if (pasted.status == Paste_Status::Refused) return pasted;
    Entity_Selection& selection = state->selection;
    // The pasted items become the whole selection.
    selection.selected.clear();
    for (graph::Node* n : pasted.nodes) selection::select(&selection, graph::Entity_Ptr(n));
    for (graph::Group* g : pasted.groups) selection::select(&selection, graph::Entity_Ptr(g));
    for (graph::Note* n : pasted.notes) selection::select(&selection, graph::Entity_Ptr(n));
    return pasted;
}

void duplicate_items(tessel::Context* ctx, Graph_Editor_State* state, std::array<double, 2> position) {
    // The clipboard is saved and restored, even when nothing was copied, so a duplicate leaves the
    // user's copied data as it was.
    const tessel::Clipboard_Value saved = tessel::get_clipboard(ctx);
    if (copy_items(ctx, state)) paste_items(ctx, state, position);
    tessel::set_clipboard(ctx, saved.type_id,
                          {reinterpret_cast<const uint8_t*>(saved.bytes.data()), saved.bytes.size()});
}

}  // namespace tessel_graph_graph
