/*
 * Draws one line of the default font left-aligned in a rectangle, centred vertically, and draws
 * nothing when no font is loaded.
 */
#include "tessel/frame_draw.h"

#include "tessel/draw_helpers.h"
#include "tessel/renderer/font.h"

namespace tessel {

void draw_text_left(Context* ctx, Rect rect, std::string_view text, Color color, int32_t padding) {
    const tessel_renderer::Font* font = ctx->style.font(Font_Id::Font);
    if (font == nullptr) return;
    const double line = ctx->style.line_height * font->character_height;
    const int32_t baseline = int32_t(rect.y + (rect.h - line) / 2 + 0.8 * line);
    draw_text(ctx, {rect.x + padding, baseline}, text, color, Font_Id::Font);
}

}  // namespace tessel
