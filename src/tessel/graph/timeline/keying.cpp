/*
 * Turns live parameter values into automation keys and back, and draws a key's value in the
 * parameter's own kind. Keys hold normalised values, so each editor converts through the
 * parameter's bounds on the way in and out, and enumeration members round-trip between
 * key_enum_member and the midpoint formula in key_value_editor. key_parameter_at_time writes keys
 * from the live value, and autokey_parameter calls it and then flags the automation ignored.
 * go_to_time skips ignored automations when it reapplies the rest, so an edit made at the playhead
 * is not overwritten by its own curve.
 */
#include "tessel/graph/timeline/keying.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graph/parameter.h"
#include "graph/walks.h"
#include "tessel/button.h"
#include "tessel/dropdown.h"
#include "tessel/ids.h"
#include "tessel/labels.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/slider.h"
#include "tessel/string_conversion/string_conversion.h"

namespace tessel_graph_timeline {

// Any mode other than None, Max and Min lifts no clamp, so both bounds hold.
uint64_t bounds_mode_flags(graph::Bounds_Enforcement mode) {
    switch (mode) {
        case graph::Bounds_Enforcement::None: return tessel::No_Max_Clamp | tessel::No_Min_Clamp;
        case graph::Bounds_Enforcement::Max: return tessel::No_Min_Clamp;
        case graph::Bounds_Enforcement::Min: return tessel::No_Max_Clamp;
        default: return 0;
    }
}

// Inverts the stored midpoint: with n = 4, member 1 is stored as 1 - 1.5 / 4 = 0.625, and trunc(4
// * 0.375) = 1. A value of 1.0 gives member 0, and a value of 0.0 gives n, which the clamp pulls
// back to n - 1.
int64_t key_enum_member(double value, int64_t n) {
    if (n <= 0 || std::isnan(value)) return 0;
    const double member = std::trunc(double(n) * (1.0 - value));
    return int64_t(std::clamp(member, 0.0, double(n - 1)));
}

namespace {

bool integer_valued(const graph::Value_Kind* kind) {
    return kind == &graph::kind_integer || kind == &graph::kind_image_dimensions || kind == &graph::kind_integer2 ||
           kind == &graph::kind_integer3 || kind == &graph::kind_integer4;
}

// Edits one numeric component of a key in the parameter's units: the widget works on the
// denormalised value while the key stays normalised.
void number_key_editor(tessel::Context* ctx, graph::Node* node, int64_t parameter, int64_t component,
                       curve::Key* key, uint64_t flags, const graph::Parameter_Ref& ref) {
    const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, parameter);
    const string_conversion::Converter format = parameter_value_format(*ref.info);
    // Bit 0x10 is this file's show-only flag rather than a widget flag, so it is cleared before
    // the bounds mode adds its clamp flags.
    const uint64_t widget_flags = (flags & ~uint64_t(0x10)) | bounds_mode_flags(ref.info->enforced);
    double v = graph::denormalize_parameter_value(node, parameter, key->value);
    if (flags & 0x10) {
        tessel::number_field(ctx, "#number_box", &v, bounds.min, bounds.max, format, widget_flags | tessel::Disabled);
        return;
    }
    // The slider edits the live component for a moment, so that the key goes through the
    // same clamping as a typed value; the live value is put back afterwards.
    const double live = graph::get_component_as_normalized_f64(node, parameter, component);
    tessel::slider(ctx, "#number_box", &v, bounds.min, bounds.max, ref.info->exponent, format, widget_flags);
    // The slider's value is written into the live parameter every frame, changed or not. The whole
    // parameter is then clamped and the clamped component is normalised into the key, so a value
    // typed past a hard maximum is stored at that maximum.
    static_cast<double*>(graph::parameter_value(ref))[component] = v;
    graph::clamp_parameter_to_bounds(node, parameter, bounds);
    key->value = graph::normalize_parameter_value(node, parameter, static_cast<double*>(graph::parameter_value(ref))[component]);
    // Restoring the value saved before the slider ran puts this component back as it was.
    graph::set_component_from_normalized_f64(node, parameter, component, live);
}

}  // namespace

string_conversion::Converter parameter_value_format(const graph::Parameter_Info& info) {
    return integer_valued(info.type) ? string_conversion::integer_converter
                                     : string_conversion::runtime_format_converter("%f", info.unit);
}

