// The configuration's UI keys reach the UI context, and what the user changed there goes
// back into the settings that are saved.

#include <gtest/gtest.h>

#include "fumorant2/ui/ui_settings.h"
#include "tessel/context.h"
#include "tessel/input.h"

namespace fumorant2 {
namespace {

TEST(UiSettings, LoadedKeysReachTheContextAndTheZoomIsKept) {
    tessel::Context ctx;
    ctx.default_style.size(tessel::Size_Id(0)) = 38;
    ctx.style = ctx.default_style;
    General_Settings general;
    general.ui_scale = 1.5;
    general.vsync = true;
    general.use_middle_click_emulation = false;
    general.use_scroll_wheel_emulation = true;
    general.use_mouse_compatibility_mode = true;
    general.mouse_drag_protection_delta = 9;
    apply_ui_settings(general, &ctx);
    EXPECT_EQ(ctx.style.scale, 1.5);
    EXPECT_EQ(ctx.style.size(tessel::Size_Id(0)), 57);
    EXPECT_TRUE(ctx.vsync);
    EXPECT_FALSE(ctx.io.use_middle_click_emulation);
    EXPECT_TRUE(ctx.io.use_scroll_wheel_emulation);
    EXPECT_TRUE(ctx.io.use_mouse_compatibility_mode);
    EXPECT_EQ(ctx.io.drag_protection_delta, 9);

    // A second load does not compound the scale; a zoom made while running is saved.
    apply_ui_settings(general, &ctx);
    EXPECT_EQ(ctx.style.size(tessel::Size_Id(0)), 57);
    tessel::apply_content_scale(&ctx.style, ctx.default_style, 1.7);
    General_Settings saved;
    store_ui_settings(ctx, &saved);
    EXPECT_EQ(saved.ui_scale, 1.7);
    EXPECT_TRUE(saved.vsync);
    EXPECT_EQ(saved.mouse_drag_protection_delta, 9);
    EXPECT_TRUE(saved.use_mouse_compatibility_mode);
}

}  // namespace
}  // namespace fumorant2
