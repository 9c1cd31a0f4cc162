/*
 * Runs the timeline's lane area in two passes each frame. lane_area handles wheel zoom and scroll,
 * middle-button panning, following the playhead, moving or scaling the selected keys, the rubber
 * band through selection::end_items, the empty-space menu and the shortcut commands.
 * lane_area_overlays then draws the loop region, repeat marker, simulation time and playhead over
 * the lanes and runs the scrubber. All view and drag state lives in Timeline_State, and host
 * pointers such as time, playing and loop are checked for null before use. lane_area_overlays ends
 * the frame by storing the selection and the snapped mouse time, which the next frame's key moves
 * measure from, so it must run after lane_area.
 */
#include "tessel/graph/timeline/lane_area.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "graph/automation.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/draw_helpers.h"
#include "tessel/graph/timeline/key_clipboard.h"
#include "tessel/graph/timeline/key_widget.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/graph/timeline/timeline_view.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/popup.h"
#include "tessel/selection/selection.h"
#include "tessel/shortcuts.h"
#include "tessel/status_bar/status_bar.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Modifier_Key;
using tessel::Mouse_Button;
using tessel::Size_Id;
using tessel::Unit;

namespace {

// The zoom_x that reset-timeline-zoom restores.
constexpr double TIMELINE_DEFAULT_ZOOM = 140.0;

// A null pointer reads as false, so a host may leave optional toggles unset.
bool flag(const bool* value) { return value != nullptr && *value; }

// Rounds a scaled size to whole pixels but never below 1: at scale 0.02 a 20-pixel size gives 1
// rather than 0.
int32_t at_least_one(double v) { return std::max(int32_t(std::lround(v)), 1); }

// Horizontal wheel motion always scrolls; vertical motion zooms only with Ctrl alone, or with no
// modifiers in curve editor mode.
void wheel(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    const tessel::Io& io = ctx->io;
    state->scroll_x -= io.scroll_delta[0];
    const bool zooms = io.modifiers == tessel::set_of(Modifier_Key::Ctrl) ||
                       (io.modifiers.empty() && state->curve_editor_mode);
    const double w = io.scroll_delta[1];
    if (!zooms || w == 0) return;
    // When scrolling is emulated with Left and Middle held, the zoom pivots on where the buttons
    // were pressed rather than on the moving cursor.
    const bool emulated =
        io.use_scroll_wheel_emulation && io.mouse_down == tessel::set_of(Mouse_Button::Left, Mouse_Button::Middle);
    const double pivot = emulated ? io.mouse_pressed_pos[0] : io.mouse_pos[0];
    const double old_zoom = state->zoom_x;
    // Each wheel unit changes zoom by 1/300, so a delta of 30 multiplies it by 1.1. A delta of
    // −300 or less would give zero or below; lane_area clamps zoom_x to at least 1 afterwards.
    state->zoom_x *= 1 + w / 300;
    const double ratio = state->zoom_x / old_zoom;
    const double d = pivot - area.x;
    // Rescales scroll_x + d by the zoom ratio so the point under the pivot keeps its place: scroll
    // 0, d 100 and ratio 1.1 give scroll 10.
    state->scroll_x = ratio * (state->scroll_x + d) - d;
}

// Hovering a control shows the key move and scale gestures; empty space shows key creation and
// multi-select. Zoom and pan hints always show, vertical zoom only in curve editor mode, and
// nothing is added without a host status bar.
void status_hints(tessel::Context* ctx, const Timeline_State* state) {
    std::vector<status_bar::Status_Item>* items = state->host->status_bar;
    if (items == nullptr) return;
    if (ctx->hover_id != 0) {
        status_bar::add_item(items, "Shift+Click", "Move Horizontally");
        status_bar::add_item(items, "Ctrl+Shift+Click", "Move Vertically");
        status_bar::add_item(items, "Shift+Alt+Click", "Scale Horizontally");
    } else {
        status_bar::add_item(items, "Shift+Click", "Create New Key");
        status_bar::add_item(items, "Ctrl+Click", "Select Multiple");
    }
    status_bar::add_item(items, "Ctrl+MouseWheel", "Zoom Horizontally");
    status_bar::add_item(items, "MiddleClick", "Pan");
    if (state->curve_editor_mode) status_bar::add_item(items, "Ctrl+Shift+MouseWheel", "Zoom Vertically");
}

// With snapping, delta is the snapped mouse time minus last_drag_time, which lane_area_overlays
// stored at the end of the previous frame, so keys move in whole frames; otherwise the pixel delta
// is converted to seconds.
void move_keys(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    const std::vector<curve::Key*> keys = selected_keys(state->selection);
    double delta = snapping(ctx, *state->host) ? snapped_mouse_time(ctx, state, area) - state->last_drag_time
                                               : ctx->io.mouse_delta[0] / pixels_per_second(ctx, state);
    // Shrinks delta so no key goes below time 0, and the earliest key ends up binding: keys at 0.2
    // and 1.0 moved by −0.5 land at 0 and 0.8, keeping their spacing.
    for (const curve::Key* k : keys)
        if (k->position + delta < 0) delta = -k->position;
    for (curve::Key* k : keys) k->position += delta;
}

// The earliest selected key stays; the others spread or gather as the mouse moves away
// from it or towards it, never closer than 60 pixels so that scaling near it stays gentle.
void scale_keys(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    ctx->io.mouse_cursor = tessel::Mouse_Cursor::Horizontal_Resize;
    const std::vector<curve::Key*> keys = selected_keys(state->selection);
    if (keys.empty()) return;
    double pivot = keys.front()->position;
    for (const curve::Key* k : keys) pivot = std::min(pivot, k->position);
    // The pivot's x inside the area; d is the mouse's distance from it now, and d minus this
    // frame's mouse delta is its distance one frame earlier.
    const double px = std::trunc(pivot * pixels_per_second(ctx, state) - state->scroll_x);
    const double d = std::max(ctx->io.mouse_pos[0] - area.x - px, 60.0);
    const double divisor = d - ctx->io.mouse_delta[0];
    // The mouse ran past the pivot's side in one frame: no finite factor.
    if (divisor <= 0) return;
    // f is the ratio of the two distances: d 120 after a 20-pixel move right gives 120/100 = 1.2,
    // so a key 1 s after the pivot moves to 1.2 s after it.
    const double f = d / divisor;
    for (curve::Key* k : keys) k->position = (k->position - pivot) * f + pivot;
}

// Acts only during a selection drag; when none is under way scaling_keys is reset, so the next
// drag starts as a move.
void drag_keys(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    Key_Selection& sel = state->selection;
    if (!sel.dragging) {
        state->scaling_keys = false;
        return;
    }
    // With Ctrl+Shift held this frame, neither moving nor scaling happens here.
    if (ctx->io.modifiers == tessel::set_of(Modifier_Key::Ctrl, Modifier_Key::Shift)) return;
    // A drag pressed with Shift+Alt latches scaling for the rest of the drag, even after the
    // modifiers are released.
    if (sel.press_modifiers == tessel::set_of(Modifier_Key::Shift, Modifier_Key::Alt)) state->scaling_keys = true;
    if (state->scaling_keys)
        scale_keys(ctx, state, area);
    else
        move_keys(ctx, state, area);
}

// Opens on a right-button release inside the area only when no control is active or hovered; the
// menu lists paste and select-all with no vertical spacing between items.
void empty_space_menu(tessel::Context* ctx, bool in_area) {
    if (in_area && ctx->io.mouse_released == tessel::set_of(Mouse_Button::Right) && ctx->active_id == 0 &&
        ctx->hover_id == 0)
        tessel::open_popup(ctx, "#empty_space_context");
    if (!tessel::begin_context_menu(ctx, "#empty_space_context")) return;
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    for (std::string_view command : {"paste", "select-all"})
        tessel::shortcut_menu_item(ctx, command, tessel::get_command_label(ctx, command), "", 0);
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
}

// The else-if chain runs at most one edit command per frame. Cut copies before deleting, since
// deleting first would leave nothing to copy; paste places keys at the time under the mouse.
void edit_commands(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    if (tessel::shortcut_performed(ctx, "delete")) {
        delete_selected_keys(state);
    } else if (tessel::shortcut_performed(ctx, "cut")) {
        copy_selected_keys(ctx, state);
        delete_selected_keys(state);
    } else if (tessel::shortcut_performed(ctx, "copy")) {
        copy_selected_keys(ctx, state);
    } else if (tessel::shortcut_performed(ctx, "paste")) {
        paste_keys(ctx, state, x_to_time(ctx, state, area.x, ctx->io.mouse_pos[0]));
    } else if (tessel::shortcut_performed(ctx, "select-all")) {
        select_all_keys(state);
    } else if (tessel::shortcut_performed(ctx, "search")) {
        tessel::perform_shortcut(ctx, "search-timeline");
    }
}

// Vertical fitting applies only in curve editor mode; the horizontal fit always runs, using the
// area's width.
void fit(tessel::Context* ctx, Timeline_State* state, tessel::Rect area, const std::vector<curve::Key*>& keys) {
    if (state->curve_editor_mode) fit_keys_vertically(state, keys);
    fit_keys_horizontally(ctx->style, state, keys, area.w);
}

// The next drawn key time after the playhead (`later`) or the last before it; the playhead
// itself when there is none.
double neighbour_key_time(const Timeline_State* state, double time, bool later) {
    // Comparisons are strict, so a key exactly at the playhead is skipped: with keys at 1, 2 and 3
    // and the playhead at 2, the next key is 3 and the previous one is 1.
    double best = time;
    bool found = false;
    for (const curve::Key* k : state->drawn_keys) {
        const double p = k->position;
        if (later ? p > time && (!found || p < best) : p < time && (!found || p > best)) {
            best = p;
            found = true;
        }
    }
    return best;
}

// lane_area calls this whether or not the panel has shortcut focus, and each command is checked on
// its own, so several can apply in one frame.
void view_commands(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    Timeline_Host& host = *state->host;
    const auto performed = [ctx](std::string_view command) { return tessel::shortcut_performed(ctx, command); };
    // Resets only the curve editor's vertical view; reset-timeline-zoom below resets both axes.
    if (performed("reset-curve-editor-zoom")) {
        state->scroll_y = 0;
        state->zoom_y = 1.0;
    }
    if (performed("reset-timeline-zoom")) {
        state->scroll_x = 0;
        state->scroll_y = 0;
        state->zoom_x = TIMELINE_DEFAULT_ZOOM;
        state->zoom_y = 1.0;
    }
    // Gathers the keys of every automated parameter of every node; an absent or empty graph leaves
    // the view as it is.
    if (performed("fit-timeline-view-to-all") && host.graph != nullptr && !host.graph->nodes.empty()) {
        std::vector<curve::Key*> keys;
        for (graph::Node* node : host.graph->nodes)
            for (const auto& [parameter, automation] : node->parameter_automation) graph::get_all(node, parameter, &keys);
        fit(ctx, state, area, keys);
    }
    if (performed("fit-timeline-view-to-selected")) fit(ctx, state, area, selected_keys(state->selection));
    if (performed("toggle-curve-editor")) state->curve_editor_mode = !state->curve_editor_mode;
    if (performed("toggle-timeline-frame-units") && host.use_frame_units != nullptr)
        *host.use_frame_units = !*host.use_frame_units;
    if (performed("toggle-loop") && host.loop != nullptr) *host.loop = !*host.loop;
    // The host time is read once, so stepping and key navigation all start from the time at the
    // beginning of this call; a null time counts as 0.
    const double time = host.time != nullptr ? *host.time : 0;
    if (performed("step-back-once")) go_to_time(state, std::max(time - frame_length(host), 0.0));
    if (performed("go-to-next-key")) go_to_time(state, neighbour_key_time(state, time, true));
    if (performed("go-to-previous-key")) go_to_time(state, neighbour_key_time(state, time, false));
    if (performed("toggle-timeline-sync") && host.sync != nullptr) *host.sync = !*host.sync;
}

// ---------------------------------------------------------------------------------------
// Overlays

tessel::Rect time_bar(const tessel::Context* ctx, const Timeline_State* state, tessel::Rect area, double time) {
    // A divider-wide bar centred on the time's x and tall enough to cover any area; callers clip
    // it to the height they want.
    const int32_t divider = ctx->style.size(Size_Id::Divider);
    return {time_to_x(ctx, state, area.x, time) - divider / 2, area.y, divider, 1000000};
}

void loop_overlay(tessel::Context* ctx, const Timeline_State* state, tessel::Rect area) {
    const Timeline_Host& host = *state->host;
    // Drawn only when the host's callback reports looping and a region exists.
    if (host.is_looping == nullptr || !host.is_looping(host.user_data) || host.loop_region == nullptr) return;
    const tessel::Color color = ctx->style.color(loop_color(host));
    const tessel::Rect a = time_bar(ctx, state, area, (*host.loop_region)[0]);
    const tessel::Rect b = time_bar(ctx, state, area, (*host.loop_region)[1]);
    // Each region edge gets a bar at 30% alpha, and the span between them a faint 3% wash.
    tessel::draw_rect(ctx, a, scaled_alpha(color, 0.3));
    tessel::draw_rect(ctx, b, scaled_alpha(color, 0.3));
    tessel::draw_rect(ctx, {a.x + a.w, area.y, b.x - a.x, 1000000}, scaled_alpha(color, 0.03));
}

void repeat_marker(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    Timeline_Host& host = *state->host;
    if (host.repeat_frame == nullptr || host.frames_to_seconds == nullptr) return;
    const double s = ctx->style.scale;
    // b is the handle's width and half its height; r lifts the handle above the area.
    const int32_t b = at_least_one(20 * s), r = at_least_one(21 * s);
    const tessel::Rect bar = time_bar(ctx, state, area, host.frames_to_seconds(*host.repeat_frame, host.user_data));
    const tessel::Color m = scaled_alpha(ctx->style.color(Color_Id::Attention), 0.7);
    tessel::draw_rect(ctx, bar, m);
    const tessel::Rect handle{bar.x - b + at_least_one(s), area.y - r, b, 2 * b};
    const int32_t radius = ctx->style.size(Size_Id::Corner_Radius);
    // The clip ends b pixels below the handle's top, so only its upper square, holding the icon,
    // shows above the lanes.
    tessel::push_clip_rect(ctx, {0, 0, 100000, area.y - r + b}, false, 0);
    tessel::draw_rect_rounded(ctx, handle, scaled_alpha(ctx->style.color(Color_Id::Background), 0.4), radius,
                              tessel_renderer::ALL_CORNERS);
    tessel::draw_icon_image(ctx, {handle.x, handle.y, b, b}, "reset_timeline", m);
    tessel::draw_rect_rounded_outline(ctx, handle, m, radius, tessel_renderer::ALL_CORNERS);
    tessel::pop_clip_rect(ctx);
    const uint64_t id = tessel::get_id(ctx, "#repeat_sim_marker");
    tessel::update_control(ctx, id, handle, 0);
    // Dragging the handle sets the repeat frame from the mouse time, never below frame 0; the
    // tooltip shows it rounded.
    if (ctx->active_id != id || host.seconds_to_frames == nullptr) return;
    const double t = x_to_time(ctx, state, area.x, ctx->io.mouse_pos[0]);
    *host.repeat_frame = std::max(host.seconds_to_frames(t, host.user_data), 0.0);
    tessel::tooltip(ctx, fmt::format("Repeat Frame: {} f", std::lround(*host.repeat_frame)), "", true, false);
}

void scrub_tooltip(tessel::Context* ctx, const Timeline_Host& host, double time) {
    const bool shown = tessel::begin_tooltip(ctx, {}, true, false);
    if (!shown) return;
    // Two columns, a wide value and a 16-pixel unit, so the four cells form a seconds row and a
    // frames row.
    const tessel::Unit columns[] = {Unit::fill(), Unit::px(16)};
    const tessel::Unit height[] = {Unit::px(18)};
    tessel::layout_row(ctx, columns, height, true);
    const tessel::Color dim = ctx->style.color(Color_Id::Text_Dim), text = ctx->style.color(Color_Id::Text);
    // Without a conversion callback the frame shows 0; otherwise it is truncated toward zero for
    // display.
    const double frame = host.seconds_to_frames != nullptr ? host.seconds_to_frames(time, host.user_data) : 0;
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), fmt::format("{:f}", time), text, tessel::Font_Id::Font, 0);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "s", dim, tessel::Font_Id::Font, 0);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), fmt::format("{}", int64_t(frame)), text,
                              tessel::Font_Id::Font, 0);
    tessel::draw_control_text(ctx, tessel::layout_next(ctx), "f", dim, tessel::Font_Id::Font, 0);
    tessel::end_tooltip(ctx, shown);
}

