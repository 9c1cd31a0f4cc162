#pragma once
// Text widgets without interaction and the small composite rows settings windows and
// editors repeat: plain and coloured labels, a label with a dotted leader to the cell's
// right edge, a value with its unit, a caption row with an optional attention badge, a
// checkbox row that shows only while a search matches it, a labelled dropdown row, a check box row with a colour, and the
// widget outline that honours the corner options. Each takes the next layout cell.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// The text before its last "##" with an optional icon, in Text.
void label(Context* ctx, std::string_view text, std::string_view icon);
void label_colored(Context* ctx, std::string_view text, Color_Id color, uint64_t options);
// `highlights` are byte ranges of the text (search hits); the leader runs from the text's
// end to the cell's right edge, and is left out when the text fills the cell.
void dotted_label(Context* ctx, std::string_view text, std::span<const std::array<int32_t, 2>> highlights);
// The value through the printf-style `format` ("%v", "%.2f") in Text, then the unit, dim.
void value_label(Context* ctx, double value, std::string_view unit, std::string_view format);

// Nothing with No_Background; a square border with Square_Corners; otherwise a rounded
// outline over the corners the options leave rounded.
void draw_widget_outline(Context* ctx, Rect rect, Color_Id color, uint64_t options);

// Icon, caption and value text in a row of Header_Height; a non-empty `attention` adds a
// badge at the right whose tooltip holds that text.
void caption_row(Context* ctx, std::string_view caption, std::string_view value, std::string_view icon,
                 std::string_view attention);

// A dotted label and the checkbox "Enabled", in the next two cells, only while `search`
// matches the label (its hits highlighted); otherwise nothing, and no cell is taken. True
// when shown.
bool search_checkbox_row(Context* ctx, std::string_view label, bool* flag, std::string_view search);

// The label, dim, and a dropdown of the items on a Widget-coloured row. Submitted and
// Changed when a different item was chosen.
uint32_t dropdown_row(Context* ctx, std::string_view label, std::span<const std::string_view> items, int64_t* index);
// A switch paired with a colour: the label, dim, then two 75-pixel columns for a check box
// bound to the flag and a swatch that opens the colour picker, on a Widget-coloured row.
// The row's ids hang off the flag's address, which must outlive the frame.
void checkbox_color_row(Context* ctx, std::string_view label, bool* flag, std::span<double, 3> color);

}  // namespace tessel
