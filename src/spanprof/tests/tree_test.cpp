// The profile tree: the ring's edge cases, a GPU block's times, the span queries, the zone
// history, and a steady frame that makes no new record.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>

#include "fold_fixture.h"

namespace {

using namespace spanprof_test;

// A GPU block as a GPU pass opens it, with fake queries in place of GL's.
void gpu_block(Recorder& t, uint32_t begin_query, uint32_t end_query) {
    // Each event's value is set only when the push landed, since push_event gives null otherwise.
    // The begin and end carry stamps for the two query ids that the tests look up in
    // ready_queries.
    if (spanprof::Event* e = spanprof::push_event(t.p, Event_Kind::Begin_OpenGL_Block, "pass")) e->value = t.stamp(begin_query);
    if (spanprof::Event* e = spanprof::push_event(t.p, Event_Kind::End_OpenGL_Block, "")) e->value = t.stamp(end_query);
}

TEST_F(Fold, RingEdgeCases) {
    const struct {
        const char* what;
        std::function<void(Recorder&)> run;
        std::function<void(Recorder&)> check;
    } cases[] = {
        {"the first marker opens frame 0 at ring index 1", [](Recorder& t) { t.marker(); },
         [](Recorder& t) {
             // One marker moves the writer to ring index 1, which holds frame number 0; latest
             // names that frame.
             EXPECT_EQ(t.p.write_index, 1);
             EXPECT_EQ(t.at(1).number, 0);
             EXPECT_EQ(t.p.latest, 0);
         }},
        {"from the 128th marker the oldest frame is recycled with its nodes and timestamps",
         [](Recorder& t) {
             // Each of the FRAME_COUNT frames holds one GPU block, so the recycled frame gives
             // back one node and both its timestamps.
             for (int i = 0; i < spanprof::FRAME_COUNT; ++i) {
                 gpu_block(t, 1, 2);
                 t.marker();
             }
         },
         [](Recorder& t) {
             // The ring has wrapped: writing is back at index 0 and the oldest readable frame is
             // at 1.
             EXPECT_EQ(t.p.read_index, 1);
             EXPECT_EQ(t.p.write_index, 0);
             EXPECT_EQ(t.at(0).block_count, 0);
             ASSERT_NE(t.p.free_nodes, nullptr);
             ASSERT_EQ(t.p.free_timestamps.size(), 2u);
             for (const spanprof::OpenGL_Timestamp* s : t.p.free_timestamps) EXPECT_TRUE(s->flags & spanprof::EXPIRED);
         }},
        {"a surplus end closes the root and the thread records nothing more that frame",
         [](Recorder& t) {
             // The second End_Block has no open block left and closes the thread's root. The
             // following Begin finds root.current null, so new_profile_node makes no node for
             // "lost".
             t.frame({{Event_Kind::Begin_Block, "a"},
                      {Event_Kind::End_Block, "a"},
                      {Event_Kind::End_Block, "surplus"},
                      {Event_Kind::Begin_Block, "lost"}});
         },
         [](Recorder& t) {
             // Only "a" became a node.
             EXPECT_EQ(t.at(0).node_count, 1);
             EXPECT_EQ(t.at(0).roots->current, nullptr);
         }},
        {"two threads get their own trees, numbered in order of appearance",
         [](Recorder& t) {
             // The worker pushes first and so gets thread index 0; main comes second and gets 1.
             std::thread([&] { spanprof::push_event(t.p, Event_Kind::Begin_Block, "worker"); }).join();
             spanprof::push_event(t.p, Event_Kind::Begin_Block, "main");
             t.marker();
         },
         [](Recorder& t) {
             const spanprof::Frame& f = t.at(0);
             int roots = 0;
             for (const spanprof::Root* r = f.roots; r != nullptr; r = r->next) {
                 ++roots;
                 ASSERT_NE(r->top.first_child, nullptr);
                 EXPECT_EQ(r->thread->thread_index, r->top.first_child->event.name() == "worker" ? 0u : 1u);
                 EXPECT_EQ(r->top.first_child->next_sibling, nullptr);
             }
             EXPECT_EQ(roots, 2);
         }},
        {"a frame of more than 16,384 events folds the first 16,384",
         [](Recorder& t) {
             // Alternating begin and end pushes; the ten beyond HALF_CAPACITY do not land.
             for (uint32_t i = 0; i < spanprof::HALF_CAPACITY + 10; ++i)
                 spanprof::push_event(t.p, i % 2 == 0 ? Event_Kind::Begin_Block : Event_Kind::End_Block, "a");
             spanprof::fold_frame(t.p);
         },
         [](Recorder& t) { EXPECT_EQ(t.at(0).node_count, int32_t(spanprof::HALF_CAPACITY / 2)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Recorder per case, so no case sees another's frames or free lists.
        Recorder fresh;
        c.run(fresh);
        c.check(fresh);
    }
}

TEST_F(Fold, AGpuBlocksTimesResolveOnceBothEndsAreReady) {
    const struct {
        const char* what;
        std::map<uint32_t, int64_t> ready;
        bool end_expired;
        int64_t gpu_duration;
        bool begin_held, end_held;
    } cases[] = {
        {"both ready", {{1, 1000}, {2, 1700}}, false, 700, false, false},
        {"begin not ready", {{2, 1700}}, false, 0, true, true},
        {"end expired", {{1, 1000}, {2, 1700}}, true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder t;
        gpu_block(t, 1, 2);
        t.marker();
        spanprof::Profile_Node* node = t.latest().roots->top.first_child;
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->kind, spanprof::Node_Kind::GPU);
        // Expiring the end here already puts it on the free list. The expected count of two shows
        // the node's later release does not add it again.
        if (c.end_expired) spanprof::expire_timestamp(t.p, node->gpu_end);
        ready_queries = c.ready;
        spanprof::resolve_node_gpu_times(t.p, node, fake_queries);
        EXPECT_EQ(node->gpu_duration, c.gpu_duration);
        EXPECT_EQ(node->gpu_begin != nullptr, c.begin_held);
        EXPECT_EQ(node->gpu_end != nullptr, c.end_held);
        // Whatever the node let go of is back on the free list, once.
        EXPECT_EQ(t.p.free_timestamps.size(), size_t(!c.begin_held) + size_t(!c.end_held));
    }
}

TEST_F(Fold, SpansCoverTheSubtreesZonesOfTheirKind) {
    frame({{Event_Kind::Begin_Block, "outer"},
           {Event_Kind::Begin_OpenGL_Block, "gpu"},
           {Event_Kind::Begin_Block, "inner"},
           {Event_Kind::End_Block, "inner"},
           {Event_Kind::End_OpenGL_Block, "gpu"},
           {Event_Kind::Begin_OpenGL_Block, "gpu2"},
           {Event_Kind::End_OpenGL_Block, "gpu2"},
           {Event_Kind::End_Block, "outer"}});
    // Tree: outer has children gpu and gpu2, and gpu has child inner.
    spanprof::Profile_Node* outer = at(0).roots->top.first_child;
    spanprof::Profile_Node* gpu = outer->first_child;
    spanprof::Profile_Node* inner = gpu->first_child;
    spanprof::Profile_Node* gpu2 = gpu->next_sibling;
    ASSERT_EQ(outer->last_child, gpu2);
    // Set by hand because no queries are resolved here.
    gpu->gpu_start = 500, gpu->gpu_stop = 900;
    gpu2->gpu_start = 950, gpu2->gpu_stop = 1200;

    const spanprof::Span cpu = spanprof::cpu_span(outer);
    EXPECT_EQ(cpu.begin, outer->begin);
    EXPECT_EQ(cpu.end, outer->end);
    EXPECT_EQ(spanprof::cpu_span(gpu).begin, inner->begin);  // the GPU node itself does not count
    EXPECT_EQ(spanprof::cpu_span(gpu).end, inner->end);
    EXPECT_EQ(spanprof::gpu_span(outer).begin, 500);
    // Widening over gpu [500, 900] and gpu2 [950, 1200] gives 500 to 1200.
    EXPECT_EQ(spanprof::gpu_span(outer).end, 1200);
    // No GPU node lies under inner, so its span stays at the empty value whose begin is the
    // largest int64.
    EXPECT_EQ(spanprof::gpu_span(inner).begin, std::numeric_limits<int64_t>::max());
    // Null gives a zero span, not the empty one.
    EXPECT_EQ(spanprof::cpu_span(nullptr).begin, 0);
    EXPECT_EQ(spanprof::gpu_span(nullptr).end, 0);
}

TEST_F(Fold, TheZoneHistorySamplesEachZoneOncePerFrame) {
    spanprof::Zone_History_Map history;
    ready_queries = {{1, 1000}, {2, 1250}};
    marker();  // the record before the first marker has no number of its own
    for (int i = 0; i < 3; ++i) {
        spanprof::push_event(p, Event_Kind::Begin_Block, "cpu");
        gpu_block(*this, 1, 2);
        spanprof::push_event(p, Event_Kind::End_Block, "cpu");
        marker();
        // The second call in the same frame finds last_frame already equal to the frame number and
        // takes no new sample.
        spanprof::update_zone_history(history, latest(), p, fake_queries);
        spanprof::update_zone_history(history, latest(), p, fake_queries);  // drawn twice
    }
    const spanprof::Root* root = latest().roots;
    EXPECT_EQ(root->top.begin, latest().begin);
    EXPECT_EQ(root->top.duration, latest().end - latest().begin);
    const spanprof::Profile_Node* cpu = root->top.first_child;
    const spanprof::Profile_Node* gpu = cpu->first_child;
    // One entry each for "cpu" and "pass"; the root's top is not sampled.
    ASSERT_EQ(history.size(), 2u);
    const spanprof::Zone_History& h = history.at(gpu->instance_id);
    EXPECT_EQ(h.count, 3u);
    // The index advances before each write, so three samples from index 0 land at 1, 2 and 3.
    EXPECT_EQ(h.index, 3u);
    EXPECT_EQ(h.last_frame, uint64_t(latest().number));
    // 1250 − 1000 from the ready queries.
    EXPECT_EQ(h.gpu_ns[3], 250);
    EXPECT_EQ(h.cpu_ns[3], gpu->duration);
    EXPECT_EQ(history.at(cpu->instance_id).cpu_ns[3], cpu->duration);
    EXPECT_EQ(history.at(cpu->instance_id).gpu_ns[3], 0);
}

TEST_F(Fold, ASteadyFrameMakesNoNewRecord) {
    spanprof::Zone_History_Map history;
    ready_queries = {{1, 1000}, {2, 1250}};
    auto one_frame = [&] {
        spanprof::push_event(p, Event_Kind::Begin_Block, "Main Loop");
        spanprof::push_event(p, Event_Kind::Begin_Block, "UI: Main");
        spanprof::push_event(p, Event_Kind::End_Block, "UI: Main");
        gpu_block(*this, 1, 2);
        spanprof::push_event(p, Event_Kind::End_Block, "Main Loop");
        marker();
        spanprof::update_zone_history(history, latest(), p, fake_queries);
    };
    // Past FRAME_COUNT frames the ring recycles its oldest frame each time, so the stores have
    // reached their steady size.
    for (int i = 0; i < spanprof::FRAME_COUNT + 2; ++i) one_frame();
    const size_t nodes = p.node_store.size(), roots = p.root_store.size(), threads = p.thread_store.size(),
                 stamps = p.timestamp_store.size(), zones = history.size();
    for (int i = 0; i < 100; ++i) one_frame();
    EXPECT_EQ(p.node_store.size(), nodes);
    EXPECT_EQ(p.root_store.size(), roots);
    EXPECT_EQ(p.thread_store.size(), threads);
    EXPECT_EQ(p.timestamp_store.size(), stamps);
    EXPECT_EQ(history.size(), zones);
    // Main Loop, UI: Main and the GPU pass.
    EXPECT_EQ(zones, 3u);
}

}  // namespace
