/*
 * Draws a search textbox in the current window's title bar: it lifts the window's content clip,
 * queues a rectangle outside it, runs the textbox, and then restores the clip it saved.
 */
#include "tessel/search_box.h"

#include <cmath>

#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"

namespace tessel {

uint32_t title_bar_search_box(Context* ctx, std::string* text) {
    Rect clip = ctx->clip_stack.back();
    pop_clip_rect(ctx);
    const Window* window = ctx->window_stack.back();
    int32_t title_height = ctx->style.size(Size_Id::Title_Height);
    int32_t w = static_cast<int32_t>(std::round(170 * ctx->style.scale));
    int32_t h = static_cast<int32_t>(std::round(20 * ctx->style.scale));
    // Right-aligned with a gap one title height wide before the window's right edge, and centred
    // vertically in the bar.
    queue_rect(ctx, {window->rect.x + window->rect.w - w - title_height, window->rect.y + (title_height - h) / 2, w, h});
    uint32_t result = textbox(ctx, text, "Search", Search_Icon | Clear_Button | Live_Update | High_Priority);
    push_clip_rect(ctx, clip, true, Square_Corners);
    return result;
}

}  // namespace tessel
