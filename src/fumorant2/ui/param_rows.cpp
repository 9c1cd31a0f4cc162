/*
 * Helpers for parameter-panel rows laid out as four columns: 14, 184, 4 and 418 pixels, 620 in
 * all. `param_row_label` places a label in the first columns and `param_row_skip_label` steps past
 * three, leaving the next cell to the caller's control. The tag helpers take entries made of a
 * prefix, a parameter name and an optional description. They draw them as a plain line of text or
 * as a parameter row with an icon and tooltip. `tagged_parameter` resolves names and warns once
 * per node type and name when one is missing.
 */
#include "fumorant2/ui/param_rows.h"

#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "runtime/log.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Unit;

namespace {

void standard_row(tessel::Context* ctx) {
    const Unit widths[] = {Unit::px(14), Unit::px(184), Unit::px(4), Unit::px(418)};
    tessel::layout_row(ctx, widths, {}, true);
}

tessel::Color faded(tessel::Color color, double factor) {
    // Alpha 200 at factor 0.25 gives 50; the clamp keeps factors above 1 from wrapping the byte.
    color.a = uint8_t(std::lround(std::clamp(color.a * factor, 0.0, 255.0)));
    return color;
}

}  // namespace

void param_row_label(tessel::Context* ctx, std::string_view text) {
    standard_row(ctx);
    tessel::layout_next(ctx);
    tessel::dotted_label(ctx, text, {});
    tessel::update_control(ctx, tessel::get_id(ctx, "#label"), ctx->last_rect, 0);
    tessel::layout_next(ctx);
}

void param_row_skip_label(tessel::Context* ctx) {
    standard_row(ctx);
    for (int i = 0; i < 3; ++i) tessel::layout_next(ctx);
}

bool tag_prefix_label(tessel::Context* ctx, std::string_view prefix, std::string_view tag, Color_Id color) {
    if (!tag.starts_with(prefix)) return false;
    // An empty label keeps the columns aligned, and the text after the prefix goes into the
    // following cell.
    param_row_label(ctx, "");
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), tag.substr(prefix.size()), ctx->style.color(color),
                              tessel::Font_Id::Font, 0);
    return true;
}

uint32_t pulse_button(tessel::Context* ctx, std::string_view label) {
    const uint32_t flags = tessel::button(ctx, label, "", 0x8001);
    const Rect rect = ctx->last_rect;
    // The sine maps to 0 to 2, so m swings between 0.1 and 0.6; the fill uses a fifth of that,
    // 0.02 to 0.12 of the attention alpha.
    const double m = (std::sin(10 * tessel::now(ctx)) + 1) * 0.5 * 0.5 + 0.1;
    const tessel::Color attention = ctx->style.color(Color_Id::Attention);
    const int32_t radius = ctx->style.size(tessel::Size_Id::Corner_Radius);
    tessel::draw_rect_rounded(ctx, rect, faded(attention, 0.2 * m), radius, tessel_renderer::ALL_CORNERS);
    tessel::draw_rect_rounded_outline(ctx, rect, faded(attention, m), radius, tessel_renderer::ALL_CORNERS);
    return flags;
}

std::optional<int64_t> tagged_parameter(graph::Node* node, std::string_view name) {
    const auto found = node->info->parameter_name_map.find(name);
    if (found != node->info->parameter_name_map.end()) return found->second;
    // A node type's list naming a parameter it lacks is a fault in that type's table: said
    // once, rather than drawing another parameter in its place.
    static std::mutex mutex;
    // The function-static set is keyed by node type and name, and the lock serialises access to
    // it.
    static std::set<std::pair<graph::Type_Id, std::string>> logged;
    const std::lock_guard lock(mutex);
    if (logged.emplace(node->info->type, std::string(name)).second)
        runtime::log_warn("The parameter list of node type \"{}\" names a parameter \"{}\" that it does not have",
                          node->info->label, name);
    return std::nullopt;
}

Tagged_Row param_row_with_icon(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host,
                               graph::Node* node, std::string_view tag, std::string_view prefix, std::string_view icon,
                               uint64_t row_flags) {
    // A non-matching prefix gives an empty result. A match with an unknown name gives `{{},
    // true}`: the tag is handled but nothing is drawn.
    if (!tag.starts_with(prefix)) return {};
    const std::string_view rest = tag.substr(prefix.size());
    const size_t blank = rest.find(' ');
    const std::string_view name = rest.substr(0, blank);
    // For "gain Sets the level" the description is "Sets the level"; with no blank it is empty.
    const std::string_view description = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
    const std::optional<int64_t> id = tagged_parameter(node, name);
    if (!id) return {{}, true};
    tessel_graph_parameters::param_row(ctx, host, node, *id, {}, row_flags);
    const Rect row = ctx->last_rect;
    // A cell as large as the row, just to its right, is queued as the next layout cell for the
    // icon, and hovering it shows the description.
    const Rect beside{row.x + row.w, row.y, row.w, row.h};
    tessel::queue_rect(ctx, beside);
    tessel::draw_icon(ctx, 0, tessel::layout_next(ctx), icon, 0);
    if (tessel::mouse_over_rect(ctx, beside)) tessel::tooltip(ctx, description, "", true, false);
    return {row, true};
}

void component_label_cell(tessel::Context* ctx, std::string_view text) {
    const int32_t spacing = ctx->style.size(tessel::Size_Id::Spacing_X);
    Rect cell = tessel::layout_next(ctx);
    // The cell grows by two spacings on each side: with a spacing of 4, x moves 8 left and w grows
    // by 16.
    cell.x -= 2 * spacing;
    cell.w += 4 * spacing;
    tessel::queue_rect(ctx, cell);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font, tessel::TEXT_CENTER);
}

}  // namespace fumorant2
