/*
 * Draws one inspector row for a tag entry by trying a fixed chain of rules and stopping at the
 * first that claims the tag: warning and label prefixes, curve data, subgraph parameters,
 * modulator output, space, locked, text, the attention and info prefixes, the per-type table, and
 * last a subgraph reference. param_tag_rows builds the program's table once from the per-area
 * tables and supplies the special row pointers. Each dispatch first moves the layout back to the
 * top of the queued entry cell. The text rule, table rows without their own layout and an
 * unmatched tag then reset the layout row to one fill column. A subgraph reference re-enters the
 * dispatch with the inner node and the same rows.
 */
#include "fumorant2/ui/param_tag.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "fumorant2/ui/param_rows.h"
#include "fumorant2/ui/param_tag_camera.h"
#include "fumorant2/ui/param_tag_curves.h"
#include "fumorant2/ui/param_tag_generic.h"
#include "fumorant2/ui/param_tag_gpu.h"
#include "fumorant2/ui/param_tag_export.h"
#include "fumorant2/ui/param_tag_import.h"
#include "fumorant2/ui/param_tag_modulator.h"
#include "fumorant2/ui/param_tag_subgraph.h"
#include "tessel/control_text.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/layout.h"

namespace fumorant2 {

using tessel::Unit;

namespace {

// Leaves the layout with one full-width column, so the entry after a tag starts from a plain row.
void one_fill_column(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
}

// Strips spaces, tabs, CR and LF from both ends, for example "  fast\n" gives "fast"; an all-blank
// or empty text gives an empty view. Once a first non-blank exists, a last one exists too, so the
// length cannot wrap.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool curve_data_row(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                    std::string_view tag, const Tag_Rows& rows) {
    // "#curve_data" is 11 characters. The bare prefix passes this check but matches no index
    // below, because the formatted text always carries a number.
    if (tag.size() < 11 || !tag.starts_with("#curve_data")) return false;
    // Compares against the exact text of each index: with three curve datas, "#curve_data2"
    // matches k = 2, while "#curve_data5" or "#curve_data02" match nothing and fall through to the
    // later rules.
    for (size_t k = 0; k < node->curve_datas.size(); ++k) {
        if (tag != fmt::format("#curve_data{}", k)) continue;
        // A matching tag is claimed even when no curve row is set, and then nothing is drawn.
        if (rows.curve_data != nullptr) rows.curve_data(ctx, host, node, int64_t(k));
        return true;
    }
    return false;
}

// An 8 px blank row that is consumed at once, then one fill column at the standard Height for the
// entries that follow.
void space_row(tessel::Context* ctx) {
    const Unit fill[] = {Unit::fill()};
    const Unit space[] = {Unit::px(8)};
    tessel::layout_row(ctx, fill, space, true);
    tessel::layout_next(ctx);
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, fill, height, true);
}

// "#text Mode: fast" arrives as "Mode: fast" and draws label "Mode" with the dimmed value "fast".
// Only the value is trimmed, and a text without a colon draws nothing.
void text_row(tessel::Context* ctx, std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return;
    param_row_label(ctx, text.substr(0, colon));
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), trimmed(text.substr(colon + 1)),
                              ctx->style.color(tessel::Color_Id::Text_Dim), tessel::Font_Id::Font, 0);
}

void locked_row(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                std::string_view tag) {
    constexpr std::string_view prefix = "#locked ";
    // The caller has already checked that the tag starts with the prefix, so this substr is in
    // range.
    const std::string_view rest = tag.substr(prefix.size());
    // A space after the name means "name tooltip", which gets the info icon. A bare name draws the
    // parameter row alone, or nothing when the type lacks it. Both forms pass row flags 8.
    if (rest.find(' ') != std::string_view::npos) {
        param_row_with_icon(ctx, host, node, tag, prefix, "info_small", 8);
        return;
    }
    if (const std::optional<int64_t> id = tagged_parameter(node, rest))
        tessel_graph_parameters::param_row(ctx, host, node, *id, {}, 8);
}

// The parameter views hand an entry its row as a queued cell, but most rows lay out
// columns of their own: they start from that row's top instead, so that their first cell
// is not the whole row and nothing lands a row too low.
void start_at_entry_row(tessel::Context* ctx) {
    tessel::Layout& l = ctx->layout_stack.back();
    // With nothing queued, the layout is left as it is.
    if (l.rect_buf.count == 0) return;
    const tessel::Rect row = l.rect_buf.items[size_t(--l.rect_buf.count)];
    // next_row is kept relative to the body, so the cell's absolute y is converted back before the
    // position and column are reset.
    l.next_row = row.y - l.body.y;
    l.position = {0, l.next_row};
    l.col_idx = 0;
}

}  // namespace

