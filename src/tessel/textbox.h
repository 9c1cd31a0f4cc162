#pragma once
// The text-entry widget: one line or many, caret, selection, undo, clipboard, password
// masking, a search icon, a clear button and file drops. While the box is active its text
// is edited in the context's Text_Edit_State; the caller's string changes when the edit is
// committed (or at every change with Live_Update). Every way of leaving the box commits.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "binser/names.h"
#include "tessel/context.h"
#include "tessel/io.h"

namespace tessel {

// The option bits a text box reads beside those of options.h and No_Background (panel.h).
enum Textbox_Option : uint64_t {
    Align_Center = 0x1,
    Align_Right = 0x2,      // inactive single-line text wider than the box shows its end
    No_Ellipsis = 0x40,
    Multi_Line = 0x100000,
    Enter_Submits = 0x200000,  // with Multi_Line: Return commits instead of breaking the line
    Live_Update = 0x800000,    // the caller's string is written at every change
    Search_Icon = 0x1000000,
    Clear_Button = 0x2000000,  // hidden while the text is empty
    Password = 0x4000000,
    Number_Step = 0x8000000,   // Up and Down step the number at the caret
};
FUMO_ENUM_NAMES(Textbox_Option, Align_Center, Align_Right, No_Ellipsis, Multi_Line, Enter_Submits, Live_Update,
                Search_Icon, Clear_Button, Password, Number_Step)

enum class Text_Edit_Action : int32_t {
    Undo, Redo, Cut, Copy, Paste, Select_All, Delete_Left, Delete_Right, Delete_Word_Left, Delete_Word_Right,
    Newline, Left, Right, Up, Down, Word_Left, Word_Right, Text_Start, Text_End, Line_Start, Line_End,
    Select_Left, Select_Right, Select_Up, Select_Down, Select_Word_Left, Select_Word_Right, Select_Text_Start,
    Select_Text_End, Select_Line_Start, Select_Line_End,
};

struct Text_Edit_Key_Binding {
    Modifiers modifiers;
    Key key = Key::Invalid;
    Text_Edit_Action action = Text_Edit_Action::Undo;
};
// Scanned in order; a row applies when the modifiers are exactly these.
extern const std::span<const Text_Edit_Key_Binding> text_edit_key_bindings;
// The actions a single-line box ignores.
bool is_multi_line_only_action(Text_Edit_Action action);

// The rounded background of a text-like widget, shaped by the corner options.
int32_t corner_radius(const Context* ctx, uint64_t flags);
void draw_widget_background(Context* ctx, Rect rect, uint64_t flags, Color_Id color);

uint32_t textbox_raw(Context* ctx, uint64_t id, Rect rect, std::string* text, std::string_view placeholder,
                     uint64_t flags);
// Identified by the string's address, placed in the next layout cell.
uint32_t textbox(Context* ctx, std::string* text, std::string_view placeholder, uint64_t flags);

}  // namespace tessel
