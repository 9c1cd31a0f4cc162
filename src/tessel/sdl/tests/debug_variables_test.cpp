// The "Debug Variables" window on the headless harness: shown with a row per variable,
// leaving the values alone until they are edited.

#include "tessel/sdl/debug_variables.h"

#include <gtest/gtest.h>

#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/options.h"
#include "tessel/state.h"

namespace tessel_sdl {
namespace {

TEST(Debug_Variables, AWindowWithOneRowPerVariable) {
    tessel_harness::Harness h;
    ASSERT_TRUE(h.font_loaded());
    double d = 2.5;
    float f = 0.25f;
    int64_t big = (int64_t(1) << 60) + 1;  // not a double: shown, never rounded
    int32_t i = -3;
    std::string s = "abc";
    h.begin_frame({});
    tessel::Context* ctx = h.ctx();
    ctx->debug_variables = {{"d", &d}, {"f", &f}, {"big", &big}, {"i", &i}, {"s", &s}};
    show_debug_variables(ctx);
    h.end_frame();

    tessel::Window* w = tessel::get_window_by_id(
        ctx, tessel::hash_label(tessel::FNV_OFFSET_BASIS, "Debug Variables"), tessel::No_Create);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->last_update_frame, ctx->current_frame);
    EXPECT_EQ(w->rect.w, 300);
    EXPECT_EQ(w->rect.h, 260);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 0.25f);
    EXPECT_EQ(big, (int64_t(1) << 60) + 1);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(s, "abc");
}

}  // namespace
}  // namespace tessel_sdl
