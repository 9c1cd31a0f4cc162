// The Preferences User Variables page: the user's "$(name)" variables of export paths, as
// rows that can be edited, dragged into a new order and deleted.

#include <optional>

#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/preferences.h"
#include "fumorant2/ui/settings_rows.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/formatted_text.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/reorderable.h"
#include "tessel/textbox.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t CENTRED_RIPPLE = tessel::TEXT_CENTER | tessel::Hand_Cursor;

// A 20 px info icon, with the explanation laid out in the remaining cell through a pushed layout
// that is popped again.
void information(tessel::Context* ctx) {
    const Unit widths[] = {Unit::px(20), Unit::fill()}, height[] = {Unit::px(20)};
    tessel::layout_row(ctx, widths, height, true);
    tessel::draw_icon(ctx, 0, tessel::layout_next(ctx), "info_small", 0);
    tessel::push_layout(ctx, tessel::layout_next(ctx), {0, 0});
    tessel::Formatted_Text_Parser parser{
        .text = "Custom variables can be added for use with export node filepaths. For example, adding the variable "
                "with the name $code{bring_back} and the value $code{firefly} will replace all instances of "
                "$code{$(bring_back)} with $code{firefly} in all export node filepaths.",
        .font = ctx->style.fonts[size_t(tessel::Font_Id::Font)],
        .color = ctx->style.color(Color_Id::Text_Dim)};
    tessel::process_block(ctx, &parser);
    tessel::formatted_text(ctx, parser.items, tessel::Text_Origin::Built_In);
    tessel::pop_layout(ctx);
}

void divider(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()}, height[] = {Unit::px(12)};
    tessel::layout_row(ctx, fill, height, true);
    const tessel::Rect cell = tessel::layout_next(ctx);
    const int32_t thickness = ctx->style.size(Size_Id::Divider);
    // Centres the line vertically in the 12 px cell; for example, a thickness of 2 puts it 5 px
    // below the cell's top.
    tessel::draw_rect(ctx, {cell.x, cell.y + (cell.h - thickness) / 2, cell.w, thickness},
                      ctx->style.color(Color_Id::Dimmer));
}

// True when the row's delete button was clicked.
bool variable_row(tessel::Context* ctx, User_Variable* variable, int64_t i) {
    // The index scopes the widget ids, so rows with equal names or values still have distinct
    // textboxes and buttons.
    tessel::push_id_int(ctx, i);
    tessel::button(ctx, "####drag_section", "section_drag", tessel::No_Background);
    const tessel::Rect handle = ctx->last_rect;
    fitted_label(ctx, "$( ", Fitted_Align::Right);
    tessel::textbox(ctx, &variable->name, "Variable Name", 0);
    fitted_label(ctx, " ) =", Fitted_Align::Left);
    tessel::textbox(ctx, &variable->value, "Value", 0);
    const bool deleted = tessel::button(ctx, "##delete", "delete", CENTRED_RIPPLE) & tessel::Clicked;
    tessel::pop_id(ctx);
    // The delete button was the last widget, so the handle's rect is put back first;
    // reorderable_item then takes the drag handle as the row's grab area.
    ctx->last_rect = handle;
    tessel::reorderable_item(ctx);
    return deleted;
}

}  // namespace

void preferences_user_variables(tessel::Context* ctx, Main_Ui* ui, std::string_view) {
    std::vector<User_Variable>& variables = ui->settings->user_variables;
    information(ctx);
    divider(ctx);

    // Six cells matching variable_row's widgets in order: handle, "$( ", name, " ) =", value and
    // delete.
    const Unit widths[] = {Unit::px(16), Unit::px(12), Unit::px(120), Unit::px(8), Unit::fill(), Unit::px(24)};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, widths, height, true);
    tessel::begin_reorderable(ctx, "#user_variable_reorderable");
    // One deletion per frame; if several delete buttons report a click, the last index wins.
    std::optional<size_t> deleted;
    for (size_t i = 0; i < variables.size(); ++i)
        if (variable_row(ctx, &variables[i], int64_t(i))) deleted = i;
    reorderable::move_element(ctx, &variables);
    // After the move: the marked index counts rows as they were drawn, and a release that
    // moves a row cannot also be a click on a delete button.
    if (deleted && *deleted < variables.size()) variables.erase(variables.begin() + int64_t(*deleted));

    // The two skipped cells (16 + 12 px) line the Add button up under the name column.
    const Unit footer[] = {Unit::px(16), Unit::px(12), Unit::px(100)};
    tessel::layout_row(ctx, footer, height, true);
    tessel::layout_next(ctx);
    tessel::layout_next(ctx);
    // The new variable, with an empty name and value, goes to the end of the list.
    if (tessel::button(ctx, "Add Variable", "", CENTRED_RIPPLE) & tessel::Clicked) variables.push_back({});
}

}  // namespace fumorant2
