#pragma once
// The floating colour picker window that colour widgets open under the name "Color Picker"
// in their own id scope: the caller opens the window (open_popup) and then calls the
// picker every frame, which draws only while that window is open and edits the caller's
// colour in place.

#include <cstdint>
#include <span>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Recent and saved colours shared by every picker.
struct Color_Picker_Config;

// Results: 0 nothing to report, 2 the colour changed this frame, 3 the window closed.
inline constexpr uint16_t PICKER_CHANGED = 2;
inline constexpr uint16_t PICKER_CLOSED = 3;

// `color` is red, green and blue (above 1 allowed); `alpha` may be null for an opaque
// colour; `config` may be null.
uint16_t color_picker_window_alpha(Context* ctx, std::string_view title, std::span<double, 3> color, double* alpha,
                                   Color_Picker_Config* config);

}  // namespace tessel
