/*
 * Draws and edits timeline keys. key_extra handles one drawn key: it scopes ids by the key's
 * address, draws the key through key_widget and registers its rectangle with the selection. It
 * also moves the playhead on a click, highlights the key when selected and drives its tooltip and
 * right-click menu, whose items apply the snapping, aligning and fitting functions below to the
 * selected keys. keys_out_of_view does the same selection bookkeeping for keys that are not drawn.
 * The fitting functions set the state's zoom and scroll so that a set of keys fills the view.
 */
#include "tessel/graph/timeline/key_widget.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "graph/parameter.h"
#include "tessel/curve_key_menu.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/graph/item_rects.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/graph/timeline/time_field.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/number_field.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/control_text.h"
#include "tessel/string_conversion/string_conversion.h"
#include "tessel/window.h"

namespace tessel_curve_editor {

// Draws one key icon in the next layout cell, writes that cell to *rect and returns the control's
// interaction flags; the id is derived from the key's address and left in ctx->last_id for the
// caller.
uint32_t key_widget(tessel::Context* ctx, curve::Key* key, tessel::Rect* rect) {
    tessel::push_id_ptr(ctx, key);
    *rect = tessel::layout_next(ctx);
    const uint64_t id = tessel::get_id_ptr(ctx, key);
    const uint32_t result = tessel::update_control(ctx, id, *rect, 0);
    tessel::draw_icon(ctx, id, *rect, "keyframe_active", 0);
    tessel::pop_id(ctx);
    ctx->last_id = id;
    return result;
}

}  // namespace tessel_curve_editor

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t MENU_FLAGS = 0x8200;

// Keys above or below the curve area stay in sight as small markers on its edge.
void edge_markers(tessel::Context* ctx, tessel::Rect k) {
    const tessel::Rect v = ctx->clip_stack.back();
    const int32_t middle = k.y + k.h / 2;
    const tessel::Color tint = ctx->style.color(Color_Id::Dynamic_Accent);
    // A key whose centre lies above the current clip rect gets a tiny marker straddling its top
    // edge, and one below gets a marker on the bottom edge.
    if (middle < v.y) tessel::draw_icon_image(ctx, {k.x, v.y - k.h / 2, k.w, k.h}, "keyframe_tiny", tint);
    if (middle > v.y + v.h) tessel::draw_icon_image(ctx, {k.x, v.y + v.h - k.h / 2, k.w, k.h}, "keyframe_tiny", tint);
}

void key_tooltip(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
                 curve::Key* key, uint64_t key_id) {
    const tessel::Io& io = ctx->io;
    // The tooltip is forced open while this key is dragged with only the left button held and is
    // the only selected key, so its value and time stay in view during the drag.
    const bool force = ctx->active_id == key_id && io.mouse_down == tessel::set_of(tessel::Mouse_Button::Left) &&
                       state->selection.selected.size() == 1;
    const bool shown = tessel::begin_tooltip(ctx, {}, force, false);
    if (!shown) return;
    tessel::push_size(ctx, Size_Id::Padding_X, Unit::px(6));
    tessel::push_size(ctx, Size_Id::Padding_Y, Unit::px(6));
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.fonts[size_t(tessel::Font_Id::Font_Small)]);
    const tessel::Color dim = ctx->style.color(Color_Id::Text_Dim);
    const Unit one[] = {Unit::fill()};
    const Unit height[] = {Unit::px(16)};
    tessel::layout_row(ctx, one, height, true);
    // The first line reads "node label: parameter label".
    const std::string owner = std::string(tessel_graph_graph::node_display_label(node)) + ": " +
                              std::string(graph::get_parameter_label(node, parameter));
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), owner, dim, tessel::Font_Id::Font, 0);
    // A two-column row of 44 and 70 px follows; the label and field pairs for value, time and
    // frame fill its cells in turn.
    const Unit two[] = {Unit::px(44), Unit::px(70)};
    tessel::layout_row(ctx, two, height, true);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Value", dim, tessel::Font_Id::Font, 0);
    key_value_editor(ctx, node, parameter, component, key, 0x10);
    // The time and frame fields are drawn with an empty widget colour.
    tessel::push_color(ctx, Color_Id::Widget, tessel::Color{});
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Time", dim, tessel::Font_Id::Font, 0);
    tessel::number_field(ctx, "#time", &key->position, 0, 0, string_conversion::runtime_format_converter("%f", "s"), 0);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "Frame", dim, tessel::Font_Id::Font, 0);
    const Timeline_Host& host = *state->host;
    // The frame field shows the key's position converted to frames, 0 without a converter; it is
    // given a local value, so the key's time changes only through the Time field.
    double frame = host.seconds_to_frames != nullptr ? host.seconds_to_frames(key->position, host.user_data) : 0;
    tessel::number_field(ctx, "#frame", &frame, 0, 0, string_conversion::runtime_format_converter("%.0f", "f"), 0);
    tessel::pop_color(ctx);
    tessel::pop_font(ctx);
    tessel::pop_size(ctx);
    tessel::pop_size(ctx);
    tessel::end_tooltip(ctx, shown);
}

