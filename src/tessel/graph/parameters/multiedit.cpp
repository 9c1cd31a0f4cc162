/*
 * Shows the parameters of the whole selection. parameters_multiedit gathers the selected nodes in
 * selection order and adds an export button when every one is an exporter. For two or more nodes
 * of one type it draws several_nodes; otherwise it falls back to the active node's single panel.
 * several_nodes lists only the tabs and entries that every node shares, computed with
 * get_intersecting_strings. For each entry, multi_row chooses per-component sliders (f64x3), a
 * single widget when all values are equal, or a "Set All To..." popup when they differ. Edits
 * reach the other nodes by copying from nodes[0] or by writing components directly. The last tab
 * in view is kept in context state across frames.
 */
#include "tessel/graph/parameters/multiedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <fmt/format.h>

#include "graph/parameter.h"
#include "graph/walks.h"
#include "tessel/button.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/details_header.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/parameters/bounds_window.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/graph/parameters/override_cycler.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/graph/parameters/quick_lists.h"
#include "tessel/graph/parameters/value_widget.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/icons.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/multi_value_button.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/slider.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_parameters {

using graph::Parameter_Override;
using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Different or unresolved kinds count as unequal. Strings compare by content; other kinds compare
// bytewise over their storage size, so +0.0 and -0.0 differ. A kind with no storage compares zero
// bytes and counts as equal.
bool values_equal(graph::Node* a, graph::Node* b, int64_t id) {
    const std::optional<graph::Parameter_Ref> ra = graph::resolve_parameter(a, id);
    const std::optional<graph::Parameter_Ref> rb = graph::resolve_parameter(b, id);
    if (!ra || !rb || ra->info->type != rb->info->type) return false;
    const graph::Value_Kind* kind = ra->info->type;
    if (kind == &graph::kind_string)
        return *static_cast<const std::string*>(graph::parameter_value(*ra)) ==
               *static_cast<const std::string*>(graph::parameter_value(*rb));
    const size_t size = kind->storage != nullptr ? kind->storage().size : 0;
    return std::memcmp(graph::parameter_value(*ra), graph::parameter_value(*rb), size) == 0;
}

// The reset button acts on nodes[0] alone. The other nodes then either copy nodes[0] (copy_first)
// or are each set to their own default. nodes must not be empty.
void reset_column(tessel::Context* ctx, std::span<graph::Node* const> nodes, int64_t id, bool copy_first) {
    const Unit column[] = {Unit::px(21)};
    tessel::layout_row(ctx, column, {}, false);
    if (!(param_reset_button(ctx, nodes[0], id) & (tessel::Submitted | tessel::Changed))) return;
    for (graph::Node* node : nodes.subspan(1)) {
        if (copy_first) graph::copy_parameter(nodes[0], node, id);
        else graph::set_parameter_to_default(node, id);
    }
}

void set_all_to_caption(tessel::Context* ctx) {
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Set All To...", ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font, 0);
}

// A 4-pixel gap, then a 272-pixel dropdown. Each item shows one node's value beside that node's
// label, and choosing it copies that value to every node, the chosen one included.
void multi_value(tessel::Context* ctx, std::span<graph::Node* const> nodes, int64_t id) {
    const Unit columns[] = {Unit::px(4), Unit::px(272)};
    tessel::layout_row(ctx, columns, {}, false);
    tessel::layout_next(ctx);
    tessel::multi_value_button(ctx, "#dropdown");
    // The Background color is swapped for Widget across the whole popup and restored after it.
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Widget));
    if (tessel::begin_popup(ctx, "#dropdown", Unit::px(0))) {
        set_all_to_caption(ctx);
        for (graph::Node* node : nodes) {
            // Keys each item by its node, so two nodes that show the same text still get distinct
            // items.
            tessel::push_id_ptr(ctx, node);
            if (tessel::menu_item(ctx, parameter_value_as_string(node, id), tessel_graph_graph::node_display_label(node),
                                  "", 0x8200) &
                tessel::Submitted)
                for (graph::Node* other : nodes) graph::copy_parameter(node, other, id);
            tessel::pop_id(ctx);
        }
        tessel::end_popup(ctx);
    }
    tessel::pop_color(ctx);
}

