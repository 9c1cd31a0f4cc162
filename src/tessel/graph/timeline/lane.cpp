/*
 * Draws one automation lane of the timeline as a row: a label, a loop-mode button, a value widget,
 * a visibility toggle and, outside the curve editor, a dope-sheet strip where the lane's keys are
 * drawn and new keys are added. The value widget edits the live parameter when none of the lane's
 * keys is selected, and the selected keys otherwise. It reads that selection from both the current
 * and the previous selection in Timeline_State. Each row appends itself to state->visible_lanes
 * when visible and reports its off-screen keys through keys_out_of_view, so the frame's key lists
 * stay whole. lane pushes an id, a cell layout and a spacing size, and pops them in reverse at its
 * end.
 */
#include "tessel/graph/timeline/lane.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "graph/parameter.h"
#include "tessel/button.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/dropdown.h"
#include "tessel/graph/timeline/automation_key_selection.h"
#include "tessel/graph/timeline/key_widget.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/multi_value_button.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/slider.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// Shared by every menu item in this file.
constexpr uint64_t MENU_FLAGS = 0x8200;

struct Loop_Mode_Entry {
    curve::Key_Loop_Mode mode;
    std::string_view label, icon;
};
// The order here is the order of the loop-mode menu.
constexpr std::array<Loop_Mode_Entry, 3> loop_modes = {{
    {curve::Key_Loop_Mode::None, "Play Once", "loop_mode_play_once"},
    {curve::Key_Loop_Mode::Loop, "Loop", "loop_mode_loop"},
    {curve::Key_Loop_Mode::Ping_Pong, "Ping Pong", "loop_mode_ping_pong"},
}};

// Integer division: a full alpha of 255 divided by 16 gives 15, and divided by 32 gives 7.
tessel::Color divided_alpha(tessel::Color c, int divisor) {
    c.a = uint8_t(c.a / divisor);
    return c;
}

// Only these three vector kinds get the per-component right-click menu in lane.
bool is_vector(const graph::Value_Kind* base) {
    return base == &graph::kind_f64x2 || base == &graph::kind_f64x3 || base == &graph::kind_f64x4;
}

// A host without a playing flag counts as stopped, so edits to the live value are keyed.
bool playing(const Timeline_Host& host) { return host.playing != nullptr && *host.playing; }

void component_menu(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter,
                    int64_t component) {
    // Runs every frame and draws only while the popup opened by a right click on the label is
    // open.
    if (!tessel::begin_context_menu(ctx, "#component_context_menu")) return;
    // The zero row spacing is popped before end_popup, so it covers only the menu's items.
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit w[] = {Unit::of(Size_Id::Width)};
    const Unit h[] = {Unit::of(Size_Id::Menu_Item_Height)};
    tessel::layout_row(ctx, w, h, true);
    if (tessel::menu_item(ctx, "Select All Keys", "", "", MENU_FLAGS) & tessel::Submitted)
        select_automation_keys(&state->selection, node, parameter, component);
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
}

void loop_mode_cell(tessel::Context* ctx, graph::Lane* lane) {
    // Starting from the first entry's icon means a mode missing from the table still shows an
    // icon.
    std::string_view icon = loop_modes[0].icon;
    for (const Loop_Mode_Entry& e : loop_modes)
        if (e.mode == lane->loop_mode) icon = e.icon;
    if (tessel::button(ctx, "##loop_mode_button", icon, 0x8015) & tessel::Submitted)
        tessel::toggle_popup(ctx, "#loop_mode");
    if (!tessel::begin_popup(ctx, "#loop_mode", Unit::px(100))) return;
    for (const Loop_Mode_Entry& e : loop_modes)
        if (tessel::menu_item(ctx, e.label, "", e.icon, MENU_FLAGS) & tessel::Submitted) lane->loop_mode = e.mode;
    tessel::end_popup(ctx);
}

