#pragma once
// The stand-in for a value that differs across the edited items: a dropdown button reading
// "Multi" on the Selected colour at half alpha, whose popup offers the values to choose.

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// A click opens or closes the popup `popup_name`; the button's interaction flags.
uint32_t multi_value_button(Context* ctx, std::string_view popup_name);

}  // namespace tessel