void multi_cycler(tessel::Context* ctx, Parameters_Host* host, std::span<graph::Node* const> nodes, int64_t id) {
    const Parameter_Override first = graph::get_parameter_override(nodes[0], id);
    // The button shows the shared override's icon, or "keyframe_multi" when the overrides differ.
    // The tooltip changes to match.
    const bool same = std::all_of(nodes.begin(), nodes.end(),
                                  [&](graph::Node* n) { return graph::get_parameter_override(n, id) == first; });
    const uint32_t clicked = tessel::button(ctx, "###cycle", same ? override_icon(first) : "keyframe_multi", 0x8010);
    const bool shown = tessel::begin_tooltip(ctx, {}, false, false);
    if (shown && same) {
        cycler_tooltip(ctx);
    } else if (shown) {
        const Unit width[] = {Unit::px(160)};
        const Unit line[] = {Unit::px(14)};
        tessel::layout_row(ctx, width, line, true);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx),
                                  "Node parameters currently have differing overrides, click to reset",
                                  ctx->style.color(Color_Id::Text), tessel::Font_Id::Font, tessel::TEXT_NO_ELLIPSIS);
    }
    tessel::end_tooltip(ctx, shown);
    // A left or right click hands all the nodes to cycler_perform_change together, with the host's
    // time and keying setting.
    if (clicked & (tessel::Submitted | tessel::Right_Clicked))
        cycler_perform_change(host, {.nodes = nodes, .id = id, .button_flags = clicked, .modifiers = ctx->io.modifiers,
                                     .time = host->time, .key = host->key_on_timeline_override});
}

void multi_row(tessel::Context* ctx, Parameters_Host* host, std::span<graph::Node* const> nodes,
               std::string_view entry) {
    // Entries tagged "#attention" or "#hidden" are reduced to their parameter key. Any other entry
    // starting with "#" is not a parameter row and is skipped.
    const bool tagged = entry.starts_with("#attention") || entry.starts_with("#hidden");
    const std::string_view name = tagged ? graph::parameter_key_from_entry(entry) : entry;
    if (name.starts_with("#")) return;
    // The name is looked up in nodes[0]'s type. several_nodes only calls this when all nodes share
    // one type.
    const auto found = nodes[0]->info->parameter_name_map.find(name);
    if (found == nodes[0]->info->parameter_name_map.end()) return;
    const int64_t id = found->second;
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(nodes[0], id);
    if (!ref) return;
    // When any node has an override, the value widgets are disabled for every node.
    const bool driven = std::any_of(nodes.begin(), nodes.end(), [&](graph::Node* n) {
        return graph::get_parameter_override(n, id) != Parameter_Override::None;
    });
    const uint64_t flags = driven ? uint64_t(tessel::Disabled) : 0;

    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_id_ptr(ctx, nodes[0]);
    tessel::push_id_int(ctx, id);
    const Unit name_columns[] = {Unit::px(22), Unit::px(184)};
    tessel::layout_row(ctx, name_columns, {}, true);
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    // A fixed parameter gets an empty cell instead of the cycler, so its label stays aligned.
    if (ref->info->fixed) tessel::layout_next(ctx);
    else multi_cycler(ctx, host, nodes, id);
    tessel::pop_size(ctx);
    tessel::dotted_label(ctx, ref->info->label, {});

    if (ref->info->type == &graph::kind_f64x3) {
        tessel::layout_row(ctx, VALUE_COLUMNS, {}, false);
        static constexpr std::string_view labels[] = {"X", "Y", "Z"};
        // Each of X, Y and Z compares and edits separately, since the vectors may share some
        // components and differ in others.
        for (int64_t k = 0; k < 3; ++k) multiedit_component(ctx, labels[k], nodes, id, k, flags);
        reset_column(ctx, nodes, id, false);
    } else if (std::all_of(nodes.begin(), nodes.end(), [&](graph::Node* n) { return values_equal(nodes[0], n, id); })) {
        const uint32_t edited = param_widget(ctx, host, nodes[0], id, flags);
        if (edited & (tessel::Submitted | tessel::Changed))
            for (graph::Node* node : nodes.subspan(1)) graph::copy_parameter(nodes[0], node, id);
        reset_column(ctx, nodes, id, true);
    } else {
        multi_value(ctx, nodes, id);
        reset_column(ctx, nodes, id, true);
    }
    // Two ids, then the cell layout pushed at the top of the row.
    tessel::pop_id(ctx);
    tessel::pop_id(ctx);
    tessel::pop_layout(ctx);
}

