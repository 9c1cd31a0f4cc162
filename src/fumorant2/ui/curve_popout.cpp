/*
 * The popout toggle and window find each other by window id. The toggle hashes the window text in
 * the current id scope, looks the window up without creating it, and opens or closes it. The
 * window function is called every frame with the same text and draws only while that window is
 * open. Inside it, a large curve editor edits the caller's keys in place, with percentage axes,
 * and the flip and preset buttons sit below. The preset row can also be placed by itself in any
 * layout cell.
 */
#include "fumorant2/ui/curve_popout.h"

#include <string>

#include <fmt/format.h>

#include "tessel/button.h"
#include "tessel/curve_editor/curve_editor.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/layout.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/plots.h"
#include "tessel/splitter.h"
#include "tessel/state.h"
#include "tessel/style_stack.h"
#include "tessel/tooltip.h"
#include "tessel/window.h"
#include "tessel/window_open.h"

namespace fumorant2 {

using tessel::Unit;

namespace {

constexpr uint64_t TOGGLE_FLAGS = 0x8055;
constexpr uint64_t ROW_BUTTON_FLAGS = 0x8201;
constexpr uint64_t POPOUT_FLAGS = tessel::Resizable | tessel::No_Create | tessel::No_Content_Padding;

// One preset button: its id text, its icon name and the shape applied when it is pressed.
struct Preset_Button {
    std::string_view label;
    std::string_view icon;
    curve::Curve_Preset preset;
};

// The buttons are drawn left to right in this order, and the row is split into as many parts as
// this array has entries.
constexpr Preset_Button PRESET_BUTTONS[] = {
    {"##On", "curve_align_up", curve::Curve_Preset::All_on},
    {"##Off", "curve_align_down", curve::Curve_Preset::All_off},
    {"##Up", "curve_grow_right", curve::Curve_Preset::Ramp_up},
    {"##Down", "curve_grow_left", curve::Curve_Preset::Ramp_down},
    {"##UpDown", "curve_middle_up", curve::Curve_Preset::Ramp_up_down},
    {"##DownUp", "curve_middle_down", curve::Curve_Preset::Ramp_down_up},
    {"##UpSmooth", "curve_grow_right_smooth", curve::Curve_Preset::Ramp_up_smooth},
    {"##DownSmooth", "curve_grow_left_smooth", curve::Curve_Preset::Ramp_down_smooth},
    {"##UpDownSmooth", "curve_middle_up_smooth", curve::Curve_Preset::Ramp_up_down_smooth},
    {"##DownUpSmooth", "curve_middle_down_smooth", curve::Curve_Preset::Ramp_down_up_smooth},
};

// Both axes read 0 to 100; "%%" prints a literal percent sign after the value.
const tessel::Graph_Axis PERCENT_AXIS{0, 100, "%.0f %%"};

}  // namespace

std::string curve_popout_window_text(std::string_view label) { return fmt::format("{}##curve_editor_window", label); }

bool curve_popout_toggle(tessel::Context* ctx, std::string_view window_text) {
    const uint64_t window_id = tessel::get_id(ctx, window_text);
    // The lookup uses No_Create, so drawing the toggle never creates the window.
    tessel::Window* existing = tessel::get_window_by_id(ctx, window_id, tessel::No_Create);
    const bool open = existing != nullptr && existing->open;
    const std::string_view icon = open ? "exit_fullscreen" : "enter_fullscreen";
    // On every frame the button is not submitted, this returns false and leaves the window
    // untouched.
    if (!(tessel::button(ctx, "###open_popout", icon, TOGGLE_FLAGS) & tessel::Submitted)) return false;
    if (open) {
        // Closing only clears the open flag, so the window object stays for the next opening.
        existing->open = false;
        return true;
    }
    // Opening resets the window's panel state, so every opening starts from a cleared panel.
    tessel::open_window_centred(ctx, window_id)->panel = {};
    return true;
}

void curve_popout_window(tessel::Context* ctx, std::string_view window_text, curve::Key_Array& keys,
                         tessel::Color color, dialog_box::Dialog_Box* dialog) {
    // The first size is 800 x 400 pixels, resolved through the style's units. Because POPOUT_FLAGS
    // includes No_Create, begin_window draws nothing unless the toggle opened the window.
    const tessel::Rect initial{0, 0, tessel::resolve_unit(ctx, Unit::px(800)), tessel::resolve_unit(ctx, Unit::px(400))};
    if (!tessel::begin_window(ctx, window_text, initial, POPOUT_FLAGS)) return;
    tessel::Rect body = ctx->clip_stack.back();
    // The shade covers the content clip extended 39 pixels down, drawn at three quarters of the
    // background colour's alpha.
    body.h += tessel::resolve_unit(ctx, Unit::px(39));
    tessel::Color shade = ctx->style.color(tessel::Color_Id::Background2);
    shade.a = uint8_t(shade.a * 0.75);
    tessel::draw_rect(ctx, body, shade);

    // The grid has two columns, a 38-pixel gutter for value labels and the editor. It has four
    // rows: the editor filling the rest, a 12-pixel label strip, a row one control high, and a
    // 1-pixel row.
    const Unit columns[] = {Unit::px(38), Unit::fill()};
    const Unit heights[] = {Unit::fill(), Unit::px(12), Unit::of(tessel::Size_Id::Height), Unit::px(1)};
    tessel::layout_row(ctx, columns, heights, true);
    tessel::layout_next(ctx);  // room for the value labels
    const tessel::Rect editor = tessel::layout_next(ctx);
    tessel::queue_rect(ctx, editor);
    // The editor draws under a clip to its own cell; the clip is popped before the axes are drawn,
    // so the axis labels can fall outside it.
    tessel::push_clip_rect(ctx, editor, true, 0);
    tessel::Rect view{};
    // The editor writes the visible value range into `view`, and the axes below use it to place
    // their labels.
    tessel_curve_editor::curve_editor(ctx, "##popout_curve", keys, color, true, &view, false, dialog);
    tessel::pop_clip_rect(ctx);
    tessel::draw_graph_axes(ctx, view, editor, PERCENT_AXIS, PERCENT_AXIS);

    tessel::layout_next(ctx);  // the 12-pixel row under the editor, where the labels run
    tessel::layout_next(ctx);
    // The button row is inset 8 pixels from the left.
    const Unit buttons_row[] = {Unit::px(8), Unit::fill()};
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    tessel::layout_row(ctx, buttons_row, height, true);
    tessel::layout_next(ctx);
    curve_preset_buttons(ctx, "#curve_button_row", keys);
    tessel::end_window(ctx);
}

void curve_preset_buttons(tessel::Context* ctx, std::string_view id_text, curve::Key_Array& keys) {
    // The cells have zero padding; this layout and the id pushed below are both popped at the end,
    // in reverse order.
    tessel::push_cell_layout(ctx, Unit::px(0), Unit::px(0));
    const Unit columns[] = {Unit::px(52), Unit::px(260)};
    const Unit height[] = {Unit::of(tessel::Size_Id::Height)};
    // A 52-pixel column holds the two flip buttons and a 260-pixel column holds the ten presets.
    tessel::layout_row(ctx, columns, height, true);
    tessel::push_id_raw(ctx, id_text);

    // Each layout_split below is followed by a pop_clip_rect, so the two must stay paired if
    // buttons are added.
    tessel::layout_split(ctx, 2);
    if (tessel::button(ctx, "##Flip H", "curve_flip_horizontal", ROW_BUTTON_FLAGS) & tessel::Submitted)
        tessel_curve_editor::flip_horizontally(keys);
    tessel::tooltip(ctx, "Flip Horizontally", "", false, false);
    if (tessel::button(ctx, "##Flip V", "curve_flip_vertical", ROW_BUTTON_FLAGS) & tessel::Submitted)
        tessel_curve_editor::flip_vertically(keys);
    tessel::tooltip(ctx, "Flip Vertically", "", false, false);
    tessel::pop_clip_rect(ctx);

    tessel::layout_split(ctx, int32_t(std::size(PRESET_BUTTONS)));
    // Each preset pressed this frame replaces the keys with its shape.
    for (const Preset_Button& b : PRESET_BUTTONS)
        if (tessel::button(ctx, b.label, b.icon, ROW_BUTTON_FLAGS) & tessel::Submitted)
            curve::apply_preset(keys, b.preset);
    tessel::pop_clip_rect(ctx);

    tessel::pop_id(ctx);
    tessel::pop_layout(ctx);
}

}  // namespace fumorant2
