/*
 * Keeps an undo history of whole graph snapshots held as serialized bytes in memory. commit writes
 * the graph, takes the checksum from the written head, and stores nothing when the bytes equal the
 * entry at the cursor. Otherwise it frees the redo branch and the oldest entries past the limit,
 * appends the snapshot and moves the cursor to it. _undo reads the entry delta away into a new
 * graph and swaps it in only when reading succeeds, carrying over the id and active node.
 * context_init must run first so the cursor starts at -1, and total_bytes is kept equal to the sum
 * of the stored sizes.
 */
#include "fumorant2/undo/undo.h"

#include <algorithm>
#include <cstring>

#include "fumorant2/serialize/graph_reader.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/reader.h"
#include "graph/graph.h"
#include "runtime/log.h"

namespace undo {

namespace {

// The checksum only names a candidate: two different graphs may share it.
bool same_snapshot(const Entry& entry, const Entry& snapshot) {
    // The checksum is a cheap early reject. The size test comes before memcmp so that the
    // comparison never reads past either buffer.
    return entry.checksum == snapshot.checksum && entry.data.size == snapshot.data.size &&
           std::memcmp(entry.data.data.get(), snapshot.data.data.get(), snapshot.data.size) == 0;
}

}  // namespace

void context_init(Context& ctx, int64_t limit) {
    ctx.entries.clear();
    ctx.cursor = -1;
    ctx.total_bytes = 0;
    ctx.limit = limit;
    // A negative limit is clamped to 0 here, so nothing is reserved.
    ctx.entries.reserve(size_t(std::max<int64_t>(limit, 0)));
}

bool commit(Context& ctx, graph::Context* graph) {
    Entry snapshot;
    snapshot.data = serialize::graph_context_to_bytes(graph, true);
    // Output shorter than a header is treated as a failed write: the history is left unchanged.
    if (snapshot.data.size < serialize::header_bytes) {
        runtime::log_debug("commit: failed");
        return false;
    }
    // The writer has just hashed the bytes into the head; hashing them again to read the
    // sum back would double the cost of every commit.
    snapshot.checksum = serialize::decode_record<serialize::Header>(snapshot.data.data.get()).checksum;
    // The cursor is -1 while the history is empty, so it is bounds-checked before indexing. Only
    // the cursor entry is compared; a graph equal to a redo entry is still stored.
    if (ctx.cursor >= 0 && ctx.cursor < int64_t(ctx.entries.size()) &&
        same_snapshot(ctx.entries[size_t(ctx.cursor)], snapshot))
        return false;

    // The new size is counted before trimming; entry_delete then subtracts the size of each entry
    // it frees.
    ctx.total_bytes += int64_t(snapshot.data.size);
    const int64_t keep = ctx.cursor + 1;
    // For example, limit 128 with cursor 128 gives keep 129 and drop 1. Cursor 1 out of 4 entries
    // gives keep 2 and drop 0, freeing indices 2 and 3.
    const int64_t drop = std::max<int64_t>(keep - ctx.limit, 0);
    // Entries are freed while the indices still refer to the untrimmed vector, so every removed
    // entry is subtracted from total_bytes exactly once.
    for (int64_t i = 0; i < int64_t(ctx.entries.size()); ++i)
        if (i < drop || i >= keep) entry_delete(ctx, ctx.entries[size_t(i)]);
    // The tail is erased first because drop never exceeds keep. Erasing the front first would
    // shift the entries and make `keep` point at the wrong one.
    ctx.entries.erase(ctx.entries.begin() + keep, ctx.entries.end());
    ctx.entries.erase(ctx.entries.begin(), ctx.entries.begin() + drop);

    ctx.entries.push_back(std::move(snapshot));
    ctx.cursor = int64_t(ctx.entries.size()) - 1;
    ctx.commit_counter += 1;
    return true;
}

bool _undo(Context& ctx, graph::Context** graph, int64_t delta) {
    // Any target outside 0 to entries-1 is refused before the graph is touched, which also covers
    // an empty history.
    const int64_t target = ctx.cursor + delta;
    if (target < 0 || target >= int64_t(ctx.entries.size())) return false;
    // These are read now because the old graph is deleted once the new one is read.
    const uint64_t id = (*graph)->id;
    const uint64_t active_node_id = (*graph)->active_node_id;
    const Entry& entry = ctx.entries[size_t(target)];
    if (entry.data.empty()) {
        runtime::log_error("empty undo entry");
        return false;
    }
    serialize::Reader reader;
    if (serialize::reader_init_from_bytes(reader, entry.data.span()) != serialize::Reader_Error::None) {
        runtime::log_error("failed to serialize.reader_init_from_bytes");
        return false;
    }
    runtime::log_debug("serialize.reader_to_graph_context");
    const serialize::Graph_Read read = serialize::reader_to_graph_context(reader, *(*graph)->registry, {0, 0}, nullptr);
    if (read.error != serialize::Reader_Error::None || read.ctx == nullptr) {
        // A partly built graph is deleted, so a failed read leaves *graph and the cursor
        // unchanged.
        if (read.ctx != nullptr) graph::delete_context(read.ctx, true);
        runtime::log_error("failed to serialize.reader_to_graph_context");
        return false;
    }
    // The old graph is deleted, and the cursor moved, only after the new graph has been read
    // successfully.
    graph::delete_context(*graph, true);
    *graph = read.ctx;
    ctx.cursor = target;
    (*graph)->id = id;
    (*graph)->active_node_id = active_node_id;
    return true;
}

void entry_delete(Context& ctx, Entry& entry) {
    // Subtracting before the buffer is released keeps total_bytes matched to the entries that
    // still hold data.
    ctx.total_bytes -= int64_t(entry.data.size);
    entry.data = {};
}

void context_destroy(Context& ctx) {
    for (Entry& entry : ctx.entries) entry_delete(ctx, entry);
    // Swapping with an empty vector releases the capacity as well as the entries; the limit is
    // kept.
    std::vector<Entry>().swap(ctx.entries);
    ctx.cursor = -1;
}

}  // namespace undo
