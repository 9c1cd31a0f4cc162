#pragma once
// The built-in gradients the editor offers under the user's own presets: fire, smoke,
// explosion, magic and the like. Built before main runs; read-only.

#include <vector>

#include "color_gradient/color_gradient.h"

namespace tessel_color_gradient {

extern const std::vector<color_gradient::Color_Gradient> factory_presets;

}  // namespace tessel_color_gradient
