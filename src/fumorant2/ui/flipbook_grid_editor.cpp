/*
 * Draws a Render node's flipbook grid and writes edits straight into the node: pressing on cells
 * sets unbounded_num_frames, and the column and row buttons change flipbook_col_row. The box is
 * shaped like the flipbook image by flipbook_grid_box_size and split into cells by
 * flipbook_grid_cell. The column buttons sit in a strip to the right of the box and the row
 * buttons in a line below it. Column and row counts are read before drawing, so a button press
 * shows in the grid from the next frame; a cell press shows at once.
 */
#include "fumorant2/ui/flipbook_grid_editor.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "fumorant2/nodes/output_names.h"
#include "fumorant2/ui/param_rows.h"
#include "tessel/button.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

tessel::Color with_alpha(tessel::Color c, double fraction) {
    // Scales the colour's existing alpha and rounds it; for example, 255 at 0.2 gives 51.
    c.a = uint8_t(std::lround(c.a * fraction));
    return c;
}

// At least one: the grid is never split into no cells.
int64_t count_of(graph::Integer value) { return std::max<int64_t>(1, nodes::round_integer(value)); }

// With more than one column the strip is split into add and remove buttons. With one column only
// add is offered, so these buttons never take the count below one.
void column_buttons(tessel::Context* ctx, nodes::Node_Render* node, Rect strip, int64_t columns) {
    tessel::queue_rect(ctx, strip);
    if (columns > 1) {
        tessel::layout_split_vertical(ctx, 2);
        if (tessel::button(ctx, "##add_column", "add_button", 0x8201) & tessel::Submitted)
            node->sizes.flipbook_col_row[0] = double(columns + 1);
        tessel::tooltip(ctx, "Add Column", "", false, false);
        if (tessel::button(ctx, "##remove_column", "subtract", 0x8201) & tessel::Submitted)
            node->sizes.flipbook_col_row[0] = double(columns - 1);
        tessel::tooltip(ctx, "Remove Column", "", false, false);
        tessel::pop_clip_rect(ctx);
    } else {
        if (tessel::button(ctx, "##add_column", "add_button", 0x8001) & tessel::Submitted)
            node->sizes.flipbook_col_row[0] = double(columns + 1);
        tessel::tooltip(ctx, "Add Column", "", false, false);
    }
}

// Follows the same pattern as the columns, but uses layout_split and puts remove before add.
void row_buttons(tessel::Context* ctx, nodes::Node_Render* node, Rect strip, int64_t rows) {
    tessel::queue_rect(ctx, strip);
    if (rows > 1) {
        tessel::layout_split(ctx, 2);
        if (tessel::button(ctx, "##remove_row", "subtract", 0x8201) & tessel::Submitted)
            node->sizes.flipbook_col_row[1] = double(rows - 1);
        tessel::tooltip(ctx, "Remove Row", "", false, false);
        if (tessel::button(ctx, "##add_row", "add_button", 0x8201) & tessel::Submitted)
            node->sizes.flipbook_col_row[1] = double(rows + 1);
        tessel::tooltip(ctx, "Add Row", "", false, false);
        tessel::pop_clip_rect(ctx);
    } else {
        if (tessel::button(ctx, "##add_row", "add_button", 0x8001) & tessel::Submitted)
            node->sizes.flipbook_col_row[1] = double(rows + 1);
        tessel::tooltip(ctx, "Add Row", "", false, false);
    }
}

}  // namespace

std::array<int32_t, 2> flipbook_grid_box_size(double flipbook_width, double flipbook_height) {
    // The aspect here is height over width. A width of 0 or less gives a square, and a NaN or
    // infinite ratio becomes 10, the tallest shape. For example, 1024x512 gives 0.5, so the box is
    // 300x150; 512x1024 gives 2, so it is 150x300.
    double aspect = flipbook_width > 0 ? flipbook_height / flipbook_width : 1;
    if (!std::isfinite(aspect)) aspect = 10;
    aspect = std::clamp(aspect, 0.1, 10.0);
    if (aspect <= 1) return {300, int32_t(std::lround(300 * aspect))};
    return {int32_t(std::lround(300 / aspect)), 300};
}

