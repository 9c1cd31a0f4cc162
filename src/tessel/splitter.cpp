/*
 * Divides layout cells by queueing rectangles. splitter takes one fill cell and places a divider
 * at a fixed pixel distance or at a ratio of the cell's extent. It draws the divider, lets
 * drag_divider update the ratio, and queues the second pane before the first. The ratio lives in
 * the caller's pointer when one is given, else in basic state under the splitter's id, and
 * drag_divider rewrites that state each frame. split_cell cuts the next cell into equal pieces and
 * leaves a clip rect pushed.
 */
#include "tessel/splitter.h"

#include <algorithm>
#include <cmath>

#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

// A missing entry, or a value that is not a double, gives the fallback.
double stored_ratio(const Context* ctx, uint64_t id, double fallback) {
    const Basic value = get_state(ctx, id, Basic{fallback});
    const double* ratio = std::get_if<double>(&value);
    return ratio != nullptr ? *ratio : fallback;
}

// Fixed mode: the pane's pixels; logical ones scaled, a negative size as unscaled ones.
int32_t fixed_pixels(const Context* ctx, double size) {
    // A size of -40 gives 40 device pixels; 40 at scale 1.5 gives 60; a positive result is never
    // below 1.
    if (size < 0) return int32_t(std::lround(-size));
    return std::max<int32_t>(1, int32_t(std::lround(size * ctx->style.scale)));
}

// The divider's drag and double click; returns the ratio.
double drag_divider(Context* ctx, uint64_t id, Rect cell, int32_t pos, double g, double fallback, bool vertical) {
    Io& io = ctx->io;
    // The grab zone is Unit::px(8) wide and centred on pos, wider than the drawn divider, so it is
    // easier to hit.
    const int32_t t = resolve_unit(ctx, Unit::px(8));
    const Rect zone = vertical ? Rect{cell.x, cell.y + pos - t / 2, cell.w, t}
                               : Rect{cell.x + pos - t / 2, cell.y, t, cell.h};
    const uint32_t result = update_control(ctx, id, zone, High_Priority);
    // The press records the ratio. The drag then adds the total motion since the press rather than
    // per-frame deltas, so rounding never accumulates: a press at 0.3 in a 500-pixel cell plus 100
    // pixels of motion gives 0.5.
    if (result & Pressed) io.active_in_value = {g, g};
    const int32_t extent = vertical ? cell.h : cell.w;
    // A positive extent is required because the motion is divided by it.
    if (ctx->active_id == id && io.mouse_down == set_of(Mouse_Button::Left) && extent > 0) {
        const size_t axis = vertical ? 1 : 0;
        const double moved = double(io.mouse_pos[axis] - io.mouse_pressed_pos[axis]) / extent;
        g = std::clamp(io.active_in_value[0] + moved, SPLIT_RATIO_MIN, SPLIT_RATIO_MAX);
        io.pressed_panel = nullptr;  // no panel drag-scrolls under the divider
    }
    // A double click restores the default ratio, which is the size given to splitter.
    if ((result & Clicked) && io.click_count == 2) g = fallback;
    // The ratio is stored every frame, even when the caller keeps it in a pointer.
    set_state(ctx, id, Basic{g});
    if (ctx->hover_id == id || ctx->active_id == id)
        io.mouse_cursor = vertical ? Mouse_Cursor::Vertical_Resize : Mouse_Cursor::Horizontal_Resize;
    return g;
}

void split_cell(Context* ctx, int32_t n, bool rows) {
    // Any n below 1 becomes one piece covering the whole cell.
    n = std::max(n, 1);
    const Rect cell = layout_next(ctx, true);
    const int32_t gap = ctx->style.size(Size_Id::Divider);
    const int32_t length = rows ? cell.h : cell.w;
    // The remainder goes to the last column. A 101-pixel width, 2-pixel gap and n 3 give pieces of
    // 32 at 0, 34 and 68, and the last column is 101 - 68 = 33 wide.
    const int32_t piece = (length - gap * (n - 1)) / n;
    for (int32_t i = n - 1; i >= 0; --i) {
        const int32_t start = i * (piece + gap);
        // The last column ends exactly at the cell's edge; rows keep their common height.
        if (rows)
            queue_rect(ctx, {cell.x, cell.y + start, cell.w, piece});
        else
            queue_rect(ctx, {cell.x + start, cell.y, i == n - 1 ? cell.w - start : piece, cell.h});
    }
    push_clip_rect(ctx, cell, true, Square_Corners);
}

}  // namespace

void splitter(Context* ctx, std::string_view label, double size, bool from_end, double* ratio, bool vertical) {
    const Unit fill[] = {Unit::fill()};
    // One fill cell takes what is left of the layout, and both panes are cut from it.
    layout_row(ctx, fill, fill, true);
    const Rect cell = layout_next(ctx, true);
    const uint64_t id = get_id(ctx, label);

    double g = ratio != nullptr ? *ratio : stored_ratio(ctx, id, size);
    if (!std::isfinite(g)) g = size;
    const int32_t extent = vertical ? cell.h : cell.w;
    const int32_t d = ctx->style.size(Size_Id::Divider);
    // Any size with magnitude above 1, negative ones included, is fixed mode; 0.3 is a ratio.
    const bool fixed = std::abs(size) > 1;
    int32_t pos;
    if (fixed) {
        const int32_t p = fixed_pixels(ctx, size);
        pos = from_end ? extent - p : p;
    } else {
        g = std::clamp(g, SPLIT_RATIO_MIN, SPLIT_RATIO_MAX);
        // The divider ends at g * extent: g 0.3 in a 500-pixel cell with a 2-pixel divider gives
        // pos 148, a first pane 148 wide, and a second pane from 150 that is 350 wide.
        pos = int32_t(g * extent) - d;
    }

    const Color color = ctx->style.color(Color_Id::Divider);
    if (vertical)
        draw_rect(ctx, {cell.x, cell.y + pos, cell.w, d}, color);
    else
        draw_rect(ctx, {cell.x + pos, cell.y, d, cell.h}, color);
    // A drag moves the panes from the next frame on; fixed panes cannot be dragged.
    if (!fixed) g = drag_divider(ctx, id, cell, pos, g, size, vertical);
    if (vertical) {
        queue_rect(ctx, {cell.x, cell.y + pos + d, cell.w, cell.h - pos - d});
        queue_rect(ctx, {cell.x, cell.y, cell.w, pos});
    } else {
        queue_rect(ctx, {cell.x + pos + d, cell.y, cell.w - pos - d, cell.h});
        queue_rect(ctx, {cell.x, cell.y, pos, cell.h});
    }
    // Writes back the clamped or dragged ratio; in fixed mode this is the ratio as read, or size
    // if it was not finite.
    if (ratio != nullptr) *ratio = g;
}

void layout_split(Context* ctx, int32_t n) { split_cell(ctx, n, false); }
void layout_split_vertical(Context* ctx, int32_t n) { split_cell(ctx, n, true); }

}  // namespace tessel