// Top and Bottom align values and are offered only in curve-editor mode; Left and Right align
// times in either mode.
void align_menu(tessel::Context* ctx, Timeline_State* state) {
    if (!tessel::begin_submenu(ctx, "Align", "")) return;
    struct Entry {
        std::string_view label, icon;
        Key_Align side;
        bool curve_only;
    };
    constexpr std::array<Entry, 4> entries = {{
        {"Top", "align_top", Key_Align::Top, true},
        {"Left", "align_left", Key_Align::Left, false},
        {"Right", "align_right", Key_Align::Right, false},
        {"Bottom", "align_bottom", Key_Align::Bottom, true},
    }};
    for (const Entry& e : entries) {
        if (e.curve_only && !state->curve_editor_mode) continue;
        // Each item acts on the selection as it stands when picked.
        if (tessel::menu_item(ctx, e.label, "", e.icon, MENU_FLAGS) & tessel::Submitted)
            align_keys(selected_keys(state->selection), e.side);
    }
    tessel::end_popup(ctx);
}

// "Both" fits vertically only in curve-editor mode and always fits horizontally; fit.w is the
// width being filled.
void fit_menu(tessel::Context* ctx, Timeline_State* state, tessel::Rect fit) {
    if (!tessel::begin_submenu(ctx, "Fit View", "")) return;
    if (tessel::menu_item(ctx, "Horizontally", "", "fitview_horizontally", MENU_FLAGS) & tessel::Submitted)
        fit_keys_horizontally(ctx->style, state, selected_keys(state->selection), fit.w);
    if (tessel::menu_item(ctx, "Vertically", "", "fitview_vertically", MENU_FLAGS) & tessel::Submitted)
        fit_keys_vertically(state, selected_keys(state->selection));
    if (tessel::menu_item(ctx, "Both", "", "fitview_both", MENU_FLAGS) & tessel::Submitted) {
        if (state->curve_editor_mode) fit_keys_vertically(state, selected_keys(state->selection));
        fit_keys_horizontally(ctx->style, state, selected_keys(state->selection), fit.w);
    }
    tessel::end_popup(ctx);
}

// Opens the key menu, then moves its window 68 px (scaled) right and sets its top to the key's
// bottom edge; if no window is found for the id, it stays where it opened.
void open_key_menu(tessel::Context* ctx, tessel::Rect k) {
    tessel::open_popup(ctx, "#edit_value");
    tessel::Window* w = tessel::get_window_by_id(ctx, tessel::get_id(ctx, "#edit_value"), tessel::No_Create);
    if (w == nullptr) return;
    w->rect.x += tessel::resolve_unit(ctx, Unit::px(68));
    w->rect.y = k.y + k.h;
}

