#pragma once
// The option word every widget, window and panel call takes, and the result word that
// interaction gives back. Widget families add their own option bits beside these.

#include <cstdint>

namespace tessel {

// Option bits (u64).
enum Option : uint64_t {
    Disabled = 0x8,
    Keep_Active = 0x80,          // stays active after the release (text entry); takes Tab focus
    Escape_Deactivates = 0x100,
    Square_Corners = 0x200,
    Top_Corners_Only = 0x400,
    Bottom_Corners_Only = 0x800,
    Right_Corners_Only = 0x1000,
    Left_Corners_Only = 0x2000,
    Use_Corner_Radius2 = 0x4000,
    Hand_Cursor = 0x8000,
    High_Priority = 0x10000,     // wins the hover over every control without it
    No_Tab_Focus = 0x400000,
    No_Create = uint64_t(1) << 43,  // window flag: look up, never create
};

// Result bits (u32).
enum Result : uint32_t {
    Submitted = 0x1,
    Changed = 0x2,
    Clicked = 0x4,
    Held = 0x8,
    Right_Clicked = 0x10,
    Pressed = 0x20,
    Released = 0x40,
    Hovered = 0x80,
    Unhovered = 0x100,
};

}  // namespace tessel
