#pragma once
// The editable value of one node parameter in the value cell of a parameter row: one
// widget per value type, written straight into the node. A live pin disables it; a right
// click opens the row's "#context_menu"; with auto-keying a change also sets a key.

#include <array>
#include <cstdint>
#include <string_view>

#include "graph/node.h"
#include "tessel/context.h"
#include "tessel/style.h"
#include "tessel/graph/parameters/parameters.h"

namespace tessel_graph_parameters {

// The value cell's columns: a narrow label column before each of four widget columns.
inline constexpr std::array<tessel::Unit, 8> VALUE_COLUMNS = {
    tessel::Unit::px(4), tessel::Unit::px(126), tessel::Unit::px(4), tessel::Unit::px(126),
    tessel::Unit::px(4), tessel::Unit::px(126), tessel::Unit::px(4), tessel::Unit::px(126)};

// Interaction flags of the value widget (bit 0 and 1 changed or committed, 0x10 right click).
uint32_t param_widget(tessel::Context* ctx, Parameters_Host* host, graph::Node* node, int64_t id, uint64_t flags);
uint32_t param_enum_dropdown(tessel::Context* ctx, graph::Node* node, int64_t id, uint64_t flags);
uint32_t param_enum_buttons(tessel::Context* ctx, graph::Node* node, int64_t id);
// A component label in the next (narrow) cell, widened into its neighbours' spacing.
void param_component_label(tessel::Context* ctx, std::string_view text);
const graph::Value_Kind* get_parameter_type(graph::Node* node, int64_t id);

// The nearest whole number (halves away from zero) one step down or up, held to the
// bound unless the flags lift it (a NaN becomes the bound).
double step_integer(double value, bool up, graph::Min_Max_Float bounds, uint64_t flags);

// The preset list's label for a size: the name of the last preset of that size, else
// "Custom".
std::string_view dimension_preset_label(const std::vector<Image_Dimension_Preset>& presets, int64_t w, int64_t h);

// Whether a live node drives the parameter through its pin (through relays too).
bool is_parameter_pin_live(graph::Node* node, int64_t id);

}  // namespace tessel_graph_parameters
