// The undo history over real graphs of the program's node types: limits, the redo
// branch, identical snapshots, and what an undo keeps of the graph.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/undo/undo.h"

namespace {

using nodes::Node_Camera;

// Owns one project with a single camera node and an undo context with the given limit; the
// destructor frees every stored snapshot.
struct History {
    test_nodes::Project p;
    Node_Camera* camera = nullptr;
    undo::Context ctx;

    explicit History(int64_t limit) {
        camera = p.add<Node_Camera>();
        undo::context_init(ctx, limit);
    }
    ~History() { undo::context_destroy(ctx); }

    // An edit the snapshot sees: the only node's label.
    void edit(int i) { camera_node()->label = fmt::format("camera {}", i); }
    // Goes through the current graph rather than `camera`, because a successful step swaps p.ctx
    // for a freshly read graph.
    Node_Camera* camera_node() { return static_cast<Node_Camera*>(p.ctx->nodes.front()); }
    std::string label() { return camera_node()->label; }
    // On success, adds delta to commit_counter, the part the header leaves to the caller, so the
    // tests can compare counters as the program would.
    bool step(int64_t delta) {
        const bool ok = undo::_undo(ctx, &p.ctx, delta);
        if (ok) ctx.commit_counter += delta;  // the frame loop's part
        return ok;
    }
};

int64_t sum_of_sizes(const undo::Context& ctx) {
    int64_t sum = 0;
    for (const undo::Entry& entry : ctx.entries) sum += int64_t(entry.data.size);
    return sum;
}

// With limit 128, the 130th commit finds 129 entries at cursor 128, so keep is 129 and drop is 1.
// The snapshot of edit 0 goes and the oldest one left is "camera 1".
TEST(Undo, KeepsTheLimitPlusOneNewestSnapshots) {
    History h(128);
    for (int i = 0; i < 130; ++i) {
        h.edit(i);
        ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx)) << i;
    }
    EXPECT_EQ(h.ctx.entries.size(), 129u);
    EXPECT_EQ(h.ctx.cursor, 128);
    EXPECT_EQ(h.ctx.commit_counter, 130);
    EXPECT_EQ(h.ctx.total_bytes, sum_of_sizes(h.ctx));
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(h.step(-1)) << i;
    EXPECT_EQ(h.label(), "camera 1");
    // Cursor 0 gives target -1, which _undo refuses.
    EXPECT_FALSE(h.step(-1));
    EXPECT_EQ(h.ctx.cursor, 0);
}

// Four commits put the cursor at 3, and two undos bring it to 1. A commit there keeps 2 entries,
// frees entries 2 and 3 and appends one, so 3 remain.
TEST(Undo, CommitAfterUndoDropsTheRedoBranch) {
    History h(128);
    for (int i = 0; i < 4; ++i) {
        h.edit(i);
        undo::commit(h.ctx, h.p.ctx);
    }
    ASSERT_TRUE(h.step(-1));
    ASSERT_TRUE(h.step(-1));
    EXPECT_EQ(h.label(), "camera 1");
    h.edit(7);
    ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx));
    EXPECT_EQ(h.ctx.entries.size(), 3u);
    EXPECT_EQ(h.ctx.total_bytes, sum_of_sizes(h.ctx));
    EXPECT_FALSE(h.step(+1));
    ASSERT_TRUE(h.step(-1));
    EXPECT_EQ(h.label(), "camera 1");
}

// Commit compares only against the entry at the cursor, so a repeat commit, or one right after an
// undo, stores nothing.
TEST(Undo, IdenticalGraphStoresNothing) {
    History h(128);
    h.edit(0);
    ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx));
    EXPECT_FALSE(undo::commit(h.ctx, h.p.ctx));
    h.edit(1);
    ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx));
    ASSERT_TRUE(h.step(-1));
    EXPECT_FALSE(undo::commit(h.ctx, h.p.ctx)) << "right after an undo";
    EXPECT_EQ(h.ctx.entries.size(), 2u);
    h.edit(1);  // the undone edit again, by hand
    // The redone edit matches the redo entry but not the cursor entry. It is stored as a new
    // snapshot, which replaces the redo entry instead of just moving the cursor onto it.
    ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx));
    EXPECT_EQ(h.ctx.entries.size(), 2u);
    EXPECT_EQ(h.ctx.cursor, 1);
    EXPECT_FALSE(h.step(+1));
}

// The checksum still matches after the flip, so only the byte comparison in same_snapshot can tell
// the two snapshots apart.
TEST(Undo, EqualChecksumWithOtherBytesIsStillStored) {
    History h(128);
    h.edit(0);
    ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx));
    // The stored snapshot keeps its checksum but no longer holds these bytes.
    undo::Entry& stored = h.ctx.entries.back();
    stored.data.data[stored.data.size - 1] ^= 0x5a;
    EXPECT_TRUE(undo::commit(h.ctx, h.p.ctx));
    EXPECT_EQ(h.ctx.entries.size(), 2u);
}

// An empty history has cursor -1, so -1 gives target -2. With one entry, +1 gives target 1, which
// equals the entry count.
TEST(Undo, StepsPastEitherEndAreRefused) {
    History h(128);
    EXPECT_FALSE(h.step(-1)) << "no entries";
    undo::commit(h.ctx, h.p.ctx);
    EXPECT_FALSE(h.step(-1)) << "cursor 0";
    EXPECT_FALSE(h.step(+1)) << "nothing to redo";
    EXPECT_EQ(h.ctx.cursor, 0);
}

TEST(Undo, GraphKeepsItsIdAndActiveNode) {
    History h(128);
    h.edit(0);
    undo::commit(h.ctx, h.p.ctx);
    h.edit(1);
    undo::commit(h.ctx, h.p.ctx);
    const uint64_t id = h.p.ctx->id;
    // This is set after both commits; _undo copies it from the graph it replaces.
    h.p.ctx->active_node_id = h.camera->id;
    graph::Context* before = h.p.ctx;
    ASSERT_TRUE(h.step(-1));
    // A step builds a new graph object, so the pointer changes.
    EXPECT_NE(h.p.ctx, before);
    EXPECT_EQ(h.p.ctx->id, id);
    EXPECT_EQ(h.p.ctx->active_node_id, h.camera_node()->id);
    EXPECT_EQ(h.label(), "camera 0");
}

// The first commit makes the counter 1. The second makes it 2, and step(-1) brings it back to 1.
TEST(Undo, UndoingBackToTheSavedStateLeavesNoUnsavedChanges) {
    History h(128);
    undo::commit(h.ctx, h.p.ctx);
    const int64_t saved = h.ctx.commit_counter;
    h.edit(1);
    ASSERT_TRUE(undo::commit(h.ctx, h.p.ctx));
    EXPECT_NE(h.ctx.commit_counter, saved);
    ASSERT_TRUE(h.step(-1));
    EXPECT_EQ(h.ctx.commit_counter, saved);
}

// Flipping the first byte of the oldest snapshot makes reading fail. _undo must then keep the
// current graph and leave the cursor at 1.
TEST(Undo, DamagedSnapshotLeavesTheGraph) {
    History h(128);
    h.edit(0);
    undo::commit(h.ctx, h.p.ctx);
    h.edit(1);
    undo::commit(h.ctx, h.p.ctx);
    h.ctx.entries.front().data.data[0] ^= 0xff;  // the magic
    graph::Context* before = h.p.ctx;
    EXPECT_FALSE(h.step(-1));
    EXPECT_EQ(h.p.ctx, before);
    EXPECT_EQ(h.ctx.cursor, 1);
}

}  // namespace
