// The per-frame fold of profiler events into the ring of frame records, and the GPU
// timing pairs resolved once their queries are ready.

#include <gtest/gtest.h>

#include "fold_fixture.h"

namespace {

using namespace spanprof_test;

// No marker is pushed, so the three folds never start a new record: write_index stays 0 and slot 0
// holds no blocks.
TEST_F(Fold, RecordingOffLeavesTheRingStill) {
    p.state_flags = 0;
    EXPECT_EQ(spanprof::push_event(p, Event_Kind::Begin_Block, "a"), nullptr);
    for (int i = 0; i < 3; ++i) frame({{Event_Kind::Begin_Block, "a"}, {Event_Kind::End_Block, "a"}});
    EXPECT_EQ(p.write_index, 0);
    EXPECT_EQ(at(0).block_count, 0);
}

// Two begins and two ends give two blocks and two nodes. The frame's duration is the Duration of
// 1000 that marker() sets, and once both ends are folded the root's current node is its top again.
TEST_F(Fold, BlocksNestUnderTheirThreadsRoot) {
    frame({{Event_Kind::Begin_Block, "outer"},
           {Event_Kind::Begin_Block, "inner"},
           {Event_Kind::End_Block, "inner"},
           {Event_Kind::End_Block, "outer"}});
    ASSERT_EQ(p.write_index, 1);
    const spanprof::Frame& f = at(0);
    EXPECT_EQ(f.block_count, 2);
    EXPECT_EQ(f.node_count, 2);
    EXPECT_EQ(f.duration, 1000);
    ASSERT_NE(f.roots, nullptr);
    const spanprof::Profile_Node* outer = f.roots->top.first_child;
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->event.name(), "outer");
    ASSERT_NE(outer->first_child, nullptr);
    EXPECT_EQ(outer->first_child->event.name(), "inner");
    EXPECT_GE(outer->duration, outer->first_child->duration);
    EXPECT_EQ(f.roots->current, &f.roots->top);
    // The running counter numbers each record a marker starts.
    EXPECT_EQ(at(1).number, 0);
}

// While PAUSED, each marker rebuilds record 1 in place instead of advancing write_index, and
// displayed stays where it was.
TEST_F(Fold, PausedFramesCollectIntoOneRecord) {
    frame({});
    p.state_flags = spanprof::RECORDING | spanprof::PAUSED;
    const int32_t displayed = p.displayed;
    for (int i = 0; i < 5; ++i) frame({{Event_Kind::Begin_Block, "a"}, {Event_Kind::End_Block, "a"}});
    EXPECT_EQ(p.write_index, 1);
    EXPECT_EQ(p.displayed, displayed);
    // Each marker resets the record, so the blocks after the last marker are all it holds.
    spanprof::push_event(p, Event_Kind::Begin_Block, "b");
    spanprof::fold_frame(p);
    EXPECT_EQ(at(1).block_count, 1);
}

// After 131 frames write_index is 131 % 128 = 3, latest is the slot before it and read_index the
// slot after it. Slot 4 was last started by the marker numbered 3, and the marker that would reuse
// it has not come yet.
TEST_F(Fold, AFullRingDropsTheOldestFrame) {
    for (int i = 0; i < spanprof::FRAME_COUNT + 3; ++i) frame({{Event_Kind::Begin_Block, "a"}, {Event_Kind::End_Block, "a"}});
    EXPECT_EQ(p.write_index, 3);
    EXPECT_EQ(p.read_index, 4);
    EXPECT_EQ(p.latest, 2);
    EXPECT_EQ(at(p.read_index).number, 3);
    EXPECT_EQ(at(p.write_index).block_count, 0);
    spanprof::fold_frame(p);
    EXPECT_EQ(p.displayed, p.latest);
    // The dropped frames' nodes were reused: no more were made than the ring holds.
    EXPECT_LE(p.node_store.size(), size_t(spanprof::FRAME_COUNT));
}

// The end with no begin closes the top node and leaves current null. The later begin still counts
// as a block, but it makes no node and no child.
TEST_F(Fold, AnUnmatchedEndClosesTheTopNode) {
    frame({{Event_Kind::End_Block, "x"}, {Event_Kind::Begin_Block, "lost"}, {Event_Kind::End_Block, "lost"}});
    const spanprof::Frame& f = at(0);
    ASSERT_NE(f.roots, nullptr);
    EXPECT_EQ(f.roots->current, nullptr);
    EXPECT_EQ(f.roots->top.first_child, nullptr);
    EXPECT_EQ(f.block_count, 1);
    EXPECT_EQ(f.node_count, 0);
}

// Exactly HALF_CAPACITY pushes fit. The next one is dropped, and the fold counts all 16384 blocks.
TEST_F(Fold, AFullHalfDropsFurtherEvents) {
    for (uint32_t i = 0; i < spanprof::HALF_CAPACITY; ++i)
        ASSERT_NE(spanprof::push_event(p, Event_Kind::Begin_Block, "a"), nullptr);
    EXPECT_EQ(spanprof::push_event(p, Event_Kind::End_Block, "a"), nullptr);
    spanprof::fold_frame(p);
    EXPECT_EQ(at(0).block_count, int32_t(spanprof::HALF_CAPACITY));
}

// Query 2 never becomes ready, so the first pair stays pending. Pairs (3,4) and (5,6) become
// samples 1500-1000 = 500 and 2700-2000 = 700, and their four timestamps are expired onto the free
// list.
TEST_F(Fold, APairThatNeverBecomesReadyDoesNotBlockLaterPairs) {
    spanprof::Gpu_Zone& zone = p.gpu_zones["Render"];
    zone.pending = {{stamp(1), stamp(2)}, {stamp(3), stamp(4)}, {stamp(5), stamp(6)}};
    ready_queries = {{1, 100}, {3, 1000}, {4, 1500}, {5, 2000}, {6, 2700}};
    spanprof::resolve_gpu_timings(p, fake_queries);
    ASSERT_EQ(zone.pending.size(), 1u);
    EXPECT_EQ(zone.pending[0].begin->query, 1u);
    EXPECT_EQ(zone.count, 2);
    EXPECT_EQ(zone.samples[0], 500);
    EXPECT_EQ(zone.samples[1], 700);
    EXPECT_EQ(p.free_timestamps.size(), 4u);
    EXPECT_TRUE(p.free_timestamps[0]->flags & spanprof::EXPIRED);
}

// A pair with a null end still resolves here. Forty samples fill the ring to its 32 slots with
// write_index at 40 % 32 = 8, and each round takes the single timestamp that the previous round
// freed.
TEST_F(Fold, ZoneSamplesKeepTheLast32) {
    spanprof::Gpu_Zone& zone = p.gpu_zones["Z"];
    ready_queries = {{1, 0}, {2, 0}};
    for (int i = 0; i < 40; ++i) {
        spanprof::OpenGL_Timestamp* b = spanprof::take_timestamp(p);
        b->query = 1;
        zone.pending.push_back({b, nullptr});
        spanprof::resolve_gpu_timings(p, fake_queries);
    }
    EXPECT_EQ(zone.count, spanprof::ZONE_SAMPLES);
    EXPECT_EQ(zone.write_index, 40 % spanprof::ZONE_SAMPLES);
    EXPECT_EQ(p.timestamp_store.size(), 1u);
}

}  // namespace
