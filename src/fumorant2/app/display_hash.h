#pragma once
// The displays as SDL reports them, for the configuration's fingerprint of the display
// arrangement.

#include <cstdint>
#include <vector>

#include "fumorant2/project/display_facts.h"

namespace fumorant2 {

// The current mode's size of every display SDL's video subsystem knows, in display order.
std::vector<Display_Size> sdl_display_sizes(void* user);

// The fingerprint of the current displays; 1 with none (or without SDL's video).
uint32_t display_config_hash();

}  // namespace fumorant2
