#pragma once
// The part of a context menu that edits curve keys: the interpolation of their segments,
// the kind of their tangent handles, and a reset of the handles. The curve editor and the
// timeline call it inside their own context-menu popup; every choice applies to all the
// keys at once and closes the menu.

#include <span>

#include "curve/curve.h"
#include "tessel/context.h"

namespace tessel {

// The submenus "Interpolation Mode" and "Handle Type" and the entry "Reset Handle", applied
// to the selected keys, or to `key` alone when none are selected. The check marks show
// `key`'s settings. "Reset Handle" gives handles `handle_length` long on the time axis.
void curve_key_menu(Context* ctx, curve::Key* key, std::span<curve::Key* const> selected, double handle_length);

}  // namespace tessel