// No key selected: the live value, keyed at the playhead while stopped.
void live_value_widget(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter,
                       int64_t component) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    if (!ref) return;
    const graph::Value_Kind& kind = *ref->info->type;
    tessel::push_color(ctx, Color_Id::Widget, scaled_alpha(ctx->style.color(Color_Id::Dynamic_Accent), 0.07));
    // The id is the value's address offset by the component in bytes, which differs for each
    // component of one parameter and for each parameter.
    tessel::push_id_ptr(ctx, static_cast<char*>(graph::parameter_value(*ref)) + component);
    uint32_t result = 0;
    if (graph::is_numeric_kind(kind) && component < graph::parameter_component_count(*ref->info)) {
        const graph::Min_Max_Float bounds = graph::get_parameter_bounds(node, parameter);
        double* value = static_cast<double*>(graph::parameter_value(*ref)) + component;
        result = tessel::slider(ctx, "#number", value, bounds.min, bounds.max, ref->info->exponent,
                                parameter_value_format(*ref->info), bounds_mode_flags(ref->info->enforced));
    } else if (&kind == &graph::kind_bool) {
        // The check box and the dropdown write the live value directly, as the slider does.
        result = tessel::checkbox(ctx, "Enabled", static_cast<bool*>(graph::parameter_value(*ref)), "", {}, 0x8000);
    } else if (graph::is_enum_kind(kind)) {
        const std::vector<std::string> names = graph::get_parameter_enum_strings(node, parameter);
        const std::vector<std::string_view> items(names.begin(), names.end());
        int64_t member = graph::get_parameter_enum_value(node, parameter);
        result = tessel::dropdown(ctx, "#value", &member, items, Unit::px(0), 0x8000);
        // The member is written back every frame, whether it changed or not.
        graph::set_parameter_enum_value(node, parameter, member);
    } else {
        tessel::draw_control_text(ctx, tessel::layout_next(ctx), "???", ctx->style.color(Color_Id::Text),
                                  tessel::Font_Id::Font, 0);
    }
    tessel::pop_id(ctx);
    tessel::pop_color(ctx);
    const Timeline_Host& host = *state->host;
    // Only a submitted or changed edit, made while stopped and with a host time, becomes a key.
    // While playing, the live value changes but no key is recorded.
    if ((result & (tessel::Submitted | tessel::Changed)) && !playing(host) && host.time != nullptr)
        key_parameter_at_time(node, parameter, *host.time, component);
}

// Keys that differ: a chooser of their values, one entry per distinct text.
void key_value_chooser(tessel::Context* ctx, graph::Node* node, int64_t parameter, std::span<curve::Key* const> keys) {
    tessel::multi_value_button(ctx, "#multi_dropdown");
    if (!tessel::begin_popup(ctx, "#multi_dropdown", Unit::px(0))) return;
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Sel All To...", ctx->style.color(Color_Id::Text_Dim),
                              tessel::Font_Id::Font, 0);
    // Entries are keyed by their text, so values that print alike share one entry, which carries
    // the value of the first such key.
    std::unordered_set<std::string> shown;
    for (curve::Key* k : keys) {
        std::string text = key_value_text(node, parameter, k->value);
        if (!shown.insert(text).second) continue;
        tessel::push_id_ptr(ctx, k);
        const double chosen = k->value;
        // Choosing an entry copies its exact value to every given key, not only to the keys that
        // show that text.
        if (tessel::menu_item(ctx, text, "", "", MENU_FLAGS) & tessel::Submitted)
            for (curve::Key* each : keys) each->value = chosen;
        tessel::pop_id(ctx);
    }
    tessel::end_popup(ctx);
}

void multi_key_value_widget(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter,
                            int64_t component, const graph::Lane& lane) {
    // Keys in either the current or the previous selection count, so keys still recorded as
    // selected from the last frame are edited too.
    const std::vector<curve::Key*> keys = get_all_selected_keys_for_component(state, lane);
    if (keys.empty()) {
        live_value_widget(ctx, state, node, parameter, component);
        return;
    }
    // Values are compared exactly as doubles, so keys that differ by any rounding count as
    // different and get the chooser.
    const bool equal = std::all_of(keys.begin(), keys.end(), [&](const curve::Key* k) { return k->value == keys[0]->value; });
    if (!equal) {
        key_value_chooser(ctx, node, parameter, keys);
        return;
    }
    // The editor works on the first key, and its result is copied to the rest, so one edit moves
    // every selected key together.
    key_value_editor(ctx, node, parameter, component, keys[0], 0);
    for (curve::Key* k : keys) k->value = keys[0]->value;
}

