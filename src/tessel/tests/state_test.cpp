/*
 * Tests the context's id-keyed state. Windows are made on first lookup unless No_Create is passed;
 * Basic values read with a default that is not stored; state objects are made once per id with a
 * finalizer that fini_context runs. State_Arena hands out zeroed memory from blocks, chaining a
 * new block when one fills.
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/state.h"

namespace tessel {
namespace {

// Each new window takes the z index one above top_z_index and raises it, so three windows after 4
// get 5, 6 and 7; No_Create neither makes nor stores a window.
TEST(State, WindowsAreCreatedOpenAndOnTop) {
    Context ctx;
    ctx.top_z_index = 4;
    EXPECT_EQ(get_window_by_id(&ctx, 1, No_Create), nullptr);
    EXPECT_TRUE(ctx.window_state.empty());

    Window* a = get_window_by_id(&ctx, 1, 0);
    Window* b = get_window_by_id(&ctx, 2, 0);
    Window* c = get_window_by_id(&ctx, 3, 0);
    EXPECT_EQ(a->z_index, 5);
    EXPECT_EQ(b->z_index, 6);
    EXPECT_EQ(c->z_index, 7);
    EXPECT_TRUE(a->open);
    EXPECT_EQ(get_window_by_id(&ctx, 1, No_Create), a);
    EXPECT_EQ(get_window_by_id(&ctx, 1, 0), a);
    EXPECT_EQ(ctx.top_z_index, 7);
    EXPECT_EQ(get_panel_by_id(&ctx, 9), get_panel_by_id(&ctx, 9));
}

// Reading with a default stores nothing, so only set_state adds an entry.
TEST(State, BasicValuesAndDefaults) {
    Context ctx;
    EXPECT_EQ(get_state(&ctx, 5, Basic{int64_t(3)}), Basic{int64_t(3)});
    EXPECT_TRUE(ctx.basic_state.empty());
    set_state(&ctx, 5, Basic{true});
    EXPECT_EQ(get_state(&ctx, 5, Basic{}), Basic{true});
}

struct Text_State {
    int64_t counter;
    std::string text;
};

struct Finalizer_Log {
    int calls = 0;
    int64_t seen_counter = -1;
    size_t seen_windows = 0;
};
Finalizer_Log finalizer_log;

// Records what the finalizer sees while the context is being released.
void note_release(Context* ctx, void* state) {
    finalizer_log.calls += 1;
    finalizer_log.seen_counter = static_cast<Text_State*>(state)->counter;
    finalizer_log.seen_windows = ctx->window_state.size();
}

// A second lookup of id 42 returns the same object without adding a finalizer; fini_context runs
// it once while the window map still exists, and a second fini_context runs nothing.
TEST(State, StateObjectsAreMadeOnceAndFinalizedOnceAtRelease) {
    finalizer_log = {};
    Context ctx;
    get_window_by_id(&ctx, 1, 0);
    Text_State* first = get_state_object_by_id<Text_State>(&ctx, 42, note_release);
    EXPECT_EQ(first->counter, 0);
    EXPECT_TRUE(first->text.empty());
    first->counter = 11;
    first->text = "a text long enough to live on the heap, which the release must free";
    EXPECT_EQ(get_state_object_by_id<Text_State>(&ctx, 42, note_release), first);
    EXPECT_EQ(ctx.finalizers.size(), 1u);
    EXPECT_EQ(finalizer_log.calls, 0);

    fini_context(&ctx);
    EXPECT_EQ(finalizer_log.calls, 1);
    EXPECT_EQ(finalizer_log.seen_counter, 11);
    EXPECT_EQ(finalizer_log.seen_windows, 1u);  // the maps were still there
    fini_context(&ctx);
    EXPECT_EQ(finalizer_log.calls, 1);
}

TEST(State, AStateOfAnotherKindStopsTheProgram) {
    Context ctx;
    set_state(&ctx, 8, Basic{int64_t(1)});
    // Asking for a state object where id 8 holds a Basic value ends the program with "not a state
    // object".
    EXPECT_DEATH(get_state_object_by_id<Text_State>(&ctx, 8), "not a state object");
}

TEST(State, AFullArenaChainsAnotherBlock) {
    State_Arena arena;
    struct Big {
        std::array<uint8_t, 3 * 1024 * 1024> bytes;
    };
    std::vector<Big*> made;
    // Five 3 MiB records cannot share one block, so the arena chains at least one more; each
    // record comes back zeroed.
    for (int i = 0; i < 5; ++i) made.push_back(arena.make<Big>());
    EXPECT_GE(arena.block_count(), 2u);
    for (Big* big : made) {
        ASSERT_NE(big, nullptr);
        EXPECT_EQ(big->bytes.front(), 0);
        EXPECT_EQ(big->bytes.back(), 0);
        big->bytes.fill(0xff);  // every record is its own memory
    }
    // A request larger than BLOCK_SIZE still succeeds, and its last byte is zero.
    void* huge = arena.alloc(State_Arena::BLOCK_SIZE + 1, 8);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(huge)[State_Arena::BLOCK_SIZE], 0);
}

}  // namespace
}  // namespace tessel
