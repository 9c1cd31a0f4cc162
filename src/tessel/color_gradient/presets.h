#pragma once
// The complete colour-gradient editor as the gradient window shows it: the key editor, an
// eyedropper that samples a gradient along a line dragged across the screen, the user's
// own presets with their add button, Import and Export, and the grid of built-in presets.
// A click on a preset replaces the edited gradient with a copy of it. The file actions
// are the caller's to carry out.
//
//   switch (color_gradient_with_presets(ctx, "##gradient", &gradient, &settings.saved_gradients,
//                                       &settings.color_picker)) { ... }

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "color_gradient/color_gradient.h"
#include "tessel/color_picker_config.h"
#include "tessel/context.h"

namespace tessel_color_gradient {

enum class File_Action : int32_t { None = 0, Import = 1, Export_Fumocg = 2, Export_Png = 3 };

// The add button offers no more presets than this.
inline constexpr size_t MAX_USER_PRESETS = 400;

// `presets` is the user's list, which the add button and a preset's "Delete" edit in place;
// `config` holds the colour picker's lists (may be null). When several file actions fire
// in one frame, PNG wins over "fumocg", which wins over Import.
File_Action color_gradient_with_presets(tessel::Context* ctx, std::string_view label,
                                        color_gradient::Color_Gradient* gradient,
                                        std::vector<color_gradient::Color_Gradient>* presets,
                                        tessel::Color_Picker_Config* config);

}  // namespace tessel_color_gradient