void visibility_toggle(tessel::Context* ctx, Timeline_State* state, graph::Lane* lane, tessel::Rect row) {
    // The cell is taken even when the toggle stays hidden, so the columns after it keep their
    // place.
    const tessel::Rect cell = tessel::layout_next(ctx);
    // A visible lane always shows its toggle; a hidden lane shows it only while the pointer is
    // over the row.
    if (!lane->visible && !tessel::mouse_over_rect(ctx, row)) return;
    tessel::queue_rect(ctx, cell);
    if ((tessel::icon_toggle(ctx, "##visible", &lane->visible, "timeline_hidden", "timeline_visible", 0x8014) &
         tessel::Changed) &&
        ctx->io.modifiers.has(tessel::Modifier_Key::Shift)) {
        // With Shift the toggle solos: every lane of the graph is hidden, and then this lane gets
        // back the state the click gave it.
        const bool shown = lane->visible;
        hide_all_lanes(state->host->graph);
        lane->visible = shown;
    }
    tessel::tooltip(ctx, "Toggles whether this component is visible on the curve editor", "", false, false);
}

bool pointer_in(const tessel::Context* ctx, tessel::Rect area) {
    const tessel::Io& io = ctx->io;
    // While any button is held, the press position decides, so a strip keeps its hover highlight
    // during a drag that started in it.
    if (io.mouse_down.empty()) return tessel::mouse_over_rect(ctx, area);
    const auto p = io.mouse_pressed_pos;
    // The rectangle is half-open: a press on its right or bottom edge counts as outside.
    return p[0] >= area.x && p[0] < area.x + area.w && p[1] >= area.y && p[1] < area.y + area.h;
}

