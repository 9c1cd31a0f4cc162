#pragma once
// One colour channel of an image export's channel mapping: its long name, its short name
// and the coloured pin that the mapping's links join. A source's slots read from left to
// right; a destination's are mirrored, so that the pins of both face each other.

#include <cstdint>
#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Channel 0 to 3 (red, green, blue, and luminance, or alpha in a mirrored slot) in the next
// cell; a non-empty `long_name` replaces the table's long name. Returns the slot's
// interaction bits; nothing is drawn for another channel number.
uint32_t channel_slot(Context* ctx, int32_t channel, std::string_view long_name, bool mirrored);

}  // namespace tessel
