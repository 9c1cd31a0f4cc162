#pragma once
// The colour picker's lists of recent and saved colours, one record that the program keeps
// in its configuration and hands to every picker. Header-only, so that the configuration
// code holds it without linking the toolkit.

#include <array>
#include <vector>

namespace tessel {

// Red, green, blue and alpha, each in 0..1: a colour as the picker edits it, so a bright
// colour is kept at its hue and shade, not at its intensity.
using Swatch_Color = std::array<double, 4>;

struct Color_Picker_Config {
    std::vector<Swatch_Color> recent_colors;  // oldest first; one more each time a picker closes
    std::vector<Swatch_Color> saved_colors;   // the user's, in the order they were added
    bool show_saved = false;                  // the swatch section shows saved_colors, else recent_colors
};

}  // namespace tessel