Rect flipbook_grid_cell(Rect box, int64_t columns, int64_t rows, int64_t i, int64_t j, int32_t divider) {
    // Each edge sits at floor(size / n * k), and each cell stops `divider` short of the next edge.
    // For example, with width 300, 7 columns and divider 1, column 1 runs from x 42 to 85 - 1 =
    // 84, so it is 42 wide.
    const auto edge = [](int32_t start, int32_t size, int64_t n, int64_t k) {
        return start + int32_t(std::floor(double(size) / double(n) * double(k)));
    };
    const int32_t x0 = edge(box.x, box.w, columns, i), y0 = edge(box.y, box.h, rows, j);
    const int32_t x1 = i == columns - 1 ? box.x + box.w : edge(box.x, box.w, columns, i + 1) - divider;
    const int32_t y1 = j == rows - 1 ? box.y + box.h : edge(box.y, box.h, rows, j + 1) - divider;
    return {x0, y0, x1 - x0, y1 - y0};
}

void flipbook_grid_editor(tessel::Context* ctx, nodes::Node_Render* node) {
    param_row_skip_label(ctx);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const std::array<int32_t, 2> size =
        flipbook_grid_box_size(node->sizes.flipbook_size.width, node->sizes.flipbook_size.height);
    // The box is forced to the resolved sizes below, whatever size the layout gives its cell.
    const int32_t w = tessel::resolve_unit(ctx, Unit::px(size[0])), h = tessel::resolve_unit(ctx, Unit::px(size[1]));
    // The row has two cells: the grid box, then a strip one Height wide for the column buttons.
    const Unit columns_units[] = {Unit::px(size[0]), Unit::of(Size_Id::Height)};
    const Unit rows_units[] = {Unit::px(size[1])};
    tessel::layout_row(ctx, columns_units, rows_units, true);
    Rect box = tessel::layout_next(ctx);
    box.w = w;
    box.h = h;
    const Rect column_strip = tessel::layout_next(ctx);

    const int64_t columns = count_of(node->sizes.flipbook_col_row[0]);
    const int64_t rows = count_of(node->sizes.flipbook_col_row[1]);
    const uint64_t id = tessel::get_id(ctx, "col_row_cells");
    tessel::update_control(ctx, id, box, tessel::Hand_Cursor);
    tessel::push_clip_rect(ctx, box, true, 0);
    // A press counts only while the grid is the active control and the left button is in
    // mouse_pressed.
    const bool pressed = ctx->active_id == id && ctx->io.mouse_pressed.has(tessel::Mouse_Button::Left);
    const int32_t divider = ctx->style.size(Size_Id::Divider);
    for (int64_t j = 0; j < rows; ++j) {
        for (int64_t i = 0; i < columns; ++i) {
            const int64_t n = j * columns + i;
            const Rect cell = flipbook_grid_cell(box, columns, rows, i, j, divider);
            const bool hovered = tessel::mouse_over_rect(ctx, cell);
            // Pressing cell n sets the frame count to n + 1, so the flipbook ends on that cell.
            // For example, in 4 columns, row 1 column 2 is n = 6, which gives 7 frames.
            if (pressed && hovered) node->unbounded_num_frames = double(n + 1);
            // The count is read again after a possible press, so the tint follows the press in the
            // same frame.
            const int64_t frames = nodes::round_integer(node->unbounded_num_frames);
            tessel::Color fill = n < frames ? with_alpha(ctx->style.color(Color_Id::Success), 0.2)
                                            : with_alpha(ctx->style.color(Color_Id::Dimmer), 0.3);
            // The last cell turns the attention colour when more frames are set than there are
            // cells; for example, 6 frames in a 2x2 grid.
            if (n == columns * rows - 1 && frames > n + 1) fill = with_alpha(ctx->style.color(Color_Id::Attention), 0.2);
            tessel::draw_rect(ctx, cell, fill);
            if (!hovered) continue;
            tessel::draw_rect(ctx, cell, ctx->style.color(Color_Id::Widget_Highlight));
            // Setting last_rect to the cell before tooltip() ties the tooltip to the hovered cell.
            ctx->last_rect = cell;
            tessel::tooltip(ctx, fmt::format("Frame: {}", n), "", true, false);
        }
    }
    tessel::pop_clip_rect(ctx);
    // The strip is stretched to the box's top and height, so the column buttons line up with the
    // grid.
    column_buttons(ctx, node, {column_strip.x, box.y, column_strip.w, box.h}, columns);
    const Unit below[] = {Unit::px(size[0])};
    const Unit line[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, below, line, true);
    row_buttons(ctx, node, tessel::layout_next(ctx), rows);
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
