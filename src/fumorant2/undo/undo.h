#pragma once
// The undo history of a project's root graph: whole snapshots, each the graph written
// as a project container in memory. A commit stores a snapshot when the graph differs
// from the one at the cursor; undo and redo replace the graph by the one read back from
// the neighbouring snapshot.
//
//   undo::Context history;
//   undo::context_init(history, settings.general.max_undo_history);
//   undo::commit(history, project.graph);                    // after each settled edit
//   if (undo::_undo(history, &project.graph, -1)) history.commit_counter -= 1;
//   undo::context_destroy(history);
//
// The caller counts undo and redo steps into `commit_counter`, so that stepping back to
// the saved state makes the counter equal the one recorded at the save.

#include <cstdint>
#include <vector>

#include "fumorant2/serialize/writer.h"

namespace graph {
struct Context;
}

namespace undo {

struct Entry {
    serialize::Bytes data;  // a container holding only the graph
    uint32_t checksum = 0;  // the container head's
};

struct Context {
    std::vector<Entry> entries;  // oldest first
    int64_t cursor = -1;         // the entry matching the current graph; -1 without entries
    int64_t commit_counter = 0;  // +1 per stored commit, +-1 per redo or undo step
    double last_commit_time = 0;  // UI seconds of the frame loop's last commit attempt or step
    int64_t total_bytes = 0;      // of the snapshots in `entries`
    int64_t limit = 0;            // entries kept below the newest one
};

// Room for `limit` entries is reserved at once.
void context_init(Context& ctx, int64_t limit);

// True when a new snapshot was stored: the graph differs from the entry at the cursor.
// The entries above the cursor go, and the oldest ones beyond the limit.
bool commit(Context& ctx, graph::Context* graph);

// Replaces *graph by the snapshot `delta` (-1 undo, +1 redo) away from the cursor,
// keeping the graph's id and active node. False, with the graph untouched, past either
// end or for a snapshot that cannot be read.
bool _undo(Context& ctx, graph::Context** graph, int64_t delta);

void entry_delete(Context& ctx, Entry& entry);
void context_destroy(Context& ctx);

}  // namespace undo