void dope_sheet(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
                graph::Lane* lane, tessel::Rect row) {
    const Timeline_Host& host = *state->host;
    const tessel::Style& style = ctx->style;
    const tessel::Rect v = ctx->clip_stack.back();
    const int32_t list_width = tessel::resolve_unit(ctx, Unit::px(330));
    // The strip starts 330 resolved units to the right of the clip's left edge, runs to the clip's
    // right edge, and has the row's height.
    const tessel::Rect k{v.x + list_width, row.y, v.w - list_width, row.h};
    tessel::push_clip_rect(ctx, k, true, 0x200);
    const auto x_of = [&](double t) { return time_to_x(ctx, state, k.x, t); };
    const int32_t thickness = tessel::resolve_unit(ctx, Unit::px(2));
    const int32_t line_y = row.y + (row.h - thickness) / 2;
    const tessel::Color accent = style.color(Color_Id::Dynamic_Accent);
    // The track uses a sixteenth of the accent alpha while the pointer is in the strip, and a
    // thirty-second otherwise.
    tessel::draw_rect(ctx, {k.x, line_y, k.w, thickness}, divided_alpha(accent, pointer_in(ctx, k) ? 16 : 32));
    if (!lane->keys.empty()) {
        double last = 0;
        // The span line runs from the first key's x to the latest time among all keys.
        for (const auto& key : lane->keys) last = std::max(last, key->position);
        const int32_t x0 = x_of(lane->keys.front()->position), x1 = x_of(last);
        tessel::draw_rect(ctx, {x0, line_y, std::max(x1 - x0, 0), thickness}, divided_alpha(accent, 8));
    }
    const int32_t nudge = tessel::resolve_unit(ctx, Unit::px(1));
    // Most keys of a long timeline lie outside the view: they keep their place in the
    // frame's lists and the selection without the cost of a widget.
    const tessel::Rect visible = ctx->clip_stack.back();
    const auto square_of = [&](const curve::Key& key) {
        // Each key's square is row.h wide, centred on the key's x and shifted one unit to the
        // right.
        return tessel::Rect{x_of(key.position) - row.h / 2 + nudge, row.y, row.h, row.h};
    };
    const auto [first, last] = keys_across(lane->keys, visible, square_of);
    const std::span<const std::unique_ptr<curve::Key>> all(lane->keys);
    // Keys are reported in lane order: first those left of the range, then each key in it, then
    // those right of it.
    keys_out_of_view(state, node, parameter, component, all.first(first));
    for (size_t j = first; j < last; ++j) {
        curve::Key* key = all[j].get();
        const tessel::Rect rect = square_of(*key);
        // keys_across tests only x, so a key whose square falls above or below the clip still goes
        // to keys_out_of_view instead of getting a widget.
        if (!overlaps(rect, visible)) {
            keys_out_of_view(state, node, parameter, component, all.subspan(j, 1));
            continue;
        }
        tessel::queue_rect(ctx, rect);
        key_extra(ctx, state, node, parameter, component, key, {});
    }
    keys_out_of_view(state, node, parameter, component, all.subspan(last));

    const tessel::Io& io = ctx->io;
    // Times left of zero clamp to 0, so a new key never lands before the start.
    const double mouse_time = std::max(0.0, x_to_time(ctx, state, k.x, io.mouse_pos[0]));
    const bool snap = host.snap_keys_to_frame != nullptr && *host.snap_keys_to_frame;
    const double frame = frame_length(host);
    const bool shift_only = io.modifiers == tessel::set_of(tessel::Modifier_Key::Shift);
    const bool over = tessel::mouse_over_rect(ctx, k);
    // With Shift alone and no button held, a faint key shows where a click would add one, snapped
    // when snapping is on.
    if (shift_only && io.mouse_down.empty() && over) {
        const double t = snap ? snap_time_to_frame(mouse_time, frame) : mouse_time;
        tessel::draw_icon_image(ctx, {x_of(t) - row.h / 2 + nudge, row.y, row.h, row.h}, "keyframe_active",
                                scaled_alpha(accent, 0.3));
    }
    const bool left_press = io.mouse_pressed == tessel::set_of(tessel::Mouse_Button::Left);
    // A key is added on a lone left press that is a double click or comes with Shift alone. It
    // needs no active widget, so a press on an existing key's widget adds nothing. Alt skips the
    // frame snap.
    if (left_press && (io.click_count == 2 || shift_only) && ctx->active_id == 0 && over) {
        const bool alt = io.modifiers.has(tessel::Modifier_Key::Alt);
        add_lane_key(node, parameter, component, snap && !alt ? snap_time_to_frame(mouse_time, frame) : mouse_time);
    }
    tessel::pop_clip_rect(ctx);
}

}  // namespace

// Keys come in lane order, each once, even when a key is in both selections.
std::vector<curve::Key*> get_all_selected_keys_for_component(const Timeline_State* state, const graph::Lane& lane) {
    std::vector<curve::Key*> keys;
    for (const auto& key : lane.keys)
        if (selection::is_selected(state->selection, key.get()) || state->previous_selection.contains(key.get()))
            keys.push_back(key.get());
    return keys;
}

// Enumeration keys show a member name and bools show "true" or "false". Anything else shows the
// denormalised value and the unit joined by a space, so 2.5 with the unit "px" reads "2.5 px".
std::string key_value_text(graph::Node* node, int64_t parameter, double value) {
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    if (!ref) return "";
    const graph::Value_Kind& kind = *ref->info->type;
    if (graph::is_enum_kind(kind)) {
        const std::vector<std::string> names = graph::get_parameter_enum_strings(node, parameter);
        return names.empty() ? "" : names[size_t(key_enum_member(value, int64_t(names.size())))];
    }
    if (graph::is_bool_kind(kind)) return value >= 0.5 ? "true" : "false";
    return fmt::format("{} {}", graph::denormalize_parameter_value(node, parameter, value), ref->info->unit);
}

// A null graph is ignored.
void hide_all_lanes(graph::Context* g) {
    if (g == nullptr) return;
    for (graph::Node* node : g->nodes)
        for (auto& [parameter, automation] : node->parameter_automation)
            for (graph::Lane& lane : automation.lanes) lane.visible = false;
}

