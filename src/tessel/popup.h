#pragma once
// Windows opened by a widget and placed beside it: popups (menus, dropdown lists),
// submenus, tooltips and the searchable palette.
//
//   if (button(...) & Clicked) toggle_popup(ctx, "menu");
//   if (begin_popup(ctx, "menu", Unit::px(200))) { ...items...; end_popup(ctx); }
//
//   widget(...);
//   if (bool shown = begin_tooltip(ctx, {}, false, false)) { text(...); end_tooltip(ctx, shown); }

#include <cstdint>
#include <string_view>

#include "tessel/context.h"
#include "tessel/options.h"
#include "tessel/panel.h"
#include "tessel/window.h"

namespace tessel {

inline constexpr uint64_t POPUP_FLAGS = No_Title_Bar | Auto_Size | No_Content_Padding | No_Create | Popup;
inline constexpr uint64_t TOOLTIP_FLAGS = No_Title_Bar | Auto_Size;
inline constexpr uint64_t PALETTE_FLAGS = No_Title_Bar | Use_Corner_Radius2 | No_Create | Popup | Modal;

// Seconds of hover before an unforced tooltip shows.
inline constexpr double TOOLTIP_DELAY = 0.45;

// Opens the label's window (a popup, or a tool window such as the colour picker) at the
// mouse on top of every window; a press this frame does not fall through to what lies below.
void open_popup(Context* ctx, std::string_view label);
// Opens the label's popup as open_popup does, or closes it when open.
void toggle_popup(Context* ctx, std::string_view label);
// Begins the open popup of the label under the last widget (above it when there is no
// room below), at least as wide as the widget and `min_width`. True: fill it, then
// end_popup.
bool begin_popup(Context* ctx, std::string_view label, Unit min_width);
void end_popup(Context* ctx);
// Closes every open popup of the window stack: choosing an entry closes the whole menu
// cascade.
void close_popups(Context* ctx);

// A menu entry in the next cell whose popup opens beside it while the mouse rests on it
// and stays open while the mouse travels to it. True: fill it, then end_popup.
bool begin_submenu(Context* ctx, std::string_view label, std::string_view icon);

// The tooltip of the last widget: after TOOLTIP_DELAY of hover (never while it is held),
// or at once with `force`. Above the widget (below when that leaves the bounds), or
// beside it; a rectangle with a width places it there instead. Hand the result to
// end_tooltip.
bool begin_tooltip(Context* ctx, Rect rect, bool force, bool beside);
void end_tooltip(Context* ctx, bool opened);

// The body of a searchable list window: what it chose, if anything.
using List_Window_Body = bool (*)(Context* ctx, void* data);
// The centred modal palette of the name, once the application opened it; the body fills
// it. False while it is closed.
bool searchable_list_window(Context* ctx, std::string_view name, List_Window_Body body, void* data);

}  // namespace tessel
