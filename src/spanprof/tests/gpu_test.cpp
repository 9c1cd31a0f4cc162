// GPU blocks and delayed queries on a real GL context (llvmpipe under Xvfb).

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "spanprof/spanprof.h"
#include "testsupport/gl_context.h"

namespace {

using spanprof::Event_Kind;

// The debug callback is a plain function, so it reaches the fixture's list through this pointer,
// which SetUp sets and TearDown clears.
std::vector<std::string>* debug_groups = nullptr;

// Only push-group messages are kept, one string per group, built from the given length.
void GLAPIENTRY record_group(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message, const void*) {
    if (type == GL_DEBUG_TYPE_PUSH_GROUP && debug_groups != nullptr) debug_groups->emplace_back(message, size_t(length));
}

// Each test gets its own profiler, with debug groups and recording on, over the GL context that
// Gl_Test provides.
class Gpu_Blocks : public testsupport::Gl_Test {
protected:
    std::unique_ptr<spanprof::Profiler> owner = std::make_unique<spanprof::Profiler>();
    spanprof::Profiler& p = *owner;
    std::vector<std::string> groups;

    void SetUp() override {
        testsupport::Gl_Test::SetUp();
        // When the base has skipped or failed there is no usable context, so no GL call may
        // follow.
        if (IsSkipped() || HasFatalFailure()) return;
        spanprof::init_global_state(p, spanprof::GL_DEBUG_GROUPS | spanprof::RECORDING);
        debug_groups = &groups;
        glEnable(GL_DEBUG_OUTPUT);
        // Synchronous output runs the callback inside the GL call, so groups are already in the
        // list when the next assertion runs.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(record_group, nullptr);
    }
    void TearDown() override {
        glDebugMessageCallback(nullptr, nullptr);
        debug_groups = nullptr;
        // SetUp may have returned early, or the test may have called fini itself. fini also
        // deletes query objects, so it runs only on an initialised profiler while the context is
        // still current.
        if (p.initialised) spanprof::fini_global_state(p);
    }

    void cleared_block(const char* name) {
        // The value begin returns is passed to end, so a group is popped only if one was pushed.
        const bool group = spanprof::begin_opengl_block(p, name, std::source_location::current());
        glClear(GL_COLOR_BUFFER_BIT);
        spanprof::end_opengl_block(p, name, std::source_location::current(), group);
    }
    // A frame ends with a present, which on llvmpipe also finishes the frame's GPU work
    // (a flush alone leaves its queries pending there); glFinish stands in for it.
    void marker() {
        glFinish();
        spanprof::push_event(p, Event_Kind::Frame_Marker, "Frame Marker");
        spanprof::fold_frame(p);
    }
    spanprof::Frame& latest() { return p.frames[size_t(p.latest)]; }
};

TEST_F(Gpu_Blocks, ABlockAroundAClearResolvesWithinTenFrames) {
    cleared_block("Clear");
    marker();
    spanprof::Profile_Node* node = latest().roots->top.first_child;
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->kind, spanprof::Node_Kind::GPU);
    spanprof::OpenGL_Timestamp* ends[] = {node->gpu_begin, node->gpu_end};
    ASSERT_NE(ends[0], nullptr);
    ASSERT_NE(ends[1], nullptr);
    int frames = 0;
    // Each round ends a frame and tries to resolve again. Resolving sets gpu_begin to null, which
    // ends the loop before ten rounds.
    for (; frames < 10 && node->gpu_begin != nullptr; ++frames) {
        marker();
        spanprof::resolve_node_gpu_times(p, node);
    }
    EXPECT_EQ(node->gpu_begin, nullptr) << "not resolved within ten frames";
    EXPECT_GE(node->gpu_duration, 0);
    EXPECT_GT(node->gpu_start, 0);
    // Both timestamps must be expired and appear on the free list exactly once.
    for (spanprof::OpenGL_Timestamp* t : ends) {
        EXPECT_TRUE(t->flags & spanprof::EXPIRED);
        EXPECT_EQ(std::count(p.free_timestamps.begin(), p.free_timestamps.end(), t), 1);
    }
}

