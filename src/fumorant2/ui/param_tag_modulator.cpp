/*
 * Draws the inspector rows for a modulator node's output and the parameters it drives.
 * modulator_output_tag_row skips node types without a modulator_output function. Otherwise
 * signal_graphs samples that function into three line graphs, dimming the components that
 * used_signal_components finds no linked target using. driven_parameters then lists each modulated
 * parameter under a link to its node, with a range field per numeric component and the current
 * value beside it. The range helpers convert between parameter units and the stored fractions of
 * the parameter's bounds.
 */
#include "fumorant2/ui/param_tag_modulator.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fumorant2/ui/modulated_parameters.h"
#include "fumorant2/ui/param_rows.h"
#include "graph/parameter.h"
#include "graph/subgraph.h"
#include "tessel/button.h"
#include "tessel/dropdown_button.h"
#include "tessel/graph/parameters/node_view.h"
#include "tessel/graph/parameters/param_row.h"
#include "tessel/graph/parameters/quick_lists.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/plots.h"
#include "tessel/range_field.h"
#include "tessel/slider.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace fumorant2 {

using tessel::Color_Id;
using tessel::Unit;
using tessel_graph_parameters::Parameters_Host;

namespace {

// Sample i is taken at host->time + SIGNAL_SECONDS * i / SIGNAL_SAMPLES. With 48 samples over 3
// seconds the step is 0.0625 s, so the last sample falls at 2.9375 s, just short of the full span.
constexpr int SIGNAL_SAMPLES = 48;
constexpr double SIGNAL_SECONDS = 3;
constexpr std::string_view COMPONENT_LETTERS[] = {"X", "Y", "Z"};

enum class Value_Class { Numeric, Enum, Bool, Other };

Value_Class value_class(const graph::Parameter_Info& info) {
    if (graph::is_numeric_kind(*info.type)) return Value_Class::Numeric;
    if (graph::is_enum_kind(*info.type)) return Value_Class::Enum;
    if (graph::is_bool_kind(*info.type)) return Value_Class::Bool;
    return Value_Class::Other;
}

// Enum, bool and other parameters count as one component. That gives them a single row in
// parameter_block and a count of 1 in used_signal_components.
int64_t component_count(const graph::Parameter_Info& info) {
    return value_class(info) == Value_Class::Numeric ? graph::parameter_component_count(info) : 1;
}

void signal_graphs(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    const Unit widths[] = {Unit::px(22), Unit::px(184), Unit::px(4), Unit::px(126), Unit::px(4),
                           Unit::px(126), Unit::px(4),  Unit::px(126), Unit::px(4), Unit::px(126)};
    tessel::layout_row(ctx, widths, {}, true);
    tessel::push_size(ctx, tessel::Size_Id::Spacing_X, Unit::px(0));
    tessel::layout_next(ctx);
    tessel::pop_size(ctx);
    tessel::dotted_label(ctx, "Signal", {});
    tessel::tooltip(ctx, "Visual representation of modulators's raw output", "", false, false);

    std::array<std::array<std::array<double, 2>, SIGNAL_SAMPLES>, 3> points{};
    for (int i = 0; i < SIGNAL_SAMPLES; ++i) {
        const std::array<double, 3> sample =
            node->vtable->modulator_output(node, host->time + SIGNAL_SECONDS * i / SIGNAL_SAMPLES);
        // x spreads the samples evenly over -1..1: sample 0 maps to -1, sample 47 to 1, and sample
        // 24 to 24/47*2-1, about 0.021.
        for (size_t j = 0; j < 3; ++j) points[j][size_t(i)] = {double(i) / (SIGNAL_SAMPLES - 1) * 2 - 1, sample[j]};
    }
    const int64_t used = used_signal_components(node);
    const int32_t graph_height = tessel::resolve_unit(ctx, Unit::px(45));
    for (size_t j = 0; j < 3; ++j) {
        component_label_cell(ctx, COMPONENT_LETTERS[j]);
        tessel::Rect cell = tessel::layout_next(ctx);
        // The cell's height is replaced by 45 px resolved for the current scale and the rect is
        // queued, so the graph drawn next takes this taller rect.
        cell.h = graph_height;
        tessel::queue_rect(ctx, cell);
        // A component at or past the used count is drawn in the dimmer color. With used = 1 the Y
        // and Z graphs are dim, and with used = 0 (for example when there is no output) all three
        // are.
        const bool unused = int64_t(j) >= used;
        if (unused) tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Dimmer));
        tessel::line_graph_2d(ctx, points[j], {0, 0});
        if (unused) tessel::pop_color(ctx);
    }
}

