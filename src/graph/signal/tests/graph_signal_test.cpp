// Handler order, removal of the newest match, and changes to the list during emit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/signal/graph_signal.h"

namespace {

struct Recorder {
    std::vector<std::string> calls;
};

// The user data of one subscription: the shared recorder, and the tag that marks this
// subscription's calls as "tag:event".
struct Tagged {
    Recorder* recorder;
    std::string tag;
};

void record(graph_signal::Context*, int64_t event_id, void*, void* udata) {
    auto* t = static_cast<Tagged*>(udata);
    t->recorder->calls.push_back(t->tag + ":" + std::to_string(event_id));
}

// Drops its own subscription while emit is walking the list. unsubscribe matches on this procedure
// and this user data, so only this entry goes.
void record_and_leave(graph_signal::Context* ctx, int64_t event_id, void* data, void* udata) {
    record(ctx, event_id, data, udata);
    graph_signal::unsubscribe(*ctx, record_and_leave, udata);
}

TEST(GraphSignal, HandlersRunNewestFirstWithTheirOwnUserData) {
    Recorder r;
    Tagged a{&r, "a"}, b{&r, "b"}, c{&r, "c"};
    graph_signal::Context ctx;
    graph_signal::subscribe(ctx, record, &a);
    graph_signal::subscribe(ctx, record, &b);
    graph_signal::subscribe(ctx, record, &c);
    graph_signal::emit(ctx, 7, nullptr);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"c:7", "b:7", "a:7"}));
}

TEST(GraphSignal, UnsubscribeRemovesTheNewestMatchAndKeepsTheOrder) {
    Recorder r;
    Tagged a{&r, "a"}, b{&r, "b"};
    graph_signal::Context ctx;
    graph_signal::subscribe(ctx, record, &a);
    graph_signal::subscribe(ctx, record, &b);
    graph_signal::subscribe(ctx, record, &a);
    graph_signal::unsubscribe(ctx, record, &a);
    ASSERT_EQ(ctx.handlers.size(), 2u);
    EXPECT_EQ(ctx.handlers[0].udata, &a);
    EXPECT_EQ(ctx.handlers[1].udata, &b);
}

// b runs on event 1 and removes itself; a is still called afterwards. The second emit shows that
// the removal lasted: b is missing, and c and a still run newest first.
TEST(GraphSignal, HandlerThatUnsubscribesItselfDuringEmit) {
    Recorder r;
    Tagged a{&r, "a"}, b{&r, "b"}, c{&r, "c"};
    graph_signal::Context ctx;
    graph_signal::subscribe(ctx, record, &a);
    graph_signal::subscribe(ctx, record_and_leave, &b);
    graph_signal::subscribe(ctx, record, &c);
    graph_signal::emit(ctx, 1, nullptr);
    graph_signal::emit(ctx, 2, nullptr);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"c:1", "b:1", "a:1", "c:2", "a:2"}));
}

// remover is subscribed last, so it runs first and removes a's entry before a's turn. The snapshot
// emit walks still holds a, but emit checks membership first and skips it.
TEST(GraphSignal, HandlerRemovedByAnotherDuringEmitIsNotCalled) {
    Recorder r;
    Tagged a{&r, "a"};
    graph_signal::Context ctx;
    // Static, because the lambda has no captures, which it needs in order to convert to a
    // Handler_Func; a static local can still be reached from it.
    static Tagged* victim = &a;
    auto remover = [](graph_signal::Context* c, int64_t, void*, void*) {
        graph_signal::unsubscribe(*c, record, victim);
    };
    graph_signal::subscribe(ctx, record, &a);
    graph_signal::subscribe(ctx, remover, nullptr);
    graph_signal::emit(ctx, 1, nullptr);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(ctx.handlers.size(), 1u);
}

// unsubscribe reports a missing handler through runtime::fatal_stop, so the process must die with
// that message.
TEST(GraphSignalDeathTest, UnsubscribingAnUnknownHandlerStops) {
    graph_signal::Context ctx;
    EXPECT_DEATH(graph_signal::unsubscribe(ctx, record, nullptr), "Failed to find handler");
}

}  // namespace
