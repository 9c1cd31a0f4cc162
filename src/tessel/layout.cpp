/*
 * Keeps a stack of layouts in the context: push_layout and push_cell_layout add one, layout_row
 * sets its column widths and row heights, layout_next hands out cells, and pop_layout folds the
 * child's extent back into its parent. Each layout first hands out rectangles queued by queue_rect
 * or layout_cut, last queued first, then grid cells from left to right, wrapping to next_row when
 * the columns run out. next_row is measured from the body's top, while max holds absolute right
 * and bottom edges. push_layout gives every new layout one fill column, so layout_next always has
 * a width to read.
 */
#include "tessel/layout.h"

#include <algorithm>

#include "runtime/context.h"
#include "tessel/style_stack.h"

namespace tessel {

namespace {

// Stores the resolved units (up to 16; further ones still count in the sum) and gives the
// last fill entry the rest of `available`.
void set_axis(const Context* ctx, Fixed_List<int32_t>* out, std::span<const Unit> units, int32_t available,
              int32_t spacing) {
    out->count = 0;
    int32_t sum = 0;
    int32_t fill_index = -1;
    for (const Unit& unit : units) {
        Resolved_Unit r = resolve_unit_or_fill(ctx, unit);
        if (out->count < LAYOUT_CAPACITY) {
            // With several fill entries only the last one is resized; the earlier ones keep their
            // resolved pixels.
            if (r.fill) fill_index = out->count;
            out->items[size_t(out->count++)] = r.pixels;
        }
        // Entries past capacity are not stored but still reduce the space left for the fill.
        sum += r.pixels;
    }
    // Widths {100, fill, 50} in 400 with spacing 10 give the fill 400 − 150 − 20 = 230, provided
    // the fill itself resolved to 0 pixels.
    if (fill_index >= 0) out->items[size_t(fill_index)] = available - sum - (out->count - 1) * spacing;
}

void grow_extent(Layout* l, Rect cell, int32_t next_row) {
    // max is absolute, while next_row is relative to the body's top.
    l->max[0] = std::max(l->max[0], cell.x + cell.w);
    l->max[1] = std::max(l->max[1], cell.y + cell.h);
    l->next_row = std::max(l->next_row, next_row);
}

}  // namespace

void push_layout(Context* ctx, Rect body, std::array<int32_t, 2> scroll) {
    Layout layout;
    // Scrolling moves the body's origin the other way, so content scrolled by 20 starts 20 pixels
    // above the visible top.
    layout.body = {body.x - scroll[0], body.y - scroll[1], body.w, body.h};
    ctx->layout_stack.push_back(layout);
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    // A new layout starts with one fill column of normal Height, so layout_next works before any
    // layout_row call.
    layout_row(ctx, fill, height, true);
}

void pop_layout(Context* ctx) {
    Layout child = ctx->layout_stack.back();
    ctx->layout_stack.pop_back();
    // Popping the root layout leaves no parent to grow.
    if (ctx->layout_stack.empty()) return;
    Layout& parent = ctx->layout_stack.back();
    // next_row values are compared in absolute coordinates because the bodies start at different
    // y: a parent at y 100 with next_row 40 and a child at y 120 with next_row 50 give the parent
    // next_row 70.
    parent.next_row = std::max(parent.body.y + parent.next_row, child.body.y + child.next_row) - parent.body.y;
    parent.max[0] = std::max(parent.max[0], child.max[0]);
    parent.max[1] = std::max(parent.max[1], child.max[1]);
}

void layout_row(Context* ctx, std::span<const Unit> widths, std::span<const Unit> heights, bool reset) {
    Layout& l = ctx->layout_stack.back();
    // reset starts at the left edge at next_row; without it the row continues from the current
    // position.
    if (reset) l.position = {0, l.next_row};
    if (!widths.empty()) {
        l.col_idx = 0;
        // Widths share what is left to the right of the current position, so a call made mid-row
        // without reset divides only the remainder.
        set_axis(ctx, &l.widths, widths, l.body.w - l.position[0], ctx->style.size(Size_Id::Spacing_X));
    }
    if (!heights.empty()) {
        l.row_idx = 0;
        // Heights share the body's height below next_row.
        set_axis(ctx, &l.heights, heights, l.body.h - l.next_row, ctx->style.size(Size_Id::Spacing_Y));
    }
}

Rect layout_next(Context* ctx, bool grow) {
    Layout& l = ctx->layout_stack.back();
    Rect cell;
    if (l.rect_buf.count > 0) {
        // Queued rectangles come first, last queued first.
        cell = l.rect_buf.items[size_t(--l.rect_buf.count)];
        // For a queued cell, growth is measured from its own bottom plus the row spacing, relative
        // to the body's top.
        if (grow) grow_extent(&l, cell, cell.y + cell.h + ctx->style.size(Size_Id::Spacing_Y) - l.body.y);
    } else {
        // When all columns are used, the next cell starts a new row at next_row, which only cells
        // taken with grow have advanced.
        if (l.col_idx == l.widths.count) {
            l.position = {0, l.next_row};
            l.col_idx = 0;
        }
        cell = {l.body.x + l.position[0], l.body.y + l.position[1], l.widths.items[size_t(l.col_idx)],
                l.heights.items[size_t(l.row_idx)]};
        // The row height index advances only after a full row of columns and wraps at the number
        // of heights, so the heights repeat as a cycle.
        if (++l.col_idx == l.widths.count && ++l.row_idx == l.heights.count) l.row_idx = 0;
        l.position[0] += cell.w + ctx->style.size(Size_Id::Spacing_X);
        if (grow) grow_extent(&l, cell, l.position[1] + cell.h + ctx->style.size(Size_Id::Spacing_Y));
    }
    ctx->last_rect = cell;
    return cell;
}

void queue_rect(Context* ctx, Rect rect) {
    Fixed_List<Rect>& buf = ctx->layout_stack.back().rect_buf;
    // Beyond 16 queued rectangles, further ones are dropped and the widget gets a grid cell
    // instead.
    if (buf.count < LAYOUT_CAPACITY) buf.items[size_t(buf.count++)] = rect;
}

void layout_cut(Context* ctx, uint32_t side, Unit size, Unit gap) {
    const int32_t s = resolve_unit(ctx, size), f = s + resolve_unit(ctx, gap);
    Rect& body = ctx->layout_stack.back().body;
    // Cuts span the body's full height.
    Rect cell{body.x, body.y, s, body.h};
    // For a body at x 0 and 300 wide, with size 40 and gap 8: a left cut yields 0..40 and moves
    // the body to x 48, 252 wide; a right cut yields 260..300 and only narrows the body to 252,
    // with the gap lying between them.
    if (side & CUT_RIGHT) {
        cell.x = body.x + body.w - s;
    } else {
        body.x += f;
    }
    body.w -= f;
    queue_rect(ctx, cell);
}

void push_cell_layout(Context* ctx, Unit padding_x, Unit padding_y) {
    // The cell is taken with grow, so the parent's next row moves below it; the inset is applied
    // on both sides, so a 100-wide cell with padding 4 leaves 92.
    Rect cell = layout_next(ctx, true);
    const int32_t px = resolve_unit(ctx, padding_x), py = resolve_unit(ctx, padding_y);
    push_layout(ctx, {cell.x + px, cell.y + py, cell.w - 2 * px, cell.h - 2 * py}, {0, 0});
}

int32_t layout_adaptive_grid(Context* ctx, Unit min_width, Unit row_height) {
    // A width of 0 (a style size that is 0 included) counts as 1: it never divides by zero.
    const int32_t cell_width = std::max(1, resolve_unit(ctx, min_width));
    const Rect body = ctx->layout_stack.back().body;
    const int32_t k = body.w / cell_width;
    const int32_t spacing = ctx->style.size(Size_Id::Spacing_X);

    // When fewer than two columns fit, a single fill column is laid out.
    const size_t n = k >= 2 ? size_t(k) : 1;
    // The units live in the temporary allocator; layout_row copies their resolved pixels, so they
    // need not outlive this call.
    std::span<Unit> widths = runtime::temp_allocator().alloc_array<Unit>(n);
    if (k >= 2) {
        // With a body 500 wide, a minimum width of 120 and spacing 10, k is 4 and each fixed
        // column is (500 − 30) / 4 = 117.
        const int32_t column = (body.w - (k - 1) * spacing) / k;
        for (size_t i = 0; i + 1 < n; ++i) widths[i] = Unit::px(-column);
    }
    // The last column is a fill entry, so whatever the integer division leaves over goes to it.
    widths[n - 1] = Unit::fill();
    const Unit heights[] = {row_height};
    layout_row(ctx, widths, heights, true);
    // The count returned is k even when it is 0 or 1, though one column is laid out in both of
    // those cases.
    return k;
}

}  // namespace tessel
