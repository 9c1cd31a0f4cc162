/*
 * Draws the rows of the debug panel into the current layout. `section` lays a 30-pixel header row
 * and widens its hit rectangle far past the cell on both sides. It finds its open flag by the
 * running index in Section_State, toggles the flag on a click, then sets the row height back for
 * the content and advances the index. Callers reset the index to 0 every frame, so flags stay tied
 * to positions. `value_row_text` and `checkbox` each lay a row with a fixed dim label column and a
 * filling column, and `separator` lays a row with a centred line.
 */
#include "tessel/debug_panel/debug_panel.h"

#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/style_stack.h"

namespace tessel_debug_panel {

namespace {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

// The header's hit rectangle reaches this far beyond its cell on both sides, so that the
// whole panel width reacts.
constexpr int32_t HEADER_REACH = 10000;

// A new row of one filling column `height` high (empty: heights unchanged).
void fill_row(tessel::Context* ctx, std::span<const Unit> height) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, height, true);
}

void content_rows(tessel::Context* ctx) {
    const Unit height[] = {Unit::px(14)};
    // Content rows are 14 pixels high, so the rows after a header or separator are not laid out at
    // the header's 30 pixels.
    fill_row(ctx, height);
}

// The open flag of the current section: one of the 64 stored ones, or one held for the run.
bool& open_flag(Section_State* state) {
    // Indexes 0 to 63 use the stored array. Index 64 maps to overflow[0], and index 66 grows the
    // overflow to three entries, the new ones false (closed).
    if (state->index < SECTION_COUNT) return state->open[size_t(state->index)];
    const size_t extra = size_t(state->index - SECTION_COUNT);
    if (state->overflow.size() <= extra) state->overflow.resize(extra + 1, false);
    return state->overflow[extra];
}

// The label in the next cell of a row whose first column is `label_width` wide, dim.
void row_label(tessel::Context* ctx, std::string_view label, int32_t label_width) {
    const Unit widths[] = {Unit::px(label_width), Unit::fill()};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
    tessel::dotted_label(ctx, label, {});
    tessel::pop_color(ctx);
}

}  // namespace

bool section(tessel::Context* ctx, Section_State* state, std::string_view label) {
    const Unit header_height[] = {Unit::px(30)};
    fill_row(ctx, header_height);
    const Rect cell = tessel::layout_next(ctx);
    // For example, a cell at x 8 and 300 wide gives a hit from x -9992, 20300 wide, so a click at
    // the panel's far right still toggles.
    const Rect hit{cell.x - HEADER_REACH, cell.y, cell.w + 2 * HEADER_REACH, cell.h};
    const uint64_t id = tessel::get_id(ctx, label);
    bool& open = open_flag(state);
    if (tessel::update_control(ctx, id, hit, tessel::Hand_Cursor) & tessel::Clicked) open = !open;
    // Read after the toggle, so a click opens or closes the section in the same frame, and the
    // icon already shows the new state.
    const bool result = open;

    // The background fills the widened rectangle, so the header's band spans the panel and not
    // only its cell.
    tessel::draw_rect(ctx, hit, ctx->style.color(Color_Id::Background3));
    const bool lit = ctx->hover_id == id || ctx->active_id == id;
    // The text and icon are inset by 2 pixels at the top and bottom of the cell.
    const int32_t s = tessel::resolve_unit(ctx, Unit::px(2));
    tessel::draw_control_text_icon(ctx, id, {cell.x, cell.y + s, cell.w, cell.h - 2 * s},
                                   tessel::label_display_text(label), result ? "minimize_cell" : "expand_cell",
                                   ctx->style.color(lit ? Color_Id::Text : Color_Id::Text_Dim),
                                   tessel::Font_Id::Font_Bold, 0);

    content_rows(ctx);
    // Advanced only after the flag is used, so the next call reads the next position.
    state->index += 1;
    return result;
}

void separator(tessel::Context* ctx) {
    fill_row(ctx, {});
    const Rect cell = tessel::layout_next(ctx);
    const int32_t divider = ctx->style.size(tessel::Size_Id::Divider);
    // Centred vertically: a 14-pixel cell and a 2-pixel divider put the line at cell.y + 6.
    tessel::draw_rect(ctx, {cell.x, cell.y + (cell.h - divider) / 2, cell.w, divider},
                      ctx->style.color(Color_Id::Dimmer));
    content_rows(ctx);
}

int32_t value_row_text(tessel::Context* ctx, std::string_view label, std::string_view value) {
    // The label column is 180 pixels, so the value text starts at x 180 or beyond.
    row_label(ctx, label, 180);
    return tessel::draw_control_text(ctx, tessel::layout_next(ctx), value, ctx->style.color(Color_Id::Text),
                                     tessel::Font_Id::Font, 0);
}

void checkbox(tessel::Context* ctx, std::string_view label, bool* value) {
    row_label(ctx, label, 120);
    const uint64_t id = tessel::get_id(ctx, label);
    const Rect cell = tessel::layout_next(ctx);
    // The whole value cell is the click target, not just the drawn box; the 120-pixel label column
    // never reacts.
    if (tessel::update_control(ctx, id, cell, tessel::Hand_Cursor) & tessel::Clicked) *value = !*value;
    const Rect box{cell.x + tessel::resolve_unit(ctx, Unit::px(1)), cell.y,
                   ctx->style.size(tessel::Size_Id::Checkbox_Size), cell.h};
    tessel::draw_icon(ctx, id, box, *value ? "checkbox_true" : "checkbox_false", 0);
}

}  // namespace tessel_debug_panel