void key_value_editor(tessel::Context* ctx, graph::Node* node, int64_t parameter, int64_t component,
                      curve::Key* key, uint64_t flags) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    if (!ref) return;
    tessel::push_id_int(ctx, component);
    const graph::Value_Kind& kind = *ref->info->type;
    const bool display_only = flags & 0x10;
    if (graph::is_numeric_kind(kind) && component < graph::parameter_component_count(*ref->info)) {
        number_key_editor(ctx, node, parameter, component, key, flags, *ref);
    } else if (graph::is_enum_kind(kind)) {
        const std::vector<std::string> names = graph::get_parameter_enum_strings(node, parameter);
        const int64_t n = int64_t(names.size());
        int64_t member = key_enum_member(key->value, n);
        if (display_only) {
            tessel::label(ctx, n > 0 ? names[size_t(member)] : "", "");
        } else {
            std::vector<std::string_view> items(names.begin(), names.end());
            // A chosen member is stored at the middle of its band. With n = 4, member 2 becomes 1
            // - 2.5 / 4 = 0.375, which key_enum_member reads back as trunc(4 * 0.625) = 2.
            if (tessel::dropdown(ctx, "#value", &member, items, tessel::Unit::px(0), flags | tessel::Hand_Cursor) &
                tessel::Changed)
                key->value = 1.0 - (double(member) + 0.5) / double(n);
        }
    } else if (&kind == &graph::kind_bool) {
        // Bools are stored as 0 or 1 and read with a 0.5 threshold, so an interpolated value in
        // between shows the nearer end.
        bool on = key->value >= 0.5;
        if (display_only) tessel::label(ctx, on ? "true" : "false", "");
        else if (tessel::checkbox(ctx, "Enabled", &on, "", {}, flags) & tessel::Changed) key->value = on ? 1.0 : 0.0;
    } else {
        tessel::label(ctx, "???", "");
    }
    tessel::pop_id(ctx);
}

void key_parameter_at_time(graph::Node* node, int64_t parameter, double time, int64_t component) {
    const auto automation = node->parameter_automation.find(parameter);
    if (automation == node->parameter_automation.end()) return;
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    if (!ref) return;
    // Clamping the live parameter first keeps the recorded value within its bounds.
    graph::clamp_parameter_to_bounds(node, parameter, graph::get_parameter_bounds(node, parameter));
    // A negative component recurses once per component of the parameter; each call returns early
    // when that component has no lane.
    if (component < 0) {
        const int64_t count = graph::parameter_component_count(*ref->info);
        for (int64_t c = 0; c < count; ++c) key_parameter_at_time(node, parameter, time, c);
        return;
    }
    if (component >= int64_t(automation->second.lanes.size())) return;
    graph::Lane& lane = automation->second.lanes[size_t(component)];
    const double value = graph::get_component_as_normalized_f64(node, parameter, component);
    curve::Key* match = nullptr;
    // The loop does not stop at the first hit, so when several keys lie within tolerance, the last
    // one in the lane gets the value.
    for (const auto& key : lane.keys)
        if (std::abs(key->position - time) <= KEY_TIME_TOLERANCE) match = key.get();
    if (match != nullptr) {
        match->value = value;
        return;
    }
    curve::add_key_to_array(lane.keys, time, value, graph::is_parameter_enum_or_bool(node, parameter));
    // Only the first key of a lane makes the lane visible; later keys leave its visibility alone.
    if (lane.keys.size() == 1) lane.visible = true;
}

void autokey_parameter(graph::Node* node, int64_t parameter, double time) {
    const auto automation = node->parameter_automation.find(parameter);
    if (automation == node->parameter_automation.end() || automation->second.disabled) return;
    key_parameter_at_time(node, parameter, time, -1);
    automation->second.ignored = true;
}

void go_to_time(Timeline_State* state, double time) {
    Timeline_Host* host = state->host;
    if (host->set_time != nullptr) host->set_time(time, host->user_data);
    // The automations are applied at *host->time as it reads after set_time, so they follow
    // whatever time the callback set. Without a graph or a time pointer, only the callback runs.
    if (host->graph == nullptr || host->time == nullptr) return;
    for (graph::Node* node : host->graph->nodes)
        for (auto& [parameter, automation] : node->parameter_automation)
            if (!automation.disabled && !automation.ignored)
                graph::apply_parameter_automation(node, parameter, automation, *host->time);
}

// Returns false for a parameter with no automation and for a component outside its lanes, so
// callers may ask about any index.
bool is_lane_visible(graph::Node* node, int64_t parameter, int64_t component) {
    const auto automation = node->parameter_automation.find(parameter);
    if (automation == node->parameter_automation.end() || component < 0 ||
        component >= int64_t(automation->second.lanes.size()))
        return false;
    return automation->second.lanes[size_t(component)].visible;
}

}  // namespace tessel_graph_timeline