TEST_F(Gpu_Blocks, DebugGroupsFollowTheirFlagWhileTimestampsStillCome) {
    const struct {
        uint8_t flags;
        std::vector<std::string> groups;
    } cases[] = {
        {spanprof::GL_DEBUG_GROUPS | spanprof::RECORDING, {"Named Pass"}},
        {spanprof::RECORDING, {}},
    };
    // The flag decides only whether a debug group is opened; both cases still record both
    // timestamps.
    for (const auto& c : cases) {
        groups.clear();
        p.state_flags = c.flags;
        cleared_block("Named Pass");
        marker();
        EXPECT_EQ(groups, c.groups) << int(c.flags);
        const spanprof::Profile_Node* node = latest().roots->top.first_child;
        ASSERT_NE(node, nullptr);
        EXPECT_NE(node->gpu_begin, nullptr);
        EXPECT_NE(node->gpu_end, nullptr);
    }
}

TEST_F(Gpu_Blocks, ManyFramesOfOneBlockReuseTheirQueries) {
    spanprof::Zone_History_Map history;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            cleared_block("Clear");
            marker();
            spanprof::update_zone_history(history, latest(), p);
        }
    };
    // Once the ring is full, a recycled frame gives back what an unread block held.
    frames(spanprof::FRAME_COUNT + 2);
    // After 130 frames the ring has recycled records, so the store stays within two timestamps per
    // kept frame plus a margin: 2 * 128 + 4 = 260.
    const size_t warm = p.timestamp_store.size();
    EXPECT_LE(warm, size_t(2 * spanprof::FRAME_COUNT + 4));
    frames(100);
    std::set<uint32_t> queries;
    for (const spanprof::OpenGL_Timestamp& t : p.timestamp_store) queries.insert(t.query);
    // A hundred more frames add no timestamps, and every record keeps its own distinct query
    // object.
    EXPECT_EQ(p.timestamp_store.size(), warm);
    EXPECT_EQ(queries.size(), warm);
    // The same block in every frame keeps one instance id, so the history holds a single entry.
    EXPECT_EQ(history.size(), 1u);
}

TEST_F(Gpu_Blocks, ADelayedQueryAveragesItsLast32Samples) {
    EXPECT_EQ(spanprof::average_delayed_gpu_query(p, "Simulator: Step"), 0);
    for (int i = 0; i < 40; ++i) {
        const spanprof::Delayed_Gpu_Query q = spanprof::begin_delayed_gpu_query(p, "Simulator: Step");
        glClear(GL_COLOR_BUFFER_BIT);
        spanprof::end_delayed_gpu_query(p, q);
        // Each round's resolve takes samples from the pairs that are done; the glFinish below lets
        // the last pending pairs finish.
        spanprof::resolve_gpu_timings(p);
    }
    glFinish();
    spanprof::resolve_gpu_timings(p);
    const spanprof::Gpu_Zone& zone = p.gpu_zones.at("Simulator: Step");
    EXPECT_TRUE(zone.pending.empty());
    // Forty samples leave 32 kept with write_index at 40 % 32 = 8, and the average is the sum over
    // all 32 slots divided by 32.
    EXPECT_EQ(zone.count, 32);
    EXPECT_EQ(zone.write_index, 40 % 32);
    const int64_t sum = std::accumulate(zone.samples.begin(), zone.samples.end(), int64_t(0));
    EXPECT_EQ(spanprof::average_delayed_gpu_query(p, "Simulator: Step"), sum / 32);
    EXPECT_EQ(spanprof::average_delayed_gpu_query(p, "never measured"), 0);
}

TEST_F(Gpu_Blocks, FiniDeletesEveryQuery) {
    for (int i = 0; i < 5; ++i) {
        cleared_block("Clear");
        marker();
    }
    std::vector<uint32_t> queries;
    for (const spanprof::OpenGL_Timestamp& t : p.timestamp_store) queries.push_back(t.query);
    // Five blocks of two timestamps give ten records, each holding a live query until fini deletes
    // it.
    ASSERT_EQ(queries.size(), 10u);
    for (uint32_t q : queries) EXPECT_TRUE(glIsQuery(q));
    spanprof::fini_global_state(p);
    for (uint32_t q : queries) EXPECT_FALSE(glIsQuery(q)) << q;
}

}  // namespace
