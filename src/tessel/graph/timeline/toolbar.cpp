/*
 * Draws the timeline's two-row toolbar. The first row holds the transport buttons, the loop
 * toggle, the time in the other unit, the editable play position and their shared units menu. The
 * second row holds the search box and the mode toggles. Buttons act mostly through named shortcut
 * commands, so a click and a keyboard shortcut take the same path. Values the host does not supply
 * are skipped or shown as empty cells.
 */
#include "tessel/graph/timeline/toolbar.h"

#include <array>
#include <string>

#include "tessel/button.h"
#include "tessel/draw.h"
#include "tessel/graph/timeline/keying.h"
#include "tessel/graph/timeline/time_field.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/layout.h"
#include "tessel/menu.h"
#include "tessel/options.h"
#include "tessel/popup.h"
#include "tessel/shortcuts.h"
#include "tessel/splitter.h"
#include "tessel/style_stack.h"
#include "tessel/textbox.h"
#include "tessel/tooltip.h"
#include "tessel/value_text.h"

namespace tessel_graph_timeline {

using tessel::Color_Id;
using tessel::Size_Id;
using tessel::Unit;

namespace {

constexpr uint64_t TOOL_FLAGS = 0x8215;
constexpr uint64_t LOCKED_TOOL_FLAGS = 0x821D;  // drawn without interaction
constexpr uint64_t SEARCH_FLAGS = tessel::Search_Icon | tessel::Clear_Button | tessel::Live_Update;
constexpr std::string_view UNITS_COMMAND = "toggle-timeline-frame-units";

struct Transport_Button {
    std::string_view id, icon, command;
};

void transport_buttons(tessel::Context* ctx, Timeline_State* state) {
    const Timeline_Host& host = *state->host;
    const bool playing = host.playing != nullptr && *host.playing;
    // The play/pause cell swaps its icon with the playing state, but always sends the "pause"
    // command.
    const std::array<Transport_Button, 6> buttons = {{
        {"##reset", "reset_timeline", "reset"},
        {"##step-back", "move_back", "step-back-once"},
        {"##prev-key", "timeline_prev_key", "go-to-previous-key"},
        {"##play/pause", playing ? "pause_timeline" : "play_timeline", "pause"},
        {"##next-key", "timeline_next_key", "go-to-next-key"},
        {"##step", "move_forward", "step-once"},
    }};
    tessel::layout_split(ctx, int32_t(buttons.size()));
    for (const Transport_Button& b : buttons) {
        // While playback is locked, the play/pause button is drawn with the locked flags and its
        // click is ignored.
        const bool locked = b.command == "pause" && host.playback_locked;
        const uint32_t result = tessel::button(ctx, b.id, b.icon, locked ? LOCKED_TOOL_FLAGS : TOOL_FLAGS);
        if ((result & tessel::Submitted) && !locked)
            tessel::perform_shortcut(ctx, b.command == "reset" ? reset_command(ctx->io.modifiers) : b.command);
        tessel::shortcut_tooltip(ctx, b.command, "");
    }
    tessel::pop_clip_rect(ctx);
}

void loop_cell(tessel::Context* ctx, Timeline_State* state) {
    const Timeline_Host& host = *state->host;
    // A host-supplied loop button replaces the built-in toggle.
    if (host.loop_button != nullptr) {
        host.loop_button(ctx, host.user_data);
        return;
    }
    tessel::icon_toggle(ctx, "##toggle_loop", host.loop, "loop_timeline", "loop_timeline_active", TOOL_FLAGS);
}

// The time in the other unit; it brightens under the mouse, a click swaps the units.
void alternate_unit_readout(tessel::Context* ctx, Timeline_State* state) {
    const tessel::Style& style = ctx->style;
    const tessel::Rect cell = tessel::layout_next(ctx);
    const uint64_t id = tessel::get_id(ctx, "#alt_time_unit");
    const uint32_t result = tessel::update_control(ctx, id, cell, 0);
    const bool lit = ctx->hover_id == id || ctx->active_id == id;
    const tessel::Color text = style.color(lit ? Color_Id::Text : Color_Id::Text_Dim);
    // Both text colours step up one level while the cell is hovered or active.
    const tessel::Color dim = style.color(lit ? Color_Id::Text_Dim : Color_Id::Dimmer);
    tessel::push_color(ctx, Color_Id::Text, text);
    tessel::push_color(ctx, Color_Id::Text_Dim, dim);
    tessel::push_font(ctx, tessel::Font_Id::Font, ctx->style.fonts[size_t(tessel::Font_Id::Font_Small)]);
    const int32_t spacing = style.size(Size_Id::Spacing_X);
    const std::string shown = alternate_time_text(*state->host, *state->host->time);
    // The text rectangle extends by the horizontal spacing on each side, so it may draw slightly
    // past the outlined cell.
    tessel::draw_value_text(ctx, {cell.x - spacing, cell.y, cell.w + 2 * spacing, cell.h}, shown, 0);
    tessel::pop_font(ctx);
    tessel::pop_color(ctx);
    tessel::pop_color(ctx);
    tessel::draw_rect_rounded_outline(ctx, cell, style.color(Color_Id::Widget), style.size(Size_Id::Corner_Radius),
                                      tessel_renderer::ALL_CORNERS);
    if (result & tessel::Clicked) tessel::perform_shortcut(ctx, UNITS_COMMAND);
    // Right-click opens the same units menu as the play position.
    if (result & tessel::Right_Clicked) tessel::open_popup(ctx, "#numberbox_context");
    tessel::shortcut_tooltip(ctx, UNITS_COMMAND, "Toggle Between Seconds / Frames");
}

void play_position(tessel::Context* ctx, Timeline_State* state) {
    Timeline_Host& host = *state->host;
    double time = *host.time;
    // The id is computed the same way as the time field's, so the right-press check below can tell
    // when that field is active.
    const uint64_t id = tessel::hash_label(tessel::id_seed(ctx), "#play_position");
    if (time_field(ctx, state, "#play_position", &time, true, 0x1000) & tessel::Changed) go_to_time(state, time);
    if (ctx->active_id == id && ctx->io.mouse_pressed.has(tessel::Mouse_Button::Right))
        tessel::open_popup(ctx, "#numberbox_context");
}

void units_menu(tessel::Context* ctx, Timeline_State* state) {
    if (!tessel::begin_context_menu(ctx, "#numberbox_context")) return;
    tessel::push_size(ctx, Size_Id::Spacing_Y, Unit::px(0));
    const Unit widths[] = {Unit::of(Size_Id::Width)};
    const Unit heights[] = {Unit::of(Size_Id::Menu_Item_Height)};
    tessel::layout_row(ctx, widths, heights, true);
    const bool frames = state->host->use_frame_units != nullptr && *state->host->use_frame_units;
    // The item is labelled with the unit it switches to.
    tessel::shortcut_menu_item(ctx, UNITS_COMMAND, frames ? "Use Seconds" : "Use Frames", "", 0);
    tessel::pop_size(ctx);
    tessel::end_popup(ctx);
}

void search_box(tessel::Context* ctx, Timeline_State* state) {
    if (tessel::shortcut_performed(ctx, "search-timeline")) {
        // The search shortcut focuses the textbox by making the id of `search_text` the active id.
        ctx->active_id = tessel::get_id_ptr(ctx, &state->search_text);
        ctx->updated_active = true;
    }
    tessel::textbox(ctx, &state->search_text, "Search", SEARCH_FLAGS);
}

struct Mode_Toggle {
    std::string_view id;
    // An empty cell keeps the other toggles in their places.
    bool* value;  // nil: the cell stays empty
    std::string_view icon_off, icon_on, command;
};

void mode_toggles(tessel::Context* ctx, Timeline_State* state) {
    Timeline_Host& host = *state->host;
    // Recording is toggled through a local copy, so the host's flag is never written here; only
    // the command changes it.
    bool recording = host.recording != nullptr && *host.recording;
    const std::array<Mode_Toggle, 5> toggles = {{
        {"##toggle_curve_editor", &state->curve_editor_mode, "curve_mode_off", "curve_mode_on", "toggle-curve-editor"},
        {"##toggle_autokey", host.autokey, "autokey_off", "autokey_on", "toggle-timeline-autokey"},
        {"##toggle_recording", host.recording != nullptr ? &recording : nullptr, "input_record_off", "input_record_on",
         "toggle-timeline-recording"},
        {"##toggle_timeline_desync", host.sync, "sync_sim", "sync_sim_active", "toggle-timeline-sync"},
        {"##toggle_follow", host.follow_playhead, "follow_playhead", "follow_playhead_active", "toggle-follow-playhead"},
    }};
    tessel::layout_split(ctx, int32_t(toggles.size()));
    for (const Mode_Toggle& t : toggles) {
        if (t.value == nullptr) {
            // An absent value still uses up its layout cell.
            tessel::layout_next(ctx);
            continue;
        }
        const uint32_t result = tessel::icon_toggle(ctx, t.id, t.value, t.icon_off, t.icon_on, TOOL_FLAGS);
        // The application owns the recording switch: starting to record also starts play.
        if (t.value == &recording && (result & tessel::Changed)) tessel::perform_shortcut(ctx, t.command);
        tessel::shortcut_tooltip(ctx, t.command, "");
    }
    tessel::pop_clip_rect(ctx);
}

}  // namespace

std::string_view reset_command(tessel::Modifiers modifiers) {
    // The whole modifier set must equal {Shift}; Shift with Ctrl gives "reset".
    return modifiers == tessel::set_of(tessel::Modifier_Key::Shift) ? "hard-reset" : "reset";
}

void timeline_toolbar(tessel::Context* ctx, Timeline_State* state) {
    tessel::push_cell_layout(ctx, Unit::of(Size_Id::Spacing_X), Unit::of(Size_Id::Spacing_Y));
    // Widths: transport 151, loop 25, a fill spacer, the other-unit readout 48 and the play
    // position 64.
    const Unit first_row[] = {Unit::px(151), Unit::px(25), Unit::fill(), Unit::px(48), Unit::px(64)};
    tessel::layout_row(ctx, first_row, {}, true);
    transport_buttons(ctx, state);
    loop_cell(ctx, state);
    tessel::layout_next(ctx);
    alternate_unit_readout(ctx, state);
    play_position(ctx, state);
    units_menu(ctx, state);

    // Search 160, a fill spacer, then the five mode toggles in 130.
    const Unit second_row[] = {Unit::px(160), Unit::fill(), Unit::px(130)};
    tessel::layout_row(ctx, second_row, {}, true);
    search_box(ctx, state);
    tessel::layout_next(ctx);
    mode_toggles(ctx, state);
    tessel::pop_layout(ctx);
}

}  // namespace tessel_graph_timeline