void export_button(tessel::Context* ctx, std::span<graph::Node* const> nodes) {
    const Rect cell = ctx->layout_stack.back().body;
    const double scale = ctx->style.scale;
    // 65 scaled pixels for one node and 114 for several, never below 1. For example, several nodes
    // at scale 1.5 give 171.
    const int32_t width = std::max(1, int32_t(std::lround((nodes.size() == 1 ? 65 : 114) * scale)));
    const int32_t right = cell.x + cell.w - ctx->style.size(Size_Id::Content_Padding_X);
    // Placed at the top right of the current body, inside the content padding, through queue_rect
    // rather than layout_next, so it does not take a layout cell.
    tessel::queue_rect(ctx, {right - width, cell.y + ctx->style.size(Size_Id::Content_Padding_Y), width,
                             ctx->style.size(Size_Id::Height)});
    if (tessel::button(ctx, nodes.size() == 1 ? "Export" : "Export Selected", "export_all", 0x8040) &
        tessel::Submitted)
        tessel::perform_shortcut(ctx, "export-selected");
}

std::vector<std::string> several_nodes(tessel::Context* ctx, Parameters_Host* host, std::span<graph::Node* const> nodes) {
    const uint64_t tab_state = tessel::get_id(ctx, "#tab_idx");
    const tessel::Basic stored = tessel::get_state(ctx, tab_state, tessel::Basic{int64_t(0)});
    // Any stored state that is not an integer reads as tab 0.
    const int64_t tab_index = std::holds_alternative<int64_t>(stored) ? std::get<int64_t>(stored) : 0;
    graph::Node* first = nodes[0];
    // The accent comes from the first node's type. All nodes here share that type.
    tessel::push_color(ctx, Color_Id::Dynamic_Accent, node_type_color(ctx, host, first));

    std::vector<std::vector<std::string>> tab_lists;
    for (graph::Node* node : nodes) tab_lists.push_back(graph::get_node_tabs(node, false));
    const std::vector<std::string_view> tabs = get_intersecting_strings(tab_lists);

    const Unit fill[] = {Unit::fill()};
    const Unit header_height[] = {Unit::of(Size_Id::Header_Height)};
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Padding_Y));
    tessel::layout_row(ctx, fill, header_height, true);
    tessel::details_header(ctx, first->info->label, fmt::format("(Editing {} Nodes)", nodes.size()),
                           tessel::format_icon_size_name(node_icon_base(host, first), true), first->info->known_issues);
    int64_t clicked_tab = -1;
    if (!tabs.empty()) {
        tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
        const Unit height[] = {Unit::of(Size_Id::Height)};
        tessel::layout_row(ctx, fill, height, true);
        uint32_t out = 0;
        const std::vector<tessel::Tab_Extra> extras(tabs.size());
        const int64_t clicked = tessel::tab_grid(ctx, "#node_tabs", tabs, extras, tab_index, &out);
        // Only a press counts as a click. A click makes its section open and scroll into view
        // below.
        if (out & tessel::CHOICE_PRESSED) clicked_tab = clicked;
        tessel::pop_size(ctx);
    }
    tessel::pop_layout(ctx);

    tessel::push_id_int(ctx, int64_t(first->info->type));
    const Parameters_Panel body = begin_parameters_panel(ctx, !tabs.empty());
    const Rect visible = body.visible;
    const Unit row_height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, fill, row_height, true);

    std::vector<std::string_view> shown_tabs = tabs;
    // Without tabs, one unnamed section stands in, so the loop runs once and draws no header.
    if (shown_tabs.empty()) shown_tabs.emplace_back();
    int64_t tab_in_view = int64_t(shown_tabs.size()) - 1;
    bool in_view_found = false;
    std::optional<int32_t> scroll_target;
    for (size_t i = 0; i < shown_tabs.size(); ++i) {
        tessel::push_id_int(ctx, int64_t(i));
        bool open = true;
        if (!tabs.empty()) {
            open = tab_section_header(ctx, shown_tabs[i], int64_t(i) == clicked_tab);
            const Rect header = ctx->last_rect;
            // The first header below the visible top marks the section above it as in view. For
            // example, with headers at y 10 and 200 and a visible top of 150, tab 0 is in view.
            // When no header is below the top, the last tab is in view.
            if (!in_view_found && header.y > visible.y) {
                tab_in_view = std::max<int64_t>(int64_t(i) - 1, 0);
                in_view_found = true;
            }
            // The scroll target is the header's offset from the top of the panel's content.
            if (int64_t(i) == clicked_tab) scroll_target = header.y - body.body_y;
        }
        if (open) {
            std::vector<std::vector<std::string>> entry_lists;
            // Only entries that every node lists under this tab are drawn.
            for (graph::Node* node : nodes) entry_lists.push_back(tab_entries(node, shown_tabs[i]));
            for (std::string_view entry : get_intersecting_strings(entry_lists)) {
                const Rect row = tessel::layout_next(ctx);
                // The row's cell is queued, then multi_row lays out its own columns inside it.
                tessel::queue_rect(ctx, row);
                multi_row(ctx, host, nodes, entry);
            }
        }
        tessel::pop_id(ctx);
    }
    // Setting both scroll and its target jumps there immediately instead of easing. Negative
    // offsets become 0.
    if (scroll_target) body.panel->scroll[1] = body.panel->scroll_target[1] = std::max(*scroll_target, 0);
    end_parameters_panel(ctx, !tabs.empty());
    tessel::pop_id(ctx);
    tessel::pop_color(ctx);
    // Stores the clicked tab or the tab in view, which tab_grid highlights next frame.
    tessel::set_state(ctx, tab_state, tessel::Basic{clicked_tab >= 0 ? clicked_tab : tab_in_view});
    return {};
}

}  // namespace

