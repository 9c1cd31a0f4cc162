/*
 * Copies the UI keys between General_Settings and the UI context in both directions.
 * apply_ui_settings and store_ui_settings touch the same six values, so storing right after
 * applying returns what was applied, unless the user changed something in the context in between.
 */
#include "fumorant2/ui/ui_settings.h"

#include "tessel/context.h"
#include "tessel/input.h"

namespace fumorant2 {

void apply_ui_settings(const General_Settings& general, tessel::Context* ctx) {
    // The scale is absolute: the default style times it, whatever the display did before.
    tessel::apply_content_scale(&ctx->style, ctx->default_style, general.ui_scale);
    // Taking effect depends on the code that reads ctx->vsync; this only stores the value.
    ctx->vsync = general.vsync;
    tessel::Io& io = ctx->io;
    io.use_middle_click_emulation = general.use_middle_click_emulation;
    io.use_scroll_wheel_emulation = general.use_scroll_wheel_emulation;
    io.use_mouse_compatibility_mode = general.use_mouse_compatibility_mode;
    io.drag_protection_delta = general.mouse_drag_protection_delta;
}

void store_ui_settings(const tessel::Context& ctx, General_Settings* general) {
    // Read back from the style, so a zoom the user made in the context is what gets saved.
    general->ui_scale = ctx.style.scale;
    general->vsync = ctx.vsync;
    general->use_middle_click_emulation = ctx.io.use_middle_click_emulation;
    general->use_scroll_wheel_emulation = ctx.io.use_scroll_wheel_emulation;
    general->use_mouse_compatibility_mode = ctx.io.use_mouse_compatibility_mode;
    general->mouse_drag_protection_delta = ctx.io.drag_protection_delta;
}

}  // namespace fumorant2