// The playhead's handle over the ruler; a press on it or on the ruler scrubs, pausing
// playback until the release.
void scrubber(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    Timeline_Host& host = *state->host;
    const double s = ctx->style.scale;
    const int32_t w = at_least_one(17 * s), h = at_least_one(12 * s);
    const double time = host.time != nullptr ? *host.time : 0;
    // Centred on the playhead's x and raised by half its height plus the vertical padding above
    // the area.
    const tessel::Rect handle{time_to_x(ctx, state, area.x, time) - w / 2,
                              area.y - h / 2 - ctx->style.size(Size_Id::Padding_Y), w, h};
    // Clipping from area.x hides the handle once the playhead scrolls left of the area.
    tessel::push_clip_rect(ctx, {area.x, 0, 10000, 10000}, false, 0);
    const uint64_t id = tessel::get_id(ctx, "#scrubber");
    const uint32_t result = tessel::update_control(ctx, id, handle, 0);
    // ruler_active hands a press on the ruler to the scrubber: it takes the active id, remembers
    // whether playback was running and pauses it, and the flag is cleared so this happens once per
    // press.
    if ((result & tessel::Pressed) || state->ruler_active) {
        ctx->active_id = id;
        state->was_playing = flag(host.playing);
        if (host.playing != nullptr) *host.playing = false;
        state->ruler_active = false;
    }
    // On release, playback resumes only if it was running when the scrub began.
    if ((result & tessel::Released) && host.playing != nullptr) *host.playing = state->was_playing;
    if (ctx->active_id == id) {
        double t = x_to_time(ctx, state, area.x, ctx->io.mouse_pos[0]);
        if (snapping(ctx, host)) t = snap_time_to_frame(t, frame_length(host));
        go_to_time(state, std::max(t, 0.0));
        const int32_t mx = ctx->io.mouse_pos[0];
        // Dragging past either edge scrolls by a fifth of the overshoot each frame: 50 pixels left
        // of the area scrolls 10 pixels left.
        if (mx < area.x) state->scroll_x -= (area.x - mx) / 5.0;
        if (mx > area.x + area.w) state->scroll_x += (mx - area.x - area.w) / 5.0;
        state->scroll_x = std::max(state->scroll_x, -double(ctx->style.size(Size_Id::Padding_X)));
    }
    tessel::draw_icon(ctx, id, handle, "timeline_handle", 0);
    if (ctx->active_id == id) scrub_tooltip(ctx, host, host.time != nullptr ? *host.time : 0);
    tessel::pop_clip_rect(ctx);
}

}  // namespace

