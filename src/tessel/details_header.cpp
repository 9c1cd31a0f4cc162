/*
 * Draws a details header into one layout cell, left to right. A running x carries each part's
 * right edge to the next part: an optional square icon as tall as the cell, the title in Font2,
 * and a dim subtitle after a gap. When known_issues is non-empty, a square attention mark follows,
 * and a tooltip with the issues goes with it.
 */
#include "tessel/details_header.h"

#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/tooltip.h"

namespace tessel {

void details_header(Context* ctx, std::string_view title, std::string_view subtitle, std::string_view icon,
                    std::string_view known_issues) {
    const Rect rect = layout_next(ctx);
    int32_t x = rect.x;
    if (!icon.empty()) {
        draw_icon_image(ctx, {x, rect.y, rect.h, rect.h}, icon, ctx->style.color(Color_Id::Text));
        x += rect.h;
    }
    const int32_t spacing = ctx->style.size(Size_Id::Spacing_X);
    // Each text is limited to the cell's width that remains after x.
    x += draw_control_text(ctx, {x, rect.y, rect.x + rect.w - x, rect.h}, title, ctx->style.color(Color_Id::Text),
                           Font_Id::Font2, 0);
    if (!subtitle.empty()) {
        x += spacing;
        x += draw_control_text(ctx, {x, rect.y, rect.x + rect.w - x, rect.h}, subtitle,
                               ctx->style.color(Color_Id::Text_Dim), Font_Id::Font2, 0);
    }
    if (known_issues.empty()) return;
    const int32_t side = ctx->style.size(Size_Id::Height);
    // The mark is Height square and centred vertically: a 30-pixel cell and a 20-pixel mark give
    // rect.y + 5.
    const Rect mark{x + spacing, rect.y + (rect.h - side) / 2, side, side};
    update_control(ctx, get_id(ctx, "##attention"), mark, 0);
    draw_icon_state(ctx, mark, "attention_small", Icon_State::Normal);
    tooltip(ctx, known_issues, "", false, false);
}

}  // namespace tessel
