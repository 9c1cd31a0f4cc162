#pragma once
// What the modulator node types ("Mod: ...") share: the tabs "Output" and "Main", the
// output pin that carries the signal, and the parameter lists of those tabs.

#include <array>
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

// The sum at t of the enabled modulators linked to the pin (relays followed), called
// directly rather than through the per-step cache; nothing linked gives (0, 0, 0). `self`
// is on the evaluation path meanwhile, and a modulator already on it (a cycle of
// Combine, Time Shift or Math nodes) adds nothing.
std::array<double, 3> sum_linked_modulator_outputs(Node* self, const Pin* pin, double t);

}  // namespace graph