void key_menu(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
              curve::Key* key, tessel::Rect fit) {
    // Called each frame for each key, but it returns at once unless this key's "#edit_value" popup
    // is open.
    if (!tessel::begin_context_menu(ctx, "#edit_value")) return;
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit column[] = {Unit::px(148)};
    const Unit row[] = {Unit::of(Size_Id::Menu_Item_Height)};
    tessel::layout_row(ctx, column, row, true);
    const std::vector<curve::Key*> selected = selected_keys(state->selection);
    // The value and time editors appear only when exactly one key is selected.
    if (selected.size() == 1) {
        key_value_editor(ctx, node, parameter, component, key, 0x200);
        time_field(ctx, state, "#key_time", &key->position, false, 0x200);
    }
    tessel::curve_key_menu(ctx, key, selected, 3.0);
    if (tessel::menu_item(ctx, "Snap To Frames", "", "", MENU_FLAGS) & tessel::Submitted) {
        const double length = frame_length(*state->host);
        // Snaps every selected key, not only the one that was clicked.
        for (curve::Key* k : selected_keys(state->selection)) k->position = snap_time_to_frame(k->position, length);
    }
    // Aligning needs at least two selected keys.
    if (selected.size() >= 2) align_menu(ctx, state);
    // The fit entries appear only when a non-empty fit rect was passed.
    if (fit != tessel::Rect{}) fit_menu(ctx, state, fit);
    // The cut, copy and delete entries run those shortcut commands, labelled through
    // get_command_label.
    for (std::string_view command : {"cut", "copy", "delete"})
        tessel::shortcut_menu_item(ctx, command, tessel::get_command_label(ctx, command), "", MENU_FLAGS);
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
}

}  // namespace

// Rounds to the nearest multiple of the frame length, halves going up: 0.06 s with 1/24 s frames
// gives floor(1.94) = 1, so 1/24 s (about 0.0417 s). A zero frame length returns the time
// unchanged.
double snap_time_to_frame(double time, double frame_length) {
    if (frame_length == 0) return time;
    return std::floor((time + frame_length / 2) / frame_length) * frame_length;
}

void align_keys(std::span<curve::Key* const> keys, Key_Align side) {
    if (keys.empty()) return;
    // Top and Bottom act on values, Left and Right on times; Top and Right take the largest, the
    // others the smallest.
    const bool by_value = side == Key_Align::Top || side == Key_Align::Bottom;
    const bool largest = side == Key_Align::Top || side == Key_Align::Right;
    const auto field = [by_value](curve::Key* k) -> double& { return by_value ? k->value : k->position; };
    double target = field(keys[0]);
    // For example, times 1, 3 and 2 aligned Right all become 3.
    for (curve::Key* k : keys) target = largest ? std::max(target, field(k)) : std::min(target, field(k));
    for (curve::Key* k : keys) field(k) = target;
}

void fit_keys_horizontally(const tessel::Style& style, Timeline_State* state, std::span<curve::Key* const> keys,
                           int32_t fit_width) {
    // Needs at least two keys at different times; otherwise the view is left as it is.
    if (keys.size() < 2) return;
    double tmin = std::numeric_limits<double>::infinity(), tmax = -tmin;
    for (const curve::Key* k : keys) {
        tmin = std::min(tmin, k->position);
        tmax = std::max(tmax, k->position);
    }
    if (!(tmax > tmin)) return;
    const double s = style.scale;
    const int32_t half_height = style.size(Size_Id::Height) / 2;
    // The usable width leaves half a row height on each side and room for the scrollbar.
    const int32_t inner = fit_width - (2 * half_height + style.size(Size_Id::Scrollbar_Size));
    // With a 600 px width, a row height of 20, a 10 px scrollbar, scale 1 and keys from 1 to 4 s,
    // the usable width is 570 px, the zoom 190 px per second and the scroll 180.
    state->zoom_x = double(inner) / (tmax - tmin) / s;
    // The scroll puts the earliest key half a row height from the left edge, but no further left
    // than minus the horizontal padding.
    state->scroll_x = std::max(state->zoom_x * tmin * s - half_height, -double(style.size(Size_Id::Padding_X)));
}