// The field edits a copy of the window in the parameter's units. The pair is stored only when it
// differs from what was shown, so an untouched field never writes back.
void range_cell(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component,
                const graph::Parameter_Info& info) {
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    const std::array<double, 2> shown = modulation_range_values(node, id, component);
    std::array<double, 2> edited = shown;
    tessel::range_field(ctx, "#range", &edited, bounds.min, bounds.max, info.exponent,
                        string_conversion::runtime_format_converter("%f", info.unit), 0);
    if (edited != shown) set_modulation_range(node, id, component, edited);
}

// Every editor gets a local copy and the Disabled flag, so the driven parameter's value is shown
// but never changed here. Numeric values are read as an array of doubles indexed by the component.
void value_cell(tessel::Context* ctx, graph::Node* node, int64_t id, int64_t component,
                const graph::Parameter_Ref& ref) {
    const uint64_t disabled = tessel::Disabled;
    switch (value_class(*ref.info)) {
    case Value_Class::Numeric: {
        const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
        double value = static_cast<const double*>(graph::parameter_value(ref))[component];
        tessel::slider(ctx, "#value", &value, bounds.min, bounds.max, ref.info->exponent,
                       string_conversion::runtime_format_converter("%f", ref.info->unit), disabled);
        break;
    }
    case Value_Class::Enum: {
        const std::vector<std::string> names = graph::get_parameter_enum_strings(node, id);
        const int64_t index = graph::get_parameter_enum_value(node, id);
        const std::string shown = index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
        tessel::dropdown_button(ctx, shown, "", true, disabled);
        break;
    }
    case Value_Class::Bool: {
        bool value = *static_cast<const bool*>(graph::parameter_value(ref));
        tessel::checkbox(ctx, "##value", &value, "", {}, disabled);
        break;
    }
    case Value_Class::Other: tessel::layout_next(ctx); break;
    }
}

// A parameter that no longer resolves draws nothing. The first component shares the row of the
// cycler and label. Later components start a fresh row whose two blank leading cells (14 and 188 -
// w px) bring the label, range and value cells under those of the first row.
void parameter_block(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return;
    const int64_t count = component_count(*ref->info);
    const std::span<const std::string_view> labels =
        value_class(*ref->info) == Value_Class::Numeric ? graph::get_parameter_component_names(node, id)
                                                         : std::span<const std::string_view>{};
    // With fewer than two component names w is 4 and the cycler's offset is 0. With two or more, w
    // is 20 and the offset is -16.
    const int32_t w = labels.size() < 2 ? 4 : 20;
    tessel_graph_parameters::param_row_cycler_and_label(ctx, host, node, id, {}, 4 - w, 0);
    const Unit widths[] = {Unit::px(w), Unit::px(272), Unit::px(130), Unit::px(44)};
    tessel::layout_row(ctx, widths, {}, false);
    for (int64_t j = 0; j < std::min<int64_t>(count, 3); ++j) {
        tessel::push_id_int(ctx, j);
        if (j > 0) {
            const Unit more[] = {Unit::px(14), Unit::px(188 - w), Unit::px(w),
                                 Unit::px(272), Unit::px(130), Unit::px(44)};
            tessel::layout_row(ctx, more, {}, true);
            tessel::layout_next(ctx);
            tessel::layout_next(ctx);
        }
        component_label_cell(ctx, size_t(j) < labels.size() && labels.size() >= 2 ? labels[size_t(j)] : "");
        if (value_class(*ref->info) == Value_Class::Numeric) range_cell(ctx, node, id, j, *ref->info);
        else tessel::layout_next(ctx);
        value_cell(ctx, node, id, j, *ref);
        tessel::pop_id(ctx);
    }
}

