/*
 * Draws the timeline's curve view for one frame over the lane area, in a fixed order driven by
 * timeline_curve_editor: a Value_Mapping is built once from zoom_y and scroll_y, then the
 * background, every visible lane's curve, every lane's key widgets, the key-creation ghost, value
 * dragging, automatic tangent updates, selection purging and the value axis, and last the vertical
 * pan and zoom. Every step reads the same Timeline_State: visible_lanes picks the lanes, selection
 * drives the tangent handles, the value drag and the axis, and zoom_y and scroll_y shape the
 * mapping. The clip rect that background pushes stays in force through the keys and the axis, and
 * timeline_curve_editor pops it before the view changes.
 */
#include "tessel/graph/timeline/timeline_curve_editor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "curve/key_sampler.h"
#include "graph/automation.h"
#include "graph/parameter.h"
#include "tessel/control_text.h"
#include "tessel/curve_editor/curve_polyline.h"
#include "tessel/curve_editor/tangent_handle.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/timeline/key_clipboard.h"
#include "tessel/graph/timeline/key_widget.h"
#include "tessel/graph/timeline/timeline_main.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/selection/selection.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel::Rect;
using tessel::Size_Id;

namespace {

// Colour of the curve's samples before a lane's first key or after its last.
constexpr tessel::Color OUTSIDE_KEYS_GREY{90, 90, 90, 255};

// Rounds a scaled pixel size but never returns less than one pixel; at scale 0.3 a 1 px line
// rounds to 0 and becomes 1.
int32_t at_least_one(double v) { return std::max(int32_t(std::lround(v)), 1); }

// True with no modifiers or exactly Ctrl+Shift; the value drag and the wheel zoom act only under
// these.
bool values_only(const tessel::Io& io) {
    return io.modifiers.empty() || io.modifiers == tessel::set_of(Modifier_Key::Ctrl, Modifier_Key::Shift);
}

tessel::Color lane_color(const tessel::Context* ctx, const Timeline_State* state, const graph::Node* node) {
    return ctx->style.color(node_color(*state->host, node));
}

// The lane's value at a time: its keys', or the parameter's own value when it has none.
double lane_value(const Timeline_Lane_Ref& l, double t, double look_ahead) {
    // A lane with no keys reports the node's live normalised component, so the curve and
    // nearest-lane tests still have a value to use.
    if (l.lane->keys.empty()) return graph::get_component_as_normalized_f64(l.node, l.parameter, l.component);
    return curve::evaluate_keys(l.lane->keys, t, l.lane->loop_mode, look_ahead);
}

// A square of the style's Height centred on the key; with Height 20 it starts 10 px left of and
// above the key's point.
Rect key_square(const tessel::Context* ctx, const Timeline_State* state, Rect area, const Value_Mapping& m,
                double position, double value) {
    const int32_t h = ctx->style.size(Size_Id::Height);
    return {time_to_x(ctx, state, area.x, position) - h / 2, m.y(value) - h / 2, h, h};
}

// Also pushes the area's clip, which timeline_curve_editor pops at the end of the frame; the
// dimmed bands cover everything above value 1 and below value 0.
void background(tessel::Context* ctx, const Timeline_State* state, Rect a, const Value_Mapping& m) {
    const double s = ctx->style.scale;
    tessel::draw_rect(ctx, a, ctx->style.color(Color_Id::Background3));
    tessel::push_clip_rect(ctx, a, true, 0);
    const tessel::Color band = scaled_alpha(ctx->style.color(Color_Id::Background4), 0.4);
    tessel::draw_rect(ctx, {a.x, a.y, a.w, m.top - a.y}, band);
    tessel::draw_rect(ctx, {a.x, m.top + m.range, a.w, a.h}, band);
    const tessel::Color grid = ctx->style.color(Color_Id::Grid_Line);
    const int32_t line = at_least_one(s);
    // Vertical grid lines fall on multiples of 5 s; with 12.3 s at the left edge the first line is
    // drawn at 10 s, left of the area, where the clip hides it.
    double t = std::floor(x_to_time(ctx, state, a.x, a.x) / 5) * 5;
    for (int32_t x = time_to_x(ctx, state, a.x, t); x <= a.x + a.w; t += 5, x = time_to_x(ctx, state, a.x, t))
        tessel::draw_rect(ctx, {x, 0, line, 100000}, grid);
    // Seven lines split 0..1 into sixths; range - 1 keeps the last line inside the band, e.g.
    // range 601 gives a 100 px step.
    for (int32_t k = 0; k <= 6; ++k) tessel::draw_rect(ctx, {a.x, m.top + k * (m.range - 1) / 6, a.w, line}, grid);
    // When no lane is shown, the whole area gets a tooltip explaining how to add curves.
    if (state->visible_lanes.empty() && tessel::mouse_over_rect(ctx, a)) {
        ctx->last_rect = a;
        tessel::tooltip(ctx,
                        "Click the eye icon on the timeline's parameter list for the components you want to be "
                        "visible on the curve editor",
                        "info", true, false);
    }
}

// Adds the component's name only for two- and three-component float parameters that name that
// component; every other parameter gets its bare label.
std::string lane_label(const Timeline_Lane_Ref& l) {
    const std::string_view label = graph::get_parameter_label(l.node, l.parameter);
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(l.node, l.parameter);
    const graph::Value_Kind* base = ref ? graph::parameter_base_type(*ref->info) : nullptr;
    const std::span<const std::string_view> names = graph::get_parameter_component_names(l.node, l.parameter);
    if ((base == &graph::kind_f64x2 || base == &graph::kind_f64x3) && size_t(l.component) < names.size())
        return fmt::format("{}: {}", label, names[size_t(l.component)]);
    return std::string(label);
}

void draw_lane_curve(tessel::Context* ctx, const Timeline_State* state, Rect a, const Value_Mapping& m,
                     const Timeline_Lane_Ref& l) {
    const double s = ctx->style.scale;
    const tessel::Color color = lane_color(ctx, state, l.node);
    curve::Key_Array& keys = l.lane->keys;
    // A lane without keys shows its live value: one key far before time 0 draws it flat.
    curve::Key* stand_in = keys.empty() ? curve::add_key_to_array(
                                              keys, -100.0,
                                              graph::get_component_as_normalized_f64(l.node, l.parameter, l.component),
                                              false)
                                        : nullptr;

    const Rect first = key_square(ctx, state, a, m, keys.front()->position, keys.front()->value);
    Rect label{first.x, first.y + first.h, at_least_one(100 * s), ctx->style.size(Size_Id::Height)};
    const Rect clip = ctx->clip_stack.back();
    // The label sits under the first key, and it moves up by 44 px at scale 1 when it would cross
    // the clip's lower edge.
    if (label.y + label.h > clip.y + clip.h) label.y -= at_least_one(44 * s);
    tessel::draw_control_text(ctx, label, lane_label(l), color, tessel::Font_Id::Font, 0);

    // Samples sit on a grid fixed to the time axis, so the line does not shimmer as it scrolls.
    const int32_t q = at_least_one(3 * s);
    const int32_t scroll = int32_t(std::trunc(state->scroll_x));
    // A non-negative remainder even for negative scroll: scroll -7 with q 3 gives -1, then 2.
    const int32_t offset = ((scroll % q) + q) % q;
    const double t_first = keys.front()->position, t_last = keys.back()->position;
    tessel_curve_editor::Curve_Polyline line(ctx, float(s));
    curve::Key_Sampler sample(keys, l.lane->loop_mode);
    // The first sample starts one step left of the area so the line enters from outside, and
    // t_prev starts a further step back so the first look-ahead equals one step.
    double t_prev = x_to_time(ctx, state, a.x, a.x - offset - 2 * q);
    for (int32_t x = a.x - offset - q; x <= a.x + a.w + q; x += q) {
        const double t = x_to_time(ctx, state, a.x, x);
        // The step width in seconds is passed as look-ahead so the sampler can account for what
        // happens within one step.
        const double v = sample(t, t - t_prev);
        t_prev = t;
        // Samples before the first key or after the last are drawn grey.
        const bool inside = t >= t_first && t <= t_last;
        line.add({float(x), float(m.top + (1 - v) * m.range)}, inside ? color : OUTSIDE_KEYS_GREY);
    }
    line.finish();
    if (stand_in != nullptr) curve::remove_key_from_array(keys, stand_in);
}

// keys_across returns the index range of keys whose squares may reach the clip; keys outside that
// range are reported to keys_out_of_view so they keep their selection without a widget. scale lets
// the tangent handles turn pixels into seconds and value units.
void lane_keys(tessel::Context* ctx, Timeline_State* state, Rect a, const Value_Mapping& m,
               const Timeline_Lane_Ref& l) {
    const bool one_selected = state->selection.selected.size() == 1;
    const Rect fit{a.x, m.top, a.w, m.range};
    const std::array<double, 2> scale{pixels_per_second(ctx, state), double(m.range)};
    tessel::push_color(ctx, Color_Id::Dynamic_Accent, lane_color(ctx, state, l.node));
    const curve::Key_Array& keys = l.lane->keys;
    const Rect visible = ctx->clip_stack.back();
    const auto [first, last] = keys_across(keys, visible, [&](const curve::Key& k) {
        return key_square(ctx, state, a, m, k.position, k.value);
    });
    const std::span<const std::unique_ptr<curve::Key>> all(keys);
    keys_out_of_view(state, l.node, l.parameter, l.component, all.first(first));
    for (size_t j = first; j < last; ++j) {
        curve::Key* k = keys[j].get();
        const Rect square = key_square(ctx, state, a, m, k->position, k->value);
        // Keys above or below the view keep their place in the selection without a widget.
        if (!overlaps(square, visible)) {
            keys_out_of_view(state, l.node, l.parameter, l.component, all.subspan(j, 1));
            continue;
        }
        // Tangent handles appear only when exactly this one key is selected: the incoming handle
        // if the segment ending here is Bezier, the outgoing one if this key's own segment is.
        if (one_selected && selection::is_selected(state->selection, k)) {
            if (j > 0 && tessel_curve_editor::segment_mode(*keys[j - 1]) == curve::Tangent_Mode::Bezier)
                tessel_curve_editor::tangent_handle(ctx, k, square, scale, false, true);
            if (j + 1 < keys.size() && tessel_curve_editor::segment_mode(*k) == curve::Tangent_Mode::Bezier)
                tessel_curve_editor::tangent_handle(ctx, k, square, scale, true, true);
        }
        tessel::queue_rect(ctx, square);
        // key_extra receives the 0..1 band as its fit rect rather than the whole area.
        key_extra(ctx, state, l.node, l.parameter, l.component, k, fit);
    }
    keys_out_of_view(state, l.node, l.parameter, l.component, all.subspan(last));
    tessel::pop_color(ctx);
}

// The lane whose curve passes nearest the mouse, within a small distance.
std::optional<size_t> nearest_lane(const tessel::Context* ctx, const Timeline_State* state, const Value_Mapping& m,
                                   double tm, double vm) {
    // The reach is 24 px at scale 1 converted to value units, e.g. 0.04 when range is 600; a lane
    // must come strictly closer, and on a tie the earlier lane wins.
    const double reach = at_least_one(24 * ctx->style.scale) / double(m.range);
    std::optional<size_t> nearest;
    double best = reach;
    for (size_t i = 0; i < state->visible_lanes.size(); ++i) {
        const double d = std::abs(vm - lane_value(state->visible_lanes[i], tm, 0));
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

void ghost_and_creation(tessel::Context* ctx, Timeline_State* state, Rect a, const Value_Mapping& m) {
    const tessel::Io& io = ctx->io;
    // Mouse time is clamped at 0 and mouse value to 0..1, so a new key never lands before time 0.
    const double tm = std::max(x_to_time(ctx, state, a.x, io.mouse_pos[0]), 0.0);
    const double vm = std::clamp(m.v(io.mouse_pos[1]), 0.0, 1.0);
    const std::optional<size_t> nearest = nearest_lane(ctx, state, m, tm, vm);
    if (!nearest) return;
    const Timeline_Lane_Ref& l = state->visible_lanes[*nearest];
    const Timeline_Host& host = *state->host;
    const bool snap_setting = host.snap_keys_to_frame != nullptr && *host.snap_keys_to_frame;
    const double tn = snap_setting ? snap_time_to_frame(tm, frame_length(host)) : tm;
    // The value comes from the curve at the mouse time, so a new key sits on the curve as it is
    // drawn.
    const double vn = lane_value(l, tm, 0);
    const bool in_area = tessel::mouse_over_rect(ctx, a);
    // The ghost shows only while Shift alone is held, no button is down and the mouse is over the
    // area.
    if (io.modifiers == tessel::set_of(Modifier_Key::Shift) && io.mouse_down.empty() && in_area) {
        tessel::Color ghost = scaled_alpha(lane_color(ctx, state, l.node), 0.3);
        if (ghost.a == 0) ghost = ctx->style.color(Color_Id::Dynamic_Accent);
        tessel::draw_icon_image(ctx, key_square(ctx, state, a, m, tn, vn), "keyframe_active", ghost);
    }
    // Creation needs a fresh left press alone, Shift alone or a double click, no active widget and
    // the mouse in the area.
    const bool creates = io.mouse_pressed == tessel::set_of(Mouse_Button::Left) &&
                         (io.modifiers == tessel::set_of(Modifier_Key::Shift) || io.click_count == 2) &&
                         ctx->active_id == 0 && in_area;
    if (!creates) return;
    const double position = snapping(ctx, host) ? snap_time_to_frame(tm, frame_length(host)) : tm;
    curve::add_key_to_array(l.lane->keys, position, vn, graph::is_parameter_enum_or_bool(l.node, l.parameter));
    // A lane's first key makes the lane visible.
    if (l.lane->keys.size() == 1) l.lane->visible = true;
}

// Moves the selected keys' values together; the first to reach 0 or 1 stops them all.
// Keys move, appear and go only through input (a drag, a click, a key or typed text), so a
// frame without any leaves the automatic tangents as they are.
bool keys_may_have_changed(const tessel::Io& io) {
    return !io.mouse_down.empty() || !io.mouse_released.empty() || !io.key_strokes.empty() || !io.text.empty() ||
           !io.key_released.empty();
}

// dv is the vertical mouse move in value units: moving up 30 px with range 600 gives +0.05, and a
// selected key at 0.98 cuts it to +0.02 for every key. Nothing moves while keys are being scaled
// or other modifiers are held.
void move_values(tessel::Context* ctx, Timeline_State* state, const Value_Mapping& m) {
    if (!state->selection.dragging || state->scaling_keys || !values_only(ctx->io)) return;
    double dv = -ctx->io.mouse_delta[1] / double(m.range);
    for (const auto& [k, on] : state->selection.selected) {
        if (k->value + dv < 0) dv = -k->value;
        if (k->value + dv > 1) dv = 1 - k->value;
    }
    for (const auto& [k, on] : state->selection.selected) k->value += dv;
}

struct Key_Lane {
    graph::Node* node = nullptr;
    int64_t parameter = 0;
};

// Searches every key of every lane in the graph and returns the first owner found, or nothing.
std::optional<Key_Lane> owner_of(const graph::Context* g, const curve::Key* key) {
    if (g == nullptr) return std::nullopt;
    for (graph::Node* node : g->nodes)
        for (const auto& [parameter, automation] : node->parameter_automation)
            for (const graph::Lane& lane : automation.lanes)
                for (const std::unique_ptr<curve::Key>& k : lane.keys)
                    if (k.get() == key) return Key_Lane{node, parameter};
    return std::nullopt;
}

// Floats are shown denormalised with their unit. For enumerations with three names, f 1 gives name
// 0, f 0.5 gives trunc(1.5) = 1, and f 0 gives 3, clamped to 2. Bools switch at 0.5, and other
// kinds show no text.
std::string axis_label(const Key_Lane& owner, double f) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(owner.node, owner.parameter);
    if (!ref) return {};
    const graph::Value_Kind* base = graph::parameter_base_type(*ref->info);
    if (base == &graph::kind_f64 || base == &graph::kind_f64x2 || base == &graph::kind_f64x3 ||
        base == &graph::kind_f64x4) {
        const double value = graph::denormalize_parameter_value(owner.node, owner.parameter, f);
        const std::string_view unit = ref->info->unit;
        return unit.empty() ? fmt::format("{:f}", value) : fmt::format("{:f} {}", value, unit);
    }
    if (base == &graph::kind_parameter_enum) {
        const std::vector<std::string_view> names = graph::get_parameter_enum_names(owner.node, owner.parameter);
        if (names.empty()) return {};
        const int64_t count = int64_t(names.size());
        // Member 0 at the top: enumerations are normalised downwards.
        const int64_t i = std::clamp<int64_t>(int64_t(std::trunc(double(count) * (1 - f))), 0, count - 1);
        return std::string(names[size_t(i)]);
    }
    if (base == &graph::kind_bool) return f >= 0.5 ? "true" : "false";
    return {};
}

void value_axis(tessel::Context* ctx, const Timeline_State* state, Rect a, const Value_Mapping& m) {
    // The axis appears only for exactly one selected key whose owner is found in the graph.
    if (state->selection.selected.size() != 1) return;
    const std::optional<Key_Lane> owner = owner_of(state->host->graph, state->selection.selected.begin()->first);
    if (!owner) return;
    const double s = ctx->style.scale;
    const tessel::Color dim = ctx->style.color(Color_Id::Text_Dim);
    const int32_t lw = at_least_one(s);
    const int32_t x = a.x + ctx->style.size(Size_Id::Padding_X);
    tessel::draw_rect(ctx, {x, m.top, lw, m.range}, dim);
    int64_t n = 6;
    // Up to zoom 1.25 there are 6 ticks; above it, 6 times the power of two at or above
    // floor(zoom)+1, capped at 20: zoom 2 gives 24 ticks, zoom 64 gives 6*20 = 120.
    if (state->zoom_y >= 1.25) n = 6 * std::min<int64_t>(int64_t(std::bit_ceil(uint64_t(std::floor(std::min(state->zoom_y, 64.0))) + 1)), 20);
    const int32_t tick = at_least_one(8 * s), gap = at_least_one(3 * s), half = at_least_one(6 * s);
    const int32_t span = m.range - lw;
    for (int64_t i = 0; i <= n; ++i) {
        const int32_t y = m.top + int32_t(i * span / n);
        tessel::draw_rect(ctx, {x + lw, y, tick - lw, lw}, dim);
        // Each label shows the value at its own tick's y, so integer rounding of the tick position
        // and the label always agree.
        const double f = span > 0 ? 1 - double(y - m.top) / span : 1;
        tessel::draw_control_text(ctx, {x + tick + gap, y - half, 1000, 2 * half}, axis_label(*owner, f), dim,
                                  tessel::Font_Id::Font, 0);
    }
}

// Runs after the clip is popped. Panning moves scroll_y by the mouse's vertical move even when the
// mouse is outside the area. Over the area, it clears scroll_target, and wheel zoom then requires
// no modifiers or exactly Ctrl+Shift.
void vertical_view(tessel::Context* ctx, Timeline_State* state, Rect a, const Value_Mapping& m) {
    const tessel::Io& io = ctx->io;
    if (state->panning) state->scroll_y -= io.mouse_delta[1] / double(m.range);
    if (!tessel::mouse_over_rect(ctx, a)) return;
    ctx->scroll_target = nullptr;
    const double w = io.scroll_delta[1];
    if (!values_only(io) || w == 0) return;
    const double old_zoom = state->zoom_y;
    // One wheel unit changes zoom by 1/400; the floor at MIN_ZOOM_Y keeps the range from
    // collapsing.
    state->zoom_y = std::max(state->zoom_y * (1 + w / 400), MIN_ZOOM_Y);
    const double ratio = state->zoom_y / old_zoom;
    const bool emulated =
        io.use_scroll_wheel_emulation && io.mouse_down == tessel::set_of(Mouse_Button::Left, Mouse_Button::Middle);
    // With wheel emulation the pivot is where the buttons were pressed, not where the mouse has
    // moved to since.
    const double pivot = emulated ? io.mouse_pressed_pos[1] : io.mouse_pos[1];
    const double p = (pivot - m.top) / m.range;
    // Rescales scroll_y about the pivot's fraction p of the range, so the value under the pivot
    // stays at the same height.
    state->scroll_y = (state->scroll_y - p) / ratio + p;
}

}  // namespace

// With area.h 320, Height 20 and zoom 1, range is 300; scroll_y 0.1 lifts top by 30 px to area.y +
// 10 - 30. The range never drops below 1, so the divisions by range stay defined.
Value_Mapping value_mapping(const tessel::Context* ctx, const Timeline_State* state, Rect area) {
    const int32_t h = ctx->style.size(Size_Id::Height);
    Value_Mapping m;
    m.range = std::max(int32_t(std::trunc((area.h - h) * state->zoom_y)), 1);
    m.top = area.y + h / 2 - int32_t(std::trunc(state->scroll_y * m.range));
    return m;
}

// zoom_y is clamped first because it persists between frames. All curves are drawn before any
// keys, so keys sit above every curve. Automatic tangents are recomputed only on frames with
// input. The purge runs after every key widget has been touched this frame.
void timeline_curve_editor(tessel::Context* ctx, Timeline_State* state, Rect area) {
    state->zoom_y = std::max(state->zoom_y, MIN_ZOOM_Y);
    const Value_Mapping m = value_mapping(ctx, state, area);
    background(ctx, state, area, m);
    for (const Timeline_Lane_Ref& l : state->visible_lanes) draw_lane_curve(ctx, state, area, m, l);
    for (const Timeline_Lane_Ref& l : state->visible_lanes) lane_keys(ctx, state, area, m, l);
    ghost_and_creation(ctx, state, area, m);
    move_values(ctx, state, m);
    if (state->host->graph != nullptr && keys_may_have_changed(ctx->io)) update_all_auto_tangents(state->host->graph);
    selection::purge_untouched_items(&state->selection);
    value_axis(ctx, state, area, m);
    tessel::pop_clip_rect(ctx);
    vertical_view(ctx, state, area, m);
}

}  // namespace tessel_graph_timeline
