#pragma once
// Row helpers of the inspector's tag rows: the standard row (14, 184, 4 and 418 pixels:
// indent, label, gap, value), a label in it, a prefixed text, a pulsing button and a
// parameter row named by a tag line with an icon and tooltip beside it.

#include <cstdint>
#include <string_view>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/graph/parameters/parameters.h"
#include "tessel/style.h"

namespace fumorant2 {

// The standard row with `text` as a dotted label (hover id "#label", for the row's
// tooltips); the next cell is the value column.
void param_row_label(tessel::Context* ctx, std::string_view text);
// The standard row with its three leading cells skipped: the next cell is the value column.
void param_row_skip_label(tessel::Context* ctx);
// When `tag` begins with `prefix`: an empty label, then the rest of the tag in `color`.
bool tag_prefix_label(tessel::Context* ctx, std::string_view prefix, std::string_view tag, tessel::Color_Id color);
// A button that pulses in the Attention colour to draw the eye; the button's flags.
uint32_t pulse_button(tessel::Context* ctx, std::string_view label);

struct Tagged_Row {
    tessel::Rect rect;
    bool found = false;  // the tag carried the prefix
};
// A tag "<prefix><parameter name> <tooltip>": the parameter's row with `row_flags`, and
// `icon` right of it showing the tooltip while hovered. A name the node type lacks draws
// nothing (logged once per type and name).
Tagged_Row param_row_with_icon(tessel::Context* ctx, tessel_graph_parameters::Parameters_Host* host,
                               graph::Node* node, std::string_view tag, std::string_view prefix, std::string_view icon,
                               uint64_t row_flags);
// The node type's parameter of that name; none, logged once per type and name, when it
// has no such parameter.
std::optional<int64_t> tagged_parameter(graph::Node* node, std::string_view name);

// A caption such as a component letter, centred in the next cell widened by two spacings
// on each side (narrow cells between columns), in Text_Dim.
void component_label_cell(tessel::Context* ctx, std::string_view text);

}  // namespace fumorant2
