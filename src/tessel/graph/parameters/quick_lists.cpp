/*
 * Draws parameter lists gathered from several nodes. Each node sits under a clickable header link,
 * rows are filtered and highlighted by the host's search text, and placeholder messages appear
 * when nothing is listed. Per-component controls are here too: a value widget for one component,
 * its random and reset buttons, and a range field for its randomization window.
 * parameters_list_header reserves the header's button rect and opens the "#parameters" panel.
 * parameters_list fills the panel, closes it, and only then draws "Clear All" into the reserved
 * rect. Randomization windows are stored as 0..1 positions in node->parameter_randomization and
 * converted through the current bounds and exponent on every read and write.
 */
#include "tessel/graph/parameters/quick_lists.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "graph/automation.h"
#include "graph/parameter.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/details_header.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/graph/graph/graph_editor.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/parameters/bounds_window.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/graph/parameters/param_menu.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/graph/parameters/value_widget.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/icons.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/search.h"
#include "tessel/shortcuts.h"
#include "tessel/slider.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/text_utils.h"
#include "tessel/range_field.h"

namespace tessel_graph_parameters {

using tessel::Color_Id;
using tessel::Rect;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Applies the style scale, rounds, and never goes below one pixel: 220 at scale 1.5 gives 330, and
// 0.4 at scale 1 gives 1.
int32_t scaled(const tessel::Context* ctx, double pixels) {
    return std::max(1, int32_t(std::lround(pixels * ctx->style.scale)));
}

// One listed parameter and the label byte ranges that matched, in the form param_row takes.
struct Listed_Item {
    int64_t id = 0;
    std::vector<std::array<int32_t, 2>> highlights;
};

// Skips ids flagged false and labels the search does not match. Sorting by id then keeps rows in a
// fixed order whatever order the map yields.
std::vector<Listed_Item> matching_items(Parameters_List_Entry entry, std::string_view search) {
    std::vector<Listed_Item> items;
    for (const auto& [id, listed] : *entry.ids) {
        if (!listed) continue;
        const tessel::Search_Result match = tessel::search_match(graph::get_parameter_label(entry.node, id), search);
        if (!match.matched) continue;
        Listed_Item item{id, {}};
        for (const tessel::Match_Range& r : match.ranges) item.highlights.push_back({int32_t(r.start), int32_t(r.end)});
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Listed_Item& a, const Listed_Item& b) { return a.id < b.id; });
    return items;
}

// The component's default and current value, for bool and float vectors.
std::optional<double> default_component(const graph::Parameter_Info& info, int64_t k) {
    // The index is clamped to 0..3, so 7 reads slot 3 and -1 reads slot 0. Other kinds return
    // nullopt, and the caller then falls back to the whole parameter's default.
    if (!graph::is_numeric_kind(*info.type) && !graph::is_bool_kind(*info.type)) return std::nullopt;
    return info.default_value.values[size_t(std::clamp<int64_t>(k, 0, 3))];
}

}  // namespace

// The outer and padded cell layouts hold the header row. Inside the queued header rect, a
// zero-padded layout skips 12 pixels, then a row of fill plus button_width yields the returned
// rect, which is reserved here but not drawn. Three pops close the three cell layouts before the
// fill row that hosts the panel, which the caller must close with end_panel.
Rect parameters_list_header(tessel::Context* ctx, std::string_view title, std::string_view icon, int32_t button_width) {
    const Unit fill[] = {Unit::fill()};
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Content_Padding_X), Unit::of(Size_Id::Padding_Y));
    const Unit header_height[] = {Unit::of(Size_Id::Header_Height)};
    tessel::layout_row(ctx, fill, header_height, true);
    tessel::details_header(ctx, title, "", icon, "");
    const Rect header = ctx->last_rect;
    tessel::queue_rect(ctx, header);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit skip[] = {Unit::px(12)};
    tessel::layout_row(ctx, fill, skip, true);
    tessel::layout_next(ctx);
    const Unit columns[] = {Unit::fill(), Unit::px(button_width)};
    const Unit height[] = {Unit::of(Size_Id::Height)};
    tessel::layout_row(ctx, columns, height, true);
    tessel::layout_next(ctx);
    const Rect button = tessel::layout_next(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_layout(ctx);
    tessel::layout_row(ctx, fill, fill, true);
    // Background3 and zero vertical content padding are pushed only around begin_panel.
    tessel::push_color(ctx, Color_Id::Background, ctx->style.color(Color_Id::Background3));
    tessel::push_size(ctx, Size_Id::Content_Padding_Y, Unit::px(0));
    tessel::begin_panel(ctx, "#parameters", 0);
    tessel::pop_size(ctx);
    tessel::pop_color(ctx);
    return button;
}