// Scroll and zoom settle before drag_keys turns mouse motion into time; the clamps keep scroll_x
// no further left of zero than the horizontal padding and zoom_x at 1 or more.
void lane_area(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    const Timeline_Host& host = *state->host;
    const tessel::Io& io = ctx->io;
    const bool in_area = tessel::mouse_over_rect(ctx, area);
    if (in_area) {
        wheel(ctx, state, area);
        // Panning starts only on a middle press inside the area but continues outside it, ending
        // once the middle button is no longer held alone.
        if (io.mouse_pressed == tessel::set_of(Mouse_Button::Middle)) state->panning = true;
        status_hints(ctx, state);
    }
    if (state->panning) {
        state->scroll_x -= io.mouse_delta[0];
        if (io.mouse_down != tessel::set_of(Mouse_Button::Middle)) state->panning = false;
    }
    // During playback with following on, the playhead is centred, overriding this frame's wheel
    // and pan scrolling.
    if (flag(host.follow_playhead) && flag(host.playing) && host.time != nullptr)
        state->scroll_x = *host.time * pixels_per_second(ctx, state) - area.w / 2;
    state->scroll_x = std::max(state->scroll_x, -double(ctx->style.size(Size_Id::Padding_X)));
    state->zoom_x = std::max(state->zoom_x, 1.0);

    drag_keys(ctx, state, area);
    selection::end_items(ctx, &state->selection, area);
    empty_space_menu(ctx, in_area);

    tessel::Panel* panel = ctx->panel_stack.back();
    // Any press inside the current clip rect gives this panel shortcut focus; the edit commands
    // run only while it has focus.
    if (!io.mouse_pressed.empty() && tessel::mouse_over_rect(ctx, ctx->clip_stack.back()))
        ctx->io.shortcuts.active_panel = panel;
    if (ctx->io.shortcuts.active_panel == panel) edit_commands(ctx, state, area);
    view_commands(ctx, state, area);
}