std::vector<std::string_view> get_intersecting_strings(std::span<const std::vector<std::string>> lists) {
    std::vector<std::string_view> result;
    if (lists.empty()) return result;
    // A string is kept when its occurrences summed over every list, lists[0] included, equal the
    // number of lists. With no repeats inside a list, that means it is in all of them, in
    // lists[0]'s order. The views point into lists[0], which must outlive the result.
    for (const std::string& s : lists[0]) {
        size_t count = 0;
        for (const std::vector<std::string>& list : lists) count += size_t(std::count(list.begin(), list.end(), s));
        if (count == lists.size()) result.push_back(s);
    }
    return result;
}

std::string parameter_value_as_string(graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return "???";
    const graph::Value_Kind* kind = ref->info->type;
    const void* value = graph::parameter_value(*ref);
    const auto* numbers = static_cast<const double*>(value);
    const string_conversion::Converter format = parameter_number_format(*ref->info);
    const auto number = [&](double v) { return std::string(format.format(format.data, v)); };
    // Enums are checked first and shown by their names.
    if (graph::is_enum_kind(*kind))
        return graph::get_parameter_enum_string(node, id, graph::get_parameter_enum_value(node, id));
    if (kind == &graph::kind_min_max_float || kind == &graph::kind_min_max_int)
        return number(numbers[0]) + " .. " + number(numbers[1]);
    if (kind == &graph::kind_color_rgb)
        return fmt::format("rgb({:.0f}, {:.0f}, {:.0f})", std::round(numbers[0] * 255), std::round(numbers[1] * 255),
                           std::round(numbers[2] * 255));
    if (kind == &graph::kind_color_rgba)
        return fmt::format("rgba({:.0f}, {:.0f}, {:.0f}, {:.2f})", std::round(numbers[0] * 255),
                           std::round(numbers[1] * 255), std::round(numbers[2] * 255), numbers[3]);
    if (kind == &graph::kind_image_dimensions) return fmt::format("{:.0f} x {:.0f}", numbers[0], numbers[1]);
    if (kind == &graph::kind_bool) return *static_cast<const bool*>(value) ? "true" : "false";
    if (kind == &graph::kind_string) return *static_cast<const std::string*>(value);
    if (graph::is_numeric_kind(*kind)) {
        std::string text;
        // Other numeric kinds list every component, joined by ", ".
        for (int64_t c = 0; c < graph::parameter_component_count(*ref->info); ++c)
            text += (c > 0 ? ", " : "") + number(numbers[c]);
        return text;
    }
    return "???";
}

