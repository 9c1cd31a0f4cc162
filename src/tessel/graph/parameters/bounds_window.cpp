/*
 * Edits a parameter's minimum and maximum bounds. parameter_bounds_window copies the current
 * bounds each frame, lets two bound rows edit the copy, and passes it to apply_bounds after every
 * widget is drawn. apply_bounds either drops the override to go back to the defaults, or writes a
 * new override. bounds_reset_warning compares the value's components and any automation keys
 * against the defaults to choose a warning. parameter_number_format supplies the field format and
 * is also used by the multi-edit panel.
 */
#include "tessel/graph/parameters/bounds_window.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graph/parameter.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw_helpers.h"
#include "tessel/layout.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/style_stack.h"
#include "tessel/window.h"

namespace tessel_graph_parameters {

using graph::Bounds_Enforcement;
using graph::Min_Max_Float;
using tessel::Color_Id;
using tessel::Unit;

namespace {

// Kinds formatted as whole numbers. The image-dimensions kind is counted among them.
bool is_integer_kind(const graph::Value_Kind* kind) {
    return kind == &graph::kind_integer || kind == &graph::kind_integer2 || kind == &graph::kind_integer3 ||
           kind == &graph::kind_integer4 || kind == &graph::kind_image_dimensions;
}

// Only the f64x2, f64x3 and f64x4 base kinds check more than one component. Every other kind
// checks component 0 only.
int64_t checked_components(const graph::Parameter_Info& info) {
    const graph::Value_Kind* base = graph::parameter_base_type(info);
    if (base == &graph::kind_f64x4) return 4;
    if (base == &graph::kind_f64x3) return 3;
    if (base == &graph::kind_f64x2) return 2;
    return 1;
}

// A NaN fails both comparisons, so it never counts as outside.
bool outside(double v, Min_Max_Float bounds) { return v < bounds.min || v > bounds.max; }

void dim_text(tessel::Context* ctx, std::string_view text) {
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), text, ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font, 0);
}

// One bound's row: the field, held to the defaults when the bounds are hard on that side,
// its reset button and its default.
void bound_row(tessel::Context* ctx, std::string_view caption, std::string_view field, std::string_view reset,
               double* bound, double fallback, Min_Max_Float defaults, bool hard,
               const string_conversion::Converter& format) {
    dim_text(ctx, caption);
    tessel::number_field(ctx, field, bound, 0, 0, format, 0);
    // On a hard side, the typed value is kept within the defaults, and a NaN becomes defaults.min.
    // For example, with defaults 0..1, a typed 5 becomes 1.
    if (hard) *bound = std::isnan(*bound) ? defaults.min : std::clamp(*bound, defaults.min, defaults.max);
    // The reset button's flags depend on whether the bound already equals its default. A click
    // sets the bound back to that default.
    if (tessel::button(ctx, reset, "reset", *bound == fallback ? 0x801d : 0x8015) & tessel::Submitted)
        *bound = fallback;
    dim_text(ctx, "Default: " + std::string(format.format(format.data, fallback)));
}

void warning(tessel::Context* ctx, std::string_view message) {
    // The cell is taken even when there is no message. This keeps the "Reset Bounds" button in its
    // column on the same row.
    const tessel::Rect cell = tessel::layout_next(ctx);
    if (message.empty()) return;
    tessel::queue_rect(ctx, cell);
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Small));
    // A nested two-column layout: a 20-pixel icon column, then the text in the remaining width.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit columns[] = {Unit::px(20), Unit::fill()};
    tessel::layout_row(ctx, columns, {}, true);
    tessel::draw_icon_state(ctx, tessel::layout_next(ctx), "attention_small", tessel::Icon_State::Normal);
    tessel::text(ctx, message, tessel::Font_Id::Font);
    tessel::pop_layout(ctx);
    tessel::pop_font(ctx);
}

// Back to the defaults: the value and keys move inside them and the override goes. A new
// pair is applied only while it is a range.
void apply_bounds(graph::Node* node, int64_t id, const graph::Parameter_Ref& ref, Min_Max_Float edited) {
    const Min_Max_Float defaults = ref.info->bounds;
    const Min_Max_Float current = graph::get_parameter_bounds(node, id);
    if (edited == defaults) {
        // Edited values equal to the defaults with no override recorded need no work.
        if (!ref.node->parameter_bounds_overrides.contains(ref.index)) return;
        // The value and keys are clamped before the bounds are set. Keys are then still
        // interpreted against the old range while they move.
        graph::clamp_parameter_to_bounds(node, id, defaults);
        // The override entry is dropped only when the bounds actually came back as the defaults.
        if (graph::set_parameter_bounds(node, id, defaults, false) == defaults)
            ref.node->parameter_bounds_overrides.erase(ref.index);
        return;
    }
    // Unchanged pairs are skipped, and so is anything not strictly increasing. For example, 3..3,
    // 5..2, or a pair with a NaN (the comparison is false) is never applied.
    if (edited == current || !(edited.min < edited.max)) return;
    graph::set_parameter_bounds(node, id, edited, true);
}

}  // namespace