// "Clear All" is drawn only when at least one row was listed. It returns true only in the frame it
// is submitted, and clearing the lists is left to the caller.
bool parameters_list(tessel::Context* ctx, Parameters_Host* host, std::string_view title, std::string_view icon,
                     std::span<const Parameters_List_Entry> entries, std::string_view empty_icon,
                     std::string_view empty_text) {
    const Rect button = parameters_list_header(ctx, title, icon, 70);
    // A null search pointer means no search.
    const std::string_view search = host->search_text != nullptr ? std::string_view(*host->search_text) : "";
    const Unit fill[] = {Unit::fill()};
    bool listed = false;
    for (const Parameters_List_Entry& entry : entries) {
        // Nodes without ids or with an empty id map are skipped before any id scope is pushed.
        if (entry.node == nullptr || entry.ids == nullptr || entry.ids->empty()) continue;
        tessel::push_id_ptr(ctx, entry.node);
        // This node's rows draw with its node-type color as Dynamic_Accent.
        tessel::push_color(ctx, Color_Id::Dynamic_Accent, node_type_color(ctx, host, entry.node));
        const std::vector<Listed_Item> items = matching_items(entry, search);
        // The node link appears only when something under it matched.
        if (!items.empty()) {
            listed = true;
            node_link(ctx, host, entry.node);
            const Unit height[] = {Unit::of(Size_Id::Height)};
            tessel::layout_row(ctx, fill, height, true);
            for (size_t i = 0; i < items.size(); ++i) {
                tessel::push_id_int(ctx, int64_t(i));
                // Each row gets its own full-width cell, which param_row lays out inside with row
                // flags 0.
                tessel::queue_rect(ctx, tessel::layout_next(ctx));
                param_row(ctx, host, entry.node, items[i].id, items[i].highlights, 0);
                tessel::pop_id(ctx);
            }
        }
        tessel::pop_color(ctx);
        tessel::pop_id(ctx);
    }
    // With nothing listed, a non-empty search shows the no-results message with its Clear Search
    // button; otherwise the caller's empty message shows.
    if (!listed) {
        if (!search.empty()) no_search_results(ctx, host);
        else empty_list_message(ctx, empty_icon, empty_text);
    }
    // A spacing-height row is added after the last row before the panel closes.
    const Unit grow[] = {Unit::of(Size_Id::Spacing_Y)};
    tessel::layout_row(ctx, fill, grow, true);
    tessel::layout_next(ctx);
    tessel::end_panel(ctx, 0);
    if (!listed) return false;
    tessel::queue_rect(ctx, button);
    return (tessel::button(ctx, "Clear All", "", 0x8001) & tessel::Submitted) != 0;
}

// A click makes the node active and topmost in the host graph, then runs the
// "switch-tab-to-parameters" shortcut. Without a click, it only draws.
void node_link(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const std::string icon = tessel::format_icon_size_name(node_icon_base(host, node), false);
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::px(34)};
    tessel::layout_row(ctx, fill, height, true);
    if (!(tessel::header_button(ctx, tessel_graph_graph::node_display_label(node), icon, node->info->description,
                                tessel::Hand_Cursor) &
          tessel::Submitted))
        return;
    if (host->graph != nullptr) activate_and_raise(host->graph, node);
    tessel::perform_shortcut(ctx, "switch-tab-to-parameters");
}

