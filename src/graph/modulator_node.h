#pragma once
// What the modulator node types ("Mod: ...") share: the tabs "Output" and "Main", the
// output pin that carries the signal, and the parameter lists of those tabs.

#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"

namespace graph {

inline constexpr std::string_view modulator_output_tab = "Output";
inline constexpr std::string_view modulator_main_tab = "Main";
inline const std::vector<std::string_view> modulator_tabs = {modulator_output_tab, modulator_main_tab};

inline constexpr std::string_view signal_pin_description = "Signal to send to exposed parameter(s)";
inline Pin_Info_Base signal_output_pin(std::string_view description = signal_pin_description) {
    return {.label = "Signal", .description = description};
}

// "Output": the signal display; "Main": the type's parameters in index order; any other
// tab: nothing.
void modulator_get_parameters(Node* node, std::string_view tab, std::vector<std::string>* res);

}  // namespace graph
