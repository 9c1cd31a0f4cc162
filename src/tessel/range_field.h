#pragma once
// A pair lo <= hi inside [min, max] shown as a bar between two handles: the bar drags as
// a whole, each handle moves its end, and a click on either half types that end.

#include <array>
#include <cstdint>
#include <string_view>

#include "tessel/context.h"
#include "tessel/style_stack.h"

namespace tessel {

uint32_t range_field(Context* ctx, std::string_view label, std::array<double, 2>* value, double min, double max,
                     double k, const Value_Format& format, uint64_t flags);

}  // namespace tessel
