#include "tessel/color_picker.h"

namespace tessel {

// The picker's window content is not built yet: an open picker window shows nothing and
// leaves the colour as it is.
uint16_t color_picker_window_alpha(Context*, std::string_view, std::span<double, 3>, double*, Color_Picker_Config*) {
    return 0;
}

}  // namespace tessel
