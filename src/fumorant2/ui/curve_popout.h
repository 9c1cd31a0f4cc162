#pragma once
// The inspector's curve helpers: the toggle and the floating window that show a curve in a
// large editor, and the row of buttons that flip a curve or replace it by a preset shape.
//
//   if (curve_popout_toggle(ctx, window_text)) ...;           // in its 24-pixel cell
//   curve_popout_window(ctx, window_text, keys, color, dialog);  // every frame
//   curve_preset_buttons(ctx, "#curve_data0", keys);

#include <string_view>

#include "curve/curve.h"
#include "tessel/context.h"

namespace dialog_box {
struct Dialog_Box;
}

namespace fumorant2 {

// "<label>##curve_editor_window": two curves with one label share one window.
std::string curve_popout_window_text(std::string_view label);

// The button that opens the window `window_text` (hashed in the current id scope)
// centred and in front of every other window, or closes it while it is open; its icon
// says which. True in the frame it was pressed.
bool curve_popout_toggle(tessel::Context* ctx, std::string_view window_text);

// The window with a large curve editor over the keys and the preset buttons, while it is
// open; nothing otherwise (it is never created here). A failed save of the keys is shown
// in `dialog` when there is one.
void curve_popout_window(tessel::Context* ctx, std::string_view window_text, curve::Key_Array& keys,
                         tessel::Color color, dialog_box::Dialog_Box* dialog);

// Flip buttons and ten preset shapes in the next cell, under the id of `id_text`.
void curve_preset_buttons(tessel::Context* ctx, std::string_view id_text, curve::Key_Array& keys);

}  // namespace fumorant2
