/*
 * Draws the status bar as hand-placed cells inside a cell layout. Each posted hint's input and
 * optional description run left to right, and the rest of the row holds the version,
 * right-aligned. A separate cell exactly the version's width is the clickable control. A double
 * click copies the version and stores the current time under an id, and a green "Copied!" tooltip
 * shows on every frame until VERSION_COPIED_SECONDS have passed. The items are emptied at the end,
 * so panels must post their hints again every frame.
 */
#include "fumorant2/ui/status_bar_row.h"

#include <string_view>

#include "fumorant2/project/project_files.h"
#include "tessel/clipboard.h"
#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Font_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

int32_t text_width(tessel::Context* ctx, std::string_view text) {
    // Measures with the Font slot, which holds the small font while ui_status_bar's push is
    // active, so the widths match the drawn text.
    return int32_t(tessel_renderer::measure_text(ctx->style.font(Font_Id::Font), text));
}

// A cell of the text's width at `*x`, the text drawn in it; `*x` moves past it.
void text_column(tessel::Context* ctx, int32_t* x, Rect body, std::string_view text, Color_Id color) {
    const int32_t w = text_width(ctx, text);
    // queue_rect sets the rect that the next layout_next returns. That is how each cell gets
    // exactly the text's width.
    tessel::queue_rect(ctx, {*x, body.y, w, body.h});
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(color), Font_Id::Font, 0);
    *x += w;
}

void copied_tooltip(tessel::Context* ctx) {
    tessel::Style& style = ctx->style;
    // Every push is undone in reverse order below, so the tooltip's style does not leak into later
    // drawing.
    tessel::push_size(ctx, Size_Id::Padding_X, Unit::px(8));
    tessel::push_color(ctx, Color_Id::Tooltip_Background, style.color(Color_Id::Success));
    tessel::push_color(ctx, Color_Id::Text, style.color(Color_Id::White));
    tessel::push_font(ctx, Font_Id::Font, style.font(Font_Id::Font_Bold));
    tessel::tooltip(ctx, "Copied!", "", true, false);
    tessel::pop_font(ctx);
    tessel::pop_color(ctx);
    tessel::pop_color(ctx);
    tessel::pop_size(ctx);
}

}  // namespace

void ui_status_bar(tessel::Context* ctx, std::vector<status_bar::Status_Item>* items) {
    const std::string_view version = program_version;
    // Unit::of(Padding_X) is read here, before the zero push below, so the outer cell keeps the
    // style's padding.
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Padding_X), Unit::px(0));
    tessel::push_font(ctx, Font_Id::Font, ctx->style.font(Font_Id::Font_Small));
    // The text cells use zero horizontal padding, so a cell of the measured width holds its text
    // with nothing added.
    tessel::push_size(ctx, Size_Id::Padding_X, Unit::px(0));
    const Rect body = ctx->layout_stack.back().body;
    // A 12 px gap, scaled with the UI, follows each item.
    const int32_t gap = tessel::resolve_unit(ctx, Unit::px(12));

    int32_t x = body.x;
    for (const status_bar::Status_Item& item : *items) {
        text_column(ctx, &x, body, item.input, Color_Id::Text_Dim);
        // An empty description takes no cell and no width.
        if (!item.description.empty()) text_column(ctx, &x, body, item.description, Color_Id::Dimmer);
        x += gap;
    }

    const Rect rest{x, body.y, body.x + body.w - x, body.h};
    tessel::queue_rect(ctx, rest);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), version, ctx->style.color(Color_Id::Dimmer),
                              Font_Id::Font, tessel::TEXT_RIGHT);
    const int32_t version_width = text_width(ctx, version);
    // Only the version's own width at the right end is clickable, not the empty space before it.
    // E.g. a rest from x 400 to 1000 and a version 80 wide gives a control from x 920 to 1000.
    tessel::queue_rect(ctx, {rest.x + rest.w - version_width, rest.y, version_width, rest.h});
    const Rect version_rect = tessel::layout_next(ctx);
    const uint64_t version_id = tessel::get_id(ctx, "#status_bar_version");
    const uint32_t result = tessel::update_control(ctx, version_id, version_rect, 0);

    const uint64_t copied_id = tessel::get_id(ctx, "#status_bar_copied_time");
    // Only a click whose count is 2 copies, so a single click does nothing.
    if ((result & tessel::Clicked) != 0 && ctx->io.click_count == 2) {
        tessel::set_clipboard_text(ctx, version);
        tessel::set_state(ctx, copied_id, ctx->current_time);
    }
    // Before any copy the stored state is an empty Basic with no double, get_if returns null and
    // no tooltip is shown.
    const tessel::Basic copied = tessel::get_state(ctx, copied_id, tessel::Basic{});
    const double* copied_time = std::get_if<double>(&copied);
    // The stored time is never cleared; the tooltip simply stops once two seconds have passed.
    if (copied_time != nullptr && ctx->current_time - *copied_time < VERSION_COPIED_SECONDS) copied_tooltip(ctx);

    // Emptied after drawing, so hints not posted again next frame disappear.
    items->clear();
    tessel::pop_size(ctx);
    tessel::pop_font(ctx);
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
