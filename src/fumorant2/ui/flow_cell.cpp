/*
 * Measures the widest of the texts in the current font. If the current line already holds
 * something and the new cell would pass the body's right edge, the layout moves to the start of
 * the next row. It then lays out one cell of that width and queues it for the next widget.
 */
#include "fumorant2/ui/flow_cell.h"

#include <algorithm>
#include <cmath>

#include "tessel/layout.h"
#include "tessel/renderer/font.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

tessel::Rect flow_cell(tessel::Context* ctx, std::initializer_list<std::string_view> texts) {
    float widest = 0;
    for (std::string_view text : texts)
        widest = std::max(widest, tessel_renderer::measure_text(ctx->style.font(tessel::Font_Id::Font), text));
    const int32_t width = int32_t(std::ceil(widest)) + 2 * ctx->style.size(tessel::Size_Id::Padding_X);
    tessel::Layout& l = ctx->layout_stack.back();
    // A cell at the start of a line is never wrapped, so a cell wider than the body still gets
    // placed.
    if (l.position[0] > 0 && l.position[0] + width > l.body.w) l.position = {0, l.next_row};
    // Negative pixels: already scaled.
    const tessel::Unit widths[] = {tessel::Unit::px(-std::max(width, 1))};
    const tessel::Unit heights[] = {tessel::Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, widths, heights, false);
    const tessel::Rect cell = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, cell);
    return cell;
}

}  // namespace fumorant2
