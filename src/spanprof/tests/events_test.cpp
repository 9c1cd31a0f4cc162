// What a pushed event holds, and what the fold makes of events that do not pair up.

#include <gtest/gtest.h>

#include <string>

#include "fold_fixture.h"

namespace {

using namespace spanprof_test;

TEST_F(Fold, EventsNumberTheirSlotAndHalf) {
    spanprof::Event* first = spanprof::push_event(p, Event_Kind::Begin_Block, "a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 0u);
    EXPECT_EQ(spanprof::push_event(p, Event_Kind::End_Block, "a")->id, 1u);
    EXPECT_EQ(first->duration, 0);
    EXPECT_EQ(first->core_index, 0u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(first->value));
    spanprof::fold_frame(p);
    // The next half starts again at index 0.
    spanprof::Event* next = spanprof::push_event(p, Event_Kind::Begin_Block, "b");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->id, 0x8000'0000u);
    spanprof::fold_frame(p);
    EXPECT_EQ(spanprof::push_event(p, Event_Kind::Begin_Block, "c")->id, 0u);
}

TEST_F(Fold, NamesKeepTheirFirst256Bytes) {
    const std::string long_name = std::string(256, 'x') + std::string(44, 'y');
    const struct {
        std::string name;
        std::string stored;
    } cases[] = {{long_name, std::string(256, 'x')}, {"", ""}, {"UI: Main", "UI: Main"}};
    for (const auto& c : cases) {
        spanprof::Event* e = spanprof::push_event(p, Event_Kind::Begin_Block, c.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name(), c.stored);
    }
}

TEST_F(Fold, WithoutRecordingNothingIsPushedAndALateEndFoldsHarmlessly) {
    p.state_flags = 0;
    EXPECT_EQ(spanprof::push_event(p, Event_Kind::Begin_Block, "off"), nullptr);
    EXPECT_EQ(p.counter.load(), 0u);
    // Recording comes on inside the zone: its end arrives without its begin and closes the
    // thread's root, so the rest of the frame records nothing on this thread.
    p.state_flags = spanprof::RECORDING;
    spanprof::push_event(p, Event_Kind::End_Block, "off");
    spanprof::push_event(p, Event_Kind::Begin_Block, "after");
    marker();
    const spanprof::Frame& f = at(0);
    ASSERT_NE(f.roots, nullptr);
    EXPECT_EQ(f.roots->top.first_child, nullptr);
    EXPECT_EQ(f.node_count, 0);
    // The next frame records again.
    frame({{Event_Kind::Begin_Block, "again"}, {Event_Kind::End_Block, ""}});
    EXPECT_EQ(at(1).node_count, 1);
}

TEST(Zone, RecordsTheCallersLocationOnTheGlobalProfiler) {
    spanprof::Profiler& g = spanprof::global();
    spanprof::init_global_state(g, spanprof::RECORDING);
    const uint32_t line = __LINE__ + 2;
    {
        spanprof::Zone zone("Scoped");
    }
    spanprof::fold_frame(g);
    const spanprof::Frame& f = g.frames[size_t(g.write_index)];
    ASSERT_NE(f.roots, nullptr);
    const spanprof::Profile_Node* n = f.roots->top.first_child;
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->event.name(), "Scoped");
    EXPECT_EQ(n->event.location.line(), line);
    EXPECT_NE(std::string_view(n->event.location.file_name()).find("events_test.cpp"), std::string_view::npos);
    EXPECT_GT(n->end, 0);
    spanprof::fini_global_state(g, fake_queries);
}

}  // namespace
