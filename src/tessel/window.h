#pragma once
// Windows: floating rectangles of UI with their own z-order. Menus, popups, tooltips,
// dialogs and tool windows are all windows. begin_window is called every frame the window
// should show; it places and sizes it, draws its frame, handles moving, resizing and
// closing, and begins its body panel.
//
//   if (begin_window(ctx, "Settings", {100, 100, 300, 200}, Resizable)) {
//       ...widgets...
//       end_window(ctx);
//   }
//
// The rectangle given is only the first one; later frames keep what the user made of it.

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Window flags; the low bits are the panel and clip options (options.h, panel.h), which
// a window passes on to its clip and its body panel.
inline constexpr uint64_t No_Title_Bar = 0x20;
inline constexpr uint64_t Clip_To_Parent = uint64_t(1) << 32;
inline constexpr uint64_t No_Shadow = uint64_t(1) << 38;
inline constexpr uint64_t Callout_Top = uint64_t(1) << 39;  // a notch centred on the edge, pointing at a widget
inline constexpr uint64_t Callout_Bottom = uint64_t(1) << 40;
inline constexpr uint64_t Callout_Left = uint64_t(1) << 41;
inline constexpr uint64_t Callout_Right = uint64_t(1) << 42;
// No_Create (bit 43) is in options.h.
inline constexpr uint64_t No_Close_Button = uint64_t(1) << 44;
inline constexpr uint64_t No_Move = uint64_t(1) << 45;
inline constexpr uint64_t Popup = uint64_t(1) << 46;  // closes on a press outside it
inline constexpr uint64_t Modal = uint64_t(1) << 47;  // dims what is behind, stays on top, holds the hover
inline constexpr uint64_t Resizable = uint64_t(1) << 48;

// True when the window exists and is open; the caller then builds the body and calls
// end_window. False pushes nothing. Stays true in the frame its close button is clicked.
bool begin_window(Context* ctx, std::string_view name, Rect rect, uint64_t flags);
void end_window(Context* ctx);

}  // namespace tessel