void fit_keys_vertically(Timeline_State* state, std::span<curve::Key* const> keys) {
    if (keys.size() < 2) return;
    double vmin = std::numeric_limits<double>::infinity(), vmax = -vmin;
    for (const curve::Key* k : keys) {
        // NaN values are ignored; if all values are equal, the view is left as it is.
        if (std::isnan(k->value)) continue;
        vmin = std::min(vmin, k->value);
        vmax = std::max(vmax, k->value);
    }
    if (!(vmax > vmin)) return;
    // Values from 0.2 to 0.6 give a zoom of 2.5 and a scroll of 0.4.
    state->scroll_y = 1 - vmax;
    state->zoom_y = 1 / (vmax - vmin);
}

void keys_out_of_view(Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
                      std::span<const std::unique_ptr<curve::Key>> keys) {
    // Keys that are not drawn as widgets still enter drawn_keys, like drawn ones.
    for (const std::unique_ptr<curve::Key>& k : keys) state->drawn_keys.push_back(k.get());
    // The selection keeps what it finds touched; unselected keys need no touch, so with
    // nothing selected the lookups are skipped.
    if (state->selection.selected.empty()) return;
    for (const std::unique_ptr<curve::Key>& k : keys) {
        if (!selection::is_selected(state->selection, k.get())) continue;
        // Each selected key is marked touched so that the selection keeps it, and its lane is
        // marked as holding selected keys.
        state->selection.touched.push_back(k.get());
        state->selected_lanes[{node, parameter, component}] = true;
    }
}

void key_extra(tessel::Context* ctx, Timeline_State* state, graph::Node* node, int64_t parameter, int64_t component,
               curve::Key* key, tessel::Rect fit) {
    tessel::push_id_ptr(ctx, key);
    state->drawn_keys.push_back(key);
    tessel::Rect k;
    const uint32_t result = tessel_curve_editor::key_widget(ctx, key, &k);
    // The key icon's id, which key_tooltip compares with the active id to detect a drag.
    const uint64_t key_id = ctx->last_id;
    // Registers the key and its rectangle with the selection.
    selection::update_item(ctx, &state->selection, key, k);
    if (state->curve_editor_mode) edge_markers(ctx, k);
    const Timeline_Host& host = *state->host;
    const bool playing = host.playing != nullptr && *host.playing;
    // Clicking a key moves the playhead to its time, except while playing or while the selection
    // is being dragged.
    if ((result & tessel::Clicked) && !playing && !state->selection.dragging) go_to_time(state, key->position);
    // A selected key gets an accent fill and outline, and its lane is marked as holding selected
    // keys.
    if (selection::is_selected(state->selection, key)) {
        const tessel::Color accent = ctx->style.color(Color_Id::Accent);
        const int32_t radius = ctx->style.size(Size_Id::Corner_Radius);
        tessel::draw_rect_rounded(ctx, k, scaled_alpha(accent, 0.2), radius, tessel_renderer::ALL_CORNERS);
        tessel::draw_rect_rounded_outline(ctx, k, accent, radius, tessel_renderer::ALL_CORNERS);
        state->selected_lanes[{node, parameter, component}] = true;
    }
    key_tooltip(ctx, state, node, parameter, component, key, key_id);
    // A right click opens the menu under the key; key_menu draws it while it is open.
    if (result & tessel::Right_Clicked) open_key_menu(ctx, k);
    key_menu(ctx, state, node, parameter, component, key, fit);
    tessel::pop_id(ctx);
}

}  // namespace tessel_graph_timeline