// Both statics are built on the first call only. The span in `rows` points into `node_rows`, which
// lives to the end of the program.
const Tag_Rows& param_tag_rows() {
    static const std::vector<Node_Tag_Row> node_rows = [] {
        std::vector<Node_Tag_Row> all;
        // The tables are joined in this order. Because the dispatch takes the first match, an
        // earlier table wins if two tables repeat the same type and tag.
        for (const std::span<const Node_Tag_Row> table : {camera_and_simulation_tag_rows(), import_tag_rows(),
                                                            curve_tag_rows(), generic_tag_rows(), gpu_tag_rows(),
                                                            export_tag_rows()})
            all.insert(all.end(), table.begin(), table.end());
        return all;
    }();
    static const Tag_Rows rows{.curve_data = curve_data_tag_row,
                               .subgraph_parameters = subgraph_parameters_tag_row,
                               .modulator_output = modulator_output_tag_row,
                               .node_rows = node_rows};
    return rows;
}

Tag_Rule param_tag_dispatch(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                            std::string_view tag, const Tag_Rows& rows) {
    // Must come first, so that every rule below lays out from the entry's top rather than below
    // its queued cell.
    start_at_entry_row(ctx);
    // Order matters: "#warning " and "#label " are tried before every other rule, so no table row
    // can use these prefixes.
    if (tag_prefix_label(ctx, "#warning ", tag, tessel::Color_Id::Attention)) return Tag_Rule::Warning;
    if (tag_prefix_label(ctx, "#label ", tag, tessel::Color_Id::Text)) return Tag_Rule::Label;
    if (curve_data_row(ctx, host, node, tag, rows)) return Tag_Rule::Curve_Data;
    if (tag == "#subgraph_parameters") {
        if (rows.subgraph_parameters != nullptr) rows.subgraph_parameters(ctx, host, node);
        return Tag_Rule::Subgraph_Parameters;
    }
    if (tag == "#modulator_output") {
        if (rows.modulator_output != nullptr) rows.modulator_output(ctx, host, node);
        return Tag_Rule::Modulator_Output;
    }
    if (tag == "#space") {
        space_row(ctx);
        return Tag_Rule::Space;
    }
    if (tag.starts_with("#locked ")) {
        locked_row(ctx, host, node, tag);
        return Tag_Rule::Locked;
    }
    if (tag.starts_with("#text ")) {
        // "#text " is 6 characters; only what follows it goes to the row.
        text_row(ctx, tag.substr(6));
        one_fill_column(ctx);
        return Tag_Rule::Text;
    }
    // `found` is true whenever the prefix matches, even when the named parameter is missing and
    // nothing is drawn, so later rules never see these tags.
    if (param_row_with_icon(ctx, host, node, tag, "#attention ", "attention_color", 0).found)
        return Tag_Rule::Attention;
    if (param_row_with_icon(ctx, host, node, tag, "#info ", "info_small", 0).found) return Tag_Rule::Info;
    for (const Node_Tag_Row& entry : rows.node_rows) {
        // Matching needs both the node's type and the exact tag, so one tag such as "#filepath"
        // can map to different rows per type.
        if (entry.type != node->info->type || entry.tag != tag) continue;
        // A table entry without a row function still claims its tag and draws nothing.
        if (entry.row != nullptr) entry.row(ctx, host, node);
        if (!entry.own_layout) one_fill_column(ctx);
        return Tag_Rule::Node_Row;
    }
    // A subgraph lists an exposed tag row by reference: the row is the inner node's.
    if (const std::optional<Referenced_Tag> inner = resolve_subgraph_tag_ref(node, tag)) {
        // The inner dispatch's rule is not reported. The outer call returns Subgraph_Tag_Ref
        // whatever the inner tag resolved to.
        param_tag_dispatch(ctx, host, inner->node, inner->tag, rows);
        return Tag_Rule::Subgraph_Tag_Ref;
    }
    // An unrecognised tag draws nothing and only resets the layout row.
    one_fill_column(ctx);
    return Tag_Rule::None;
}

// Entry point the parameter views call, always over the program's own rows.
void ui_parameters_param_tag(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host, graph::Node* node,
                             std::string_view entry) {
    param_tag_dispatch(ctx, host, node, entry, param_tag_rows());
}

}  // namespace fumorant2
