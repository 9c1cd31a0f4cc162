/*
 * Draws the rows of a settings page, each gated on the page's search. settings_row draws the label
 * and says whether the row is shown, so a row that doesn't match draws nothing and takes no cell.
 * The slider and integer rows add their widget in the following cell only when the row is shown,
 * and fitted_label draws dim text across a widened cell.
 */
#include "fumorant2/ui/settings_rows.h"

#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/number_field.h"
#include "tessel/number_text.h"
#include "tessel/options.h"
#include "tessel/layout.h"
#include "tessel/search.h"
#include "tessel/slider.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Size_Id;

// The match's ranges drive the highlight, and the tooltip is tested against ctx->last_rect, which
// is the label's rect just drawn.
bool settings_row(tessel::Context* ctx, std::string_view label, std::string_view search, std::string_view tooltip) {
    const tessel::Search_Result match = tessel::search_match(label, search);
    if (!match.matched) return false;
    tessel::dotted_label(ctx, label, tessel::highlight_ranges(match.ranges));
    if (!tooltip.empty() && tessel::mouse_over_rect(ctx, ctx->last_rect)) tessel::tooltip(ctx, tooltip, "", true, false);
    return true;
}

bool settings_slider_row(tessel::Context* ctx, std::string_view label, double* value, double min, double max,
                         std::string_view search) {
    // Scopes "#value" under the label so that several slider rows on one page get distinct ids.
    // The pop runs even when the row is hidden, which keeps the id stack balanced.
    tessel::push_id_raw(ctx, label);
    const bool shown = settings_row(ctx, label, search, "");
    if (shown) tessel::slider(ctx, "#value", value, min, max, 1.0, string_conversion::runtime_format_converter("%f", ""), 0);
    tessel::pop_id(ctx);
    return shown;
}

bool settings_integer_row(tessel::Context* ctx, std::string_view label, int64_t* value, int64_t min, int64_t max,
                          std::string_view search) {
    if (!settings_row(ctx, label, search, "")) return false;
    // The number box edits a 128-bit value. It is copied back to the int64 only on a Changed
    // result, so an untouched field leaves *value alone.
    __int128 wide = *value;
    const auto format = [](const __int128* v, void*) { return std::string(tessel::format_i128("%v", *v)); };
    const auto parse = [](std::string_view text, void*) { return tessel::parse_i128(text); };
    if (tessel::number_textbox(ctx, label, &wide, min, max, format, parse, nullptr, 0) & tessel::Changed)
        *value = int64_t(wide);
    return true;
}

void fitted_label(tessel::Context* ctx, std::string_view text, Fitted_Align align) {
    const tessel::Rect cell = tessel::layout_next(ctx);
    const int32_t pad = ctx->style.size(Size_Id::Padding_X);
    // Widens by the padding on both sides, e.g. x 10, w 100, padding 4 gives x 6, w 108.
    // TEXT_NO_ELLIPSIS keeps the text from being cut short.
    const tessel::Rect wide{cell.x - pad, cell.y, cell.w + 2 * pad, cell.h};
    tessel::draw_control_text(ctx, wide, text, ctx->style.color(tessel::Color_Id::Text_Dim), tessel::Font_Id::Font,
                              tessel::TEXT_NO_ELLIPSIS | (align == Fitted_Align::Right ? tessel::TEXT_RIGHT : 0));
}

}  // namespace fumorant2
