/*
 * Checks how ids are hashed. get_id hashes a label, seeded by the innermost scope on id_stack, and
 * a "###" makes only the text after it count. push and pop calls change that seed. Pointer ids
 * hash the address and abort for stack addresses. label_display_text cuts a label at its last
 * "##".
 */
#include <gtest/gtest.h>

#include "tessel/context.h"
#include "tessel/ids.h"

namespace tessel {
namespace {

TEST(Ids, LabelHashFollowsTheRestartRule) {
    Context ctx;
    EXPECT_EQ(get_id(&ctx, ""), 0xcbf29ce484222325u);
    const uint64_t x = get_id(&ctx, "x");
    EXPECT_EQ(get_id(&ctx, "a###x"), x);
    // In "####x" the text after the last "###" is "x", so the restart is taken at the latest
    // "###".
    EXPECT_EQ(get_id(&ctx, "####x"), x);
    EXPECT_EQ(get_id(&ctx, "Save###save_button"), get_id(&ctx, "Load###save_button"));
    // A trailing "###" leaves nothing after the restart, which must not hash like plain "ab".
    EXPECT_NE(get_id(&ctx, "ab###"), get_id(&ctx, "ab"));
    EXPECT_NE(get_id(&ctx, "a##x"), x);  // "##" alone changes nothing: all bytes count
}

TEST(Ids, ScopesSeedTheHash) {
    Context ctx;
    const uint64_t outside = get_id(&ctx, "x");
    const uint64_t scope = push_id_raw(&ctx, "row");
    EXPECT_EQ(ctx.last_id, scope);
    EXPECT_EQ(ctx.id_stack.back(), scope);
    EXPECT_NE(get_id(&ctx, "x"), outside);
    // Inside a scope, get_id equals hash_label seeded with the scope's id.
    EXPECT_EQ(get_id(&ctx, "x"), hash_label(scope, "x"));
    pop_id(&ctx);
    EXPECT_EQ(get_id(&ctx, "x"), outside);

    push_id_int(&ctx, 7);
    // With nothing pushed, the integer is hashed from the basis seed.
    EXPECT_EQ(ctx.id_stack.back(), hash_u64(FNV_OFFSET_BASIS, 7));
    pop_id(&ctx);
    EXPECT_TRUE(ctx.id_stack.empty());
}

// A global, so its address lies outside the stack range.
int long_lived = 0;

TEST(Ids, PointerIdsAreStableAndRefuseStackAddresses) {
    Context ctx;
    // The top of this test's frame stands for the outermost procedure's.
    ctx.stack_base_ptr = __builtin_frame_address(0);
    // The same global address must give the same id each time, with no scope involved.
    const uint64_t first = get_id_ptr(&ctx, &long_lived);
    EXPECT_EQ(get_id_ptr(&ctx, &long_lived), first);
    EXPECT_EQ(first, hash_u64(FNV_OFFSET_BASIS, reinterpret_cast<uintptr_t>(&long_lived)));

    int on_stack = 0;
    // EXPECT_DEATH runs the call in a child process and matches the abort message; both the get
    // and the push entry points refuse.
    EXPECT_DEATH(get_id_ptr(&ctx, &on_stack), "Tried to use stack pointer with get_id_ptr\\(\\)");
    EXPECT_DEATH(push_id_ptr(&ctx, &on_stack), "Tried to use stack pointer with push_id_ptr\\(\\)");
}

TEST(Ids, DisplayTextEndsBeforeTheLastDoubleHash) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Render###render_window", "Render"}, {"a##b##c", "a##b"}, {"plain", "plain"}, {"##hidden", ""}};
    for (auto [label, shown] : cases) EXPECT_EQ(label_display_text(label), shown) << label;
}

}  // namespace
}  // namespace tessel