void multiedit_component(tessel::Context* ctx, std::string_view label, std::span<graph::Node* const> nodes,
                         int64_t id, int64_t k, uint64_t flags) {
    param_component_label(ctx, label);
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(nodes[0], id);
    if (!ref || !graph::is_numeric_kind(*ref->info->type)) return;
    // The enforcement adds its bounds flags to whatever the caller passed in. The slider range
    // comes from nodes[0]'s bounds.
    flags |= tessel_graph_timeline::bounds_mode_flags(ref->info->enforced);
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(nodes[0], id);
    const auto component = [&](graph::Node* node) -> double& {
        return static_cast<double*>(graph::parameter_value(*graph::resolve_parameter(node, id)))[k];
    };
    double& first = component(nodes[0]);
    // A NaN on either side never counts as a difference, so a NaN component does not split the
    // field into a dropdown.
    const bool differs = std::any_of(nodes.begin(), nodes.end(), [&](graph::Node* node) {
        const double other = component(node);
        return !std::isnan(first) && !std::isnan(other) && first != other;
    });
    if (differs) {
        // Keyed by component, so the X, Y and Z dropdowns of one row are distinct.
        tessel::push_id_int(ctx, k);
        tessel::multi_value_button(ctx, "#dropdown");
        if (tessel::begin_popup(ctx, "#dropdown", Unit::px(0))) {
            set_all_to_caption(ctx);
            for (graph::Node* node : nodes) {
                tessel::push_id_ptr(ctx, node);
                const double value = component(node);
                if (tessel::menu_item(ctx, fmt::format("{:f} {}", value, ref->info->unit), "", "", 0x8200) &
                    tessel::Submitted)
                    for (graph::Node* other : nodes) component(other) = value;
                tessel::pop_id(ctx);
            }
            tessel::end_popup(ctx);
        }
        tessel::pop_id(ctx);
        return;
    }
    if (tessel::slider(ctx, label, &first, bounds.min, bounds.max, ref->info->exponent,
                       parameter_number_format(*ref->info), flags) &
        (tessel::Submitted | tessel::Changed))
        for (graph::Node* node : nodes.subspan(1)) component(node) = first;
}

std::vector<std::string> parameters_multiedit(tessel::Context* ctx, Parameters_Host* host) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);  // the body takes the rest of the panel
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    std::vector<graph::Node*> nodes;
    // Walks every graph node for each selected id, so nodes come out in selection order. Ids with
    // no matching node are skipped.
    if (host->graph != nullptr)
        for (uint64_t id : host->selection)
            for (graph::Node* node : host->graph->nodes)
                if (node->id == id) nodes.push_back(node);
    if (!nodes.empty() && std::all_of(nodes.begin(), nodes.end(), [](graph::Node* n) { return n->info->exporter; }))
        export_button(ctx, nodes);
    const bool one_type = std::all_of(nodes.begin(), nodes.end(),
                                      [&](graph::Node* n) { return n->info->type == nodes[0]->info->type; });
    std::vector<std::string> entries;
    // A single node, or a selection with mixed types, falls through to the active node's panel,
    // provided some node is selected.
    if (nodes.size() >= 2 && one_type) {
        entries = several_nodes(ctx, host, nodes);
    } else if (host->graph != nullptr && !no_node_selected(ctx, host->graph)) {
        if (graph::Node* active = graph::find_node_by_id(host->graph, host->graph->active_node_id))
            entries = parameters_node(ctx, host, active);
    }
    tessel::pop_layout(ctx);
    return entries;
}

}  // namespace tessel_graph_parameters