// Nothing is drawn when the node drives no parameters. Spacing is added above and below the list
// by moving the outer layout's next row directly.
void driven_parameters(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    std::vector<Modulated_Parameter> driven = get_modulated_parameters(node);
    if (driven.empty()) return;
    sort_modulated_parameters(&driven);
    const int32_t spacing_y = ctx->style.size(tessel::Size_Id::Spacing_Y);
    ctx->layout_stack.back().next_row += spacing_y;
    const Unit fill[] = {Unit::fill()};
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, fill, height, true);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const graph::Node* previous = nullptr;
    for (size_t n = 0; n < driven.size(); ++n) {
        const Modulated_Parameter& pair = driven[n];
        tessel::push_id_int(ctx, int64_t(n));
        // A link to the owning node is drawn whenever the node differs from the previous entry, so
        // entries of one node that the sort leaves adjacent share one link.
        if (pair.node != previous) {
            tessel::layout_row(ctx, fill, {}, true);
            tessel::push_color(ctx, Color_Id::Background2, ctx->style.color(Color_Id::Background));
            tessel_graph_parameters::node_link(ctx, host, pair.node);
            tessel::pop_color(ctx);
            previous = pair.node;
        }
        tessel::push_color(ctx, Color_Id::Dynamic_Accent, tessel_graph_parameters::node_type_color(ctx, host, pair.node));
        tessel::push_id_ptr(ctx, pair.node);
        tessel::push_id_int(ctx, pair.id);
        parameter_block(ctx, host, pair.node, pair.id);
        tessel::pop_id(ctx);
        tessel::pop_id(ctx);
        tessel::pop_color(ctx);
        tessel::pop_id(ctx);
    }
    tessel::pop_layout(ctx);
    ctx->layout_stack.back().next_row += spacing_y;
}

}  // namespace

// Follows the first output's links through passthrough pins to the pins that finally receive the
// signal. A pin that is not one of its node's parameter pins counts as 3; a parameter pin counts
// its parameter's components. The result is the largest count: a scalar and a two-component
// parameter give 2. Parentless pins and unresolvable parameters add nothing.
int64_t used_signal_components(graph::Node* node) {
    if (node->outputs.empty()) return 0;
    std::vector<graph::Pin*> linked;
    for (graph::Pin* link : node->outputs[0]->raw_links) graph::collect_passthrough_pins(linked, link);
    int64_t used = 0;
    for (graph::Pin* pin : linked) {
        graph::Node* target = pin->parent;
        if (target == nullptr) continue;
        const auto entry = std::find_if(target->parameter_pins.begin(), target->parameter_pins.end(),
                                        [&](const auto& p) { return p.second == pin; });
        if (entry == target->parameter_pins.end()) {
            used = std::max<int64_t>(used, 3);  // the input takes the whole signal
            continue;
        }
        const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(target, entry->first);
        if (ref) used = std::max(used, component_count(*ref->info));
    }
    return used;
}

// An unresolvable parameter gives {0, 0}. Each end of the stored window is mapped through the
// parameter's bounds and exponent into displayed units.
std::array<double, 2> modulation_range_values(graph::Node* node, int64_t id, int64_t component) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return {};
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    const graph::Min_Max_Float window = graph::get_component_modulation_bounds(node, id, component);
    return {graph::denormalize_value(bounds, ref->info->exponent, window.min),
            graph::denormalize_value(bounds, ref->info->exponent, window.max)};
}

// Does nothing for an unresolvable parameter. Otherwise it inverts modulation_range_values,
// storing the pair as fractions of the bounds.
void set_modulation_range(graph::Node* node, int64_t id, int64_t component, std::array<double, 2> values) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    if (!ref) return;
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, id);
    graph::set_component_modulation_bounds(node, id, component,
                                           {graph::normalize_value(bounds, ref->info->exponent, values[0]),
                                            graph::normalize_value(bounds, ref->info->exponent, values[1])});
}

void modulator_output_tag_row(tessel::Context* ctx, Parameters_Host* host, graph::Node* node) {
    if (node->vtable->modulator_output == nullptr) return;
    signal_graphs(ctx, host, node);
    driven_parameters(ctx, host, node);
}

}  // namespace fumorant2