void lane_area_overlays(tessel::Context* ctx, Timeline_State* state, tessel::Rect area) {
    const Timeline_Host& host = *state->host;
    // The clip reaches 100 pixels above and below the area so the bars also cover the ruler and
    // the space under the lanes.
    tessel::push_clip_rect(ctx, {area.x, area.y - 100, area.w, area.h + 200}, false, 0);
    loop_overlay(ctx, state, area);
    repeat_marker(ctx, state, area);
    const double time = host.time != nullptr ? *host.time : 0;
    // The simulation time gets its own bar only when the host has a sync toggle and that time
    // differs from the playhead's.
    if (host.sync != nullptr && host.simulation_time != time)
        tessel::draw_rect(ctx, time_bar(ctx, state, area, host.simulation_time),
                          ctx->style.color(Color_Id::Node_Simulation));
    tessel::draw_rect(ctx, time_bar(ctx, state, area, time), ctx->style.color(Color_Id::Accent));
    tessel::pop_clip_rect(ctx);
    // The scrubber runs outside the overlay clip and sets its own.
    scrubber(ctx, state, area);
    // Snapshots the selection and the snapped mouse time at the end of the frame; the next frame's
    // move_keys measures snapped deltas from last_drag_time.
    state->previous_selection.clear();
    for (const auto& [key, on] : state->selection.selected) state->previous_selection.insert(key);
    state->last_drag_time = snapped_mouse_time(ctx, state, area);
}

}  // namespace tessel_graph_timeline
