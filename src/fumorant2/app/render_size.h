#pragma once
// The size of the viewport's render targets, chosen once at start-up from the displays
// so that the window can move to any of them without re-creating the targets.

#include <span>

#include "fumorant2/project/display_facts.h"

namespace fumorant2 {

// The element-wise largest width and height of the displays, raised to at least
// 1920 x 1080 when landscape (height below width) and to at least 1080 x 1920 otherwise.
// No display at all gives 1080 x 1920.
Display_Size render_size(std::span<const Display_Size> displays);

}  // namespace fumorant2