string_conversion::Converter parameter_number_format(const graph::Parameter_Info& info) {
    // Integer kinds use the integer converter. Everything else uses "%f" followed by the unit.
    if (is_integer_kind(info.type)) return string_conversion::integer_converter;
    return string_conversion::runtime_format_converter("%f", info.unit);
}

std::string_view bounds_reset_warning(graph::Node* node, int64_t id) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id);
    // Unresolved or non-numeric parameters get no warning.
    if (!ref || !graph::is_numeric_kind(*ref->info->type)) return {};
    const Min_Max_Float defaults = ref->info->bounds;
    // Numeric kinds are read as an array of doubles. How many components are checked comes from
    // checked_components.
    const auto* components = static_cast<const double*>(graph::parameter_value(*ref));
    bool value_out = false;
    for (int64_t c = 0; c < checked_components(*ref->info); ++c) value_out |= outside(components[c], defaults);
    bool keys_out = false;
    if (const auto automation = node->parameter_automation.find(id); automation != node->parameter_automation.end()) {
        // Keys are converted to parameter units through the current bounds and the exponent, then
        // compared against the defaults.
        const Min_Max_Float current = graph::get_parameter_bounds(node, id);
        for (const graph::Lane& lane : automation->second.lanes) {
            for (const auto& key : lane.keys)
                if (outside(graph::denormalize_value(current, ref->info->exponent, key->value), defaults)) {
                    keys_out = true;
                    // The first out-of-range key settles keys_out. The outer loop stops too.
                    break;
                }
            if (keys_out) break;
        }
    }
    // The case where both are out is tested first, so it is not reported as one of the single
    // cases.
    if (keys_out && value_out)
        return "The Current parameter value and timeline keys are out of bounds; resetting the bounds will change "
               "these values.";
    if (keys_out) return "Timeline keys are out of bounds; resetting the bounds will change these values.";
    if (value_out) return "The Current parameter value is out of bounds; resetting the bounds will change this value.";
    return {};
}

void parameter_bounds_window(tessel::Context* ctx, std::string_view title, graph::Node* node, int64_t id) {
    // No_Create draws the window only once it has been opened elsewhere. Auto_Size fits it to its
    // rows.
    if (!tessel::begin_window(ctx, title, {}, tessel::Auto_Size | tessel::No_Create)) return;
    // When the parameter no longer resolves, the window stays open but empty. end_window is still
    // reached.
    if (const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, id)) {
        const graph::Parameter_Info& info = *ref->info;
        const Min_Max_Float defaults = info.bounds;
        const Min_Max_Float current = graph::get_parameter_bounds(node, id);
        // The copy starts from the node's bounds each frame, so nothing is staged between frames.
        Min_Max_Float edited = current;
        const string_conversion::Converter format = parameter_number_format(info);
        // Four columns: caption, field, reset button, default text. Each bound_row fills one row
        // of them.
        const Unit columns[] = {Unit::px(44), Unit::px(110), Unit::px(22), Unit::px(120)};
        tessel::layout_row(ctx, columns, {}, true);
        const Bounds_Enforcement mode = info.enforced;
        // The enforcement mode decides which side or sides are held to the defaults.
        bound_row(ctx, "Min:", "#lower", "###reset_lower", &edited.min, defaults.min, defaults,
                  mode == Bounds_Enforcement::Both || mode == Bounds_Enforcement::Min, format);
        bound_row(ctx, "Max:", "#upper", "###reset_upper", &edited.max, defaults.max, defaults,
                  mode == Bounds_Enforcement::Both || mode == Bounds_Enforcement::Max, format);
        // A one-pixel spacer row separates the fields from the warning and the button.
        const Unit fill[] = {Unit::fill()};
        const Unit spacer[] = {Unit::px(1)};
        tessel::layout_row(ctx, fill, spacer, true);
        tessel::layout_next(ctx);
        const Unit bottom[] = {Unit::fill(), Unit::px(110)};
        const Unit bottom_height[] = {Unit::px(32)};
        tessel::layout_row(ctx, bottom, bottom_height, true);
        // Computed from the node as it is before this frame's edit is applied.
        warning(ctx, bounds_reset_warning(node, id));
        tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.font(tessel::Font_Id::Font_Bold));
        // Setting the copy to the defaults sends apply_bounds down its reset branch this same
        // frame.
        if (tessel::button(ctx, "Reset Bounds", "", edited == defaults ? 0x8009 : 0x8001) & tessel::Submitted)
            edited = defaults;
        tessel::pop_font(ctx);
        // Applied after every widget has drawn, so one frame can combine a field edit and a reset.
        apply_bounds(node, id, *ref, edited);
    }
    tessel::end_window(ctx);
}

}  // namespace tessel_graph_parameters