// A block 220 scaled pixels tall is centred vertically in the fill cell. A 600-pixel cell gives an
// offset of 190; a cell shorter than the block gives 0. Inside the block come a 160-pixel icon
// row, then one 18-pixel row per text line wrapped at 320 scaled pixels.
void empty_list_message(tessel::Context* ctx, std::string_view icon, std::string_view text) {
    const Unit fill[] = {Unit::fill()};
    tessel::layout_row(ctx, fill, fill, true);
    const Rect cell = tessel::layout_next(ctx);
    const int32_t block_h = scaled(ctx, 220);
    tessel::queue_rect(ctx, {cell.x, cell.y + std::max(0, (cell.h - block_h) / 2), cell.w, block_h});
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit icon_height[] = {Unit::px(160)};
    tessel::layout_row(ctx, fill, icon_height, true);
    tessel::draw_icon_state(ctx, tessel::layout_next(ctx), icon, tessel::Icon_State::Normal);
    const Unit line[] = {Unit::px(18)};
    for (std::string_view text_line :
         tessel::format_to_lines(ctx->style.font(tessel::Font_Id::Font), text, scaled(ctx, 320))) {
        tessel::layout_row(ctx, fill, line, true);
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), text_line, ctx->style.color(Color_Id::Text_Dim),
                                  tessel::Font_Id::Font, tessel::TEXT_CENTER);
    }
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
}

bool no_node_selected(tessel::Context* ctx, graph::Context* graph) {
    // The active id must name a node still in the graph, so an id left from a removed node counts
    // as none. Returns true once the message is drawn, so the caller can skip the rest.
    const bool active = std::any_of(graph->nodes.begin(), graph->nodes.end(),
                                    [&](graph::Node* n) { return n->id == graph->active_node_id; });
    if (active) return false;
    empty_list_message(ctx, "empty_node_details",
                       "To view and edit parameters of a node, select a single node from the Node Graph panel.");
    return true;
}

void no_search_results(tessel::Context* ctx, Parameters_Host* host) {
    const std::string_view search = host->search_text != nullptr ? std::string_view(*host->search_text) : "";
    empty_list_message(ctx, "no_search_results",
                       fmt::format("No parameters on this node match the search term \"{}\"", search));
    // The button is centred under ctx->last_rect, the message's last drawing. For example, x 0 and
    // w 300 with width 90 give x 105.
    const Rect block = ctx->last_rect;
    const int32_t width = scaled(ctx, 90);
    const Rect button{block.x + (block.w - width) / 2, block.y + block.h + ctx->style.size(Size_Id::Spacing_Y), width,
                      ctx->style.size(Size_Id::Height)};
    tessel::queue_rect(ctx, button);
    // Swapping with a fresh string empties the search and releases its buffer.
    if ((tessel::button(ctx, "Clear Search", "", 0x8001) & tessel::Submitted) && host->search_text != nullptr)
        std::string().swap(*host->search_text);
}

uint32_t param_component_widget(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    const graph::Value_Kind* kind = ref ? ref->info->type : nullptr;
    if (kind != nullptr && graph::is_numeric_kind(*kind) && component < graph::parameter_component_count(*ref->info)) {
        const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
        double* value = static_cast<double*>(graph::parameter_value(*ref)) + component;
        return tessel::slider(ctx, "#number", value, bounds.min, bounds.max, ref->info->exponent,
                              string_conversion::runtime_format_converter("%f", ref->info->unit),
                              tessel_graph_timeline::bounds_mode_flags(ref->info->enforced));
    }
    if (kind != nullptr && graph::is_enum_kind(*kind)) return param_enum_dropdown(ctx, node, id, 0);
    if (kind != nullptr && graph::is_bool_kind(*kind) && component < kind->base->components) {
        bool* value = static_cast<bool*>(graph::parameter_value(*ref)) + component;
        return tessel::checkbox(ctx, "", value, "", {}, tessel::Hand_Cursor);
    }
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "???", ctx->style.color(Color_Id::Text),
                              tessel::Font_Id::Font, 0);
    return 0;
}

