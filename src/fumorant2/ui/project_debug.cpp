// The Project Settings page Debug: the projection recipe's text above the recipe as the
// simulation reads it, so a line the parser refused shows at once as an empty listing.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "binser/names.h"
#include "fumorant2/ui/main_ui.h"
#include "fumorant2/ui/project_settings.h"
#include "tessel/control_text.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Builds one indented listing row per multigrid node; the doubled braces print as literal braces,
// and the node type is printed by its enum name, so level 1, iterations 4 and weight 0.5 give "
// Multigrid_Node{level = 1, type = <name>, iterations = 4, weight = 0.5}".
std::string entry_line(const fumorant_simulator::Multigrid_Node& node) {
    return fmt::format("   Multigrid_Node{{level = {}, type = {}, iterations = {}, weight = {}}}", node.level,
                       binser::enum_name(node.type), node.iterations, node.weight);
}

// The recipe is walked as a sequence of blocks, each a sequence of nodes. Each block gets a
// "Projection" header row followed by one row per node, all in full-width 14 px rows, so an empty
// recipe leaves the panel empty.
void listing(tessel::Context* ctx, const Projection_Recipe& recipe) {
    tessel::begin_panel(ctx, "labels", tessel::Square_Corners);
    const Unit fill[] = {Unit::fill()};
    const Unit row[] = {Unit::px(14)};
    tessel::layout_row(ctx, fill, row, true);
    // The text colour is read once, before the loop, and is shared by every row.
    const tessel::Color text = ctx->style.color(Color_Id::Text);
    for (const auto& block : recipe) {
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Projection", text, tessel::Font_Id::Font, 0);
        for (const auto& node : block)
            tessel::draw_control_text(ctx, tessel::layout_next(ctx), entry_line(node), text, tessel::Font_Id::Font, 0);
    }
    tessel::end_panel(ctx, 0);
}

}  // namespace

// The text box edits the project's settings string in place. The search argument is ignored, so
// this page draws the same content whatever is searched.
void project_settings_debug(tessel::Context* ctx, Main_Ui* ui, std::string_view) {
    std::string& text = ui->project_record->settings.projection_recipe;
    const Unit fill[] = {Unit::fill()};
    const Unit rows[] = {Unit::fill(), Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, rows, true);
    // The zero padding holds for everything up to the pop_layout at the end, which must stay
    // paired with this push.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::splitter(ctx, "#textbox_split", 0.5, false, nullptr, true);

    // The background colour and monospace font apply only to the text box. They are popped before
    // the listing, so the listing is drawn in the normal font.
    tessel::push_color(ctx, Color_Id::Widget, ctx->style.color(Color_Id::Background3));
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Mono));
    // The id comes from the string's address, so it stays the same from frame to frame while the
    // project record keeps that string.
    tessel::textbox_raw(ctx, tessel::get_id_ptr(ctx, &text), tessel::layout_next(ctx), &text, "Projection Recipe...",
                        tessel::Multi_Line | tessel::Live_Update);
    tessel::pop_font(ctx);
    tessel::pop_color(ctx);

    // The same parse the simulation setup makes: its complaint is logged once per text.
    listing(ctx, projection_recipe_for(ui->project_settings.recipe, text));
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