curve::Key* add_lane_key(graph::Node* node, int64_t parameter, int64_t component, double time) {
    graph::Lane& lane = node->parameter_automation[parameter].lanes[size_t(component)];
    // A lane's first key takes the live value. Later keys take the curve's value at that time
    // under the lane's loop mode, so adding a key leaves the curve's value there unchanged.
    const double value = lane.keys.empty() ? graph::get_component_as_normalized_f64(node, parameter, component)
                                           : curve::evaluate_keys(lane.keys, time, lane.loop_mode, 0);
    curve::Key* key = curve::add_key_to_array(lane.keys, time, value, graph::is_parameter_enum_or_bool(node, parameter));
    if (lane.keys.size() == 1) lane.visible = true;
    return key;
}

void lane(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
          std::span<const std::string_view> component_names, std::span<const std::array<int32_t, 2>> highlights) {
    graph::Automation& automation = node->parameter_automation[parameter];
    graph::Lane* lane = &automation.lanes[size_t(component)];
    const tessel::Rect row = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, row);
    tessel::push_id_int(ctx, component);
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    tessel::push_size(ctx, Size_Id::Spacing_X, Unit::px(0));
    const Unit columns[] = {Unit::fill(), Unit::px(24), Unit::px(80), Unit::px(20), Unit::px(20)};
    const Unit height[] = {Unit::px(-row.h)};
    tessel::layout_row(ctx, columns, height, true);

    // A component without a name in component_names falls back to the parameter's label.
    const std::string_view text = size_t(component) < component_names.size() ? component_names[size_t(component)]
                                                                             : graph::get_parameter_label(node, parameter);
    const tessel::Rect label_cell = tessel::layout_next(ctx);
    tessel::push_color(ctx, Color_Id::Text, ctx->style.color(Color_Id::Text_Dim));
    tessel::draw_text_highlighted(ctx, label_cell, text, highlights, 0);
    tessel::pop_color(ctx);
    // The label becomes a control with an id made from its text, so that it can report a right
    // click.
    const uint32_t label_result = tessel::update_control(ctx, tessel::get_id(ctx, text), label_cell, 0);
    const std::optional<graph::Parameter_Ref> ref = graph::resolve_parameter(node, parameter);
    if ((label_result & tessel::Right_Clicked) && ref && is_vector(graph::parameter_base_type(*ref->info)))
        tessel::open_popup(ctx, "#component_context_menu");
    // Called every frame after the possible open_popup, so the menu shows in the same frame as the
    // click.
    component_menu(ctx, state, node, parameter, component);

    loop_mode_cell(ctx, lane);

    const tessel::Rect value_cell = tessel::layout_next(ctx);
    const int32_t inset = tessel::resolve_unit(ctx, Unit::px(1));
    const tessel::Rect value_rect{value_cell.x, value_cell.y + inset, value_cell.w, value_cell.h - 2 * inset};
    tessel::queue_rect(ctx, value_rect);
    multi_key_value_widget(ctx, state, node, parameter, component, *lane);
    // The outline marks a lane that previous_selected_lanes records as selected, looked up by
    // node, parameter and component.
    const auto was_selected = state->previous_selected_lanes.find({node, parameter, component});
    if (was_selected != state->previous_selected_lanes.end() && was_selected->second)
        tessel::draw_rect_rounded_outline(ctx, value_rect, scaled_alpha(ctx->style.color(Color_Id::Accent), 0.4),
                                          ctx->style.size(Size_Id::Corner_Radius), tessel_renderer::ALL_CORNERS);

    visibility_toggle(ctx, state, lane, row);
    // Visible lanes are collected anew each frame, together with a pointer to the lane.
    if (is_lane_visible(node, parameter, component)) state->visible_lanes.push_back({node, parameter, component, lane});
    if (!state->curve_editor_mode) dope_sheet(ctx, state, node, parameter, component, lane, row);

    // Pops in the reverse order of the pushes at the top of lane.
    tessel::pop_size(ctx);
    tessel::pop_layout(ctx);
    tessel::pop_id(ctx);
}

}  // namespace tessel_graph_timeline