// Splits the cell into random and reset buttons; pop_clip_rect at the end pairs with that split.
void param_component_buttons(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return;
    tessel::layout_split(ctx, 2);
    if (tessel::button(ctx, "##random", "param_update", 0x8015) & tessel::Submitted)
        graph::randomize_parameter(node, id, component);
    const std::optional<double> fallback = default_component(*ref->info, component);
    void* value = graph::parameter_value(*ref);
    const auto current = [&]() -> double {
        if (graph::is_bool_kind(*ref->info->type)) return static_cast<bool*>(value)[component] ? 1 : 0;
        return static_cast<double*>(value)[component];
    };
    // With a per-component default, only this component is compared. Without one, the whole
    // parameter's default state decides, and a reset then resets the whole parameter.
    const bool differs = fallback ? current() != *fallback : !graph::is_parameter_default(node, id);
    // Reset writes the default straight into the component's storage; for bools, any nonzero
    // default means true.
    if (tessel::button(ctx, "##reset", "reset", differs ? 0x8015 : 0x801d) & tessel::Submitted) {
        if (!fallback) graph::set_parameter_to_default(node, id);
        else if (graph::is_bool_kind(*ref->info->type)) static_cast<bool*>(value)[component] = *fallback != 0;
        else static_cast<double*>(value)[component] = *fallback;
    }
    tessel::pop_clip_rect(ctx);
}

// Returns {0, 0} for an unresolved parameter or a component outside 0..3. Without a stored window,
// the full 0..1 window is used. Stored ends are clamped with clamp_position and then mapped
// through the current bounds and exponent.
std::array<double, 2> randomization_range_values(graph::Node* node, int64_t id, int64_t component) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref || component < 0 || component > 3) return {};
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    const auto stored = node->parameter_randomization.find(id);
    const graph::Min_Max_Float pair =
        stored != node->parameter_randomization.end() ? stored->second[size_t(component)] : graph::Min_Max_Float{0, 1};
    return {graph::denormalize_value(bounds, ref->info->exponent, graph::clamp_position(pair.min)),
            graph::denormalize_value(bounds, ref->info->exponent, graph::clamp_position(pair.max))};
}

void set_randomization_range(graph::Node* node, int64_t id, int64_t component, std::array<double, 2> values) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref || component < 0 || component > 3 || std::isnan(values[0]) || std::isnan(values[1])) return;
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    // Both ends may lie outside after a typed edit: the bounds take in both at once.
    const graph::Min_Max_Float widened{std::min(values[0], bounds.min), std::max(values[1], bounds.max)};
    // With bounds 0..10, typed -2..5 widens them to -2..10, and typed 3..12 to 0..12. Bounds are
    // written only when widened, and normalization uses the bounds returned, so the stored
    // positions match the range in force.
    const graph::Min_Max_Float in_force =
        widened == bounds ? bounds : graph::set_parameter_bounds(node, id, widened, false);
    const double e = ref->info->exponent;
    // A first edit creates full windows for all components, so only this component's window
    // changes.
    auto& windows = node->parameter_randomization.try_emplace(id, graph::full_windows).first->second;
    windows[size_t(component)] = {graph::normalize_value(in_force, e, values[0]),
                                  graph::normalize_value(in_force, e, values[1])};
}

void randomization_range_slider(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref || component < 0 || component > 3) return;
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    std::array<double, 2> values = randomization_range_values(node, id, component);
    const uint32_t result =
        tessel::range_field(ctx, "#random", &values, bounds.min, bounds.max, ref->info->exponent,
                            string_conversion::runtime_format_converter("%f", ref->info->unit),
                            tessel_graph_timeline::bounds_mode_flags(ref->info->enforced));
    // The field edits a local copy; the stored window changes only on Submitted or Changed.
    if (result & (tessel::Submitted | tessel::Changed)) set_randomization_range(node, id, component, values);
}

}  // namespace tessel_graph_parameters
