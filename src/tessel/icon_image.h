#pragma once
// Icons by name, drawn from the icon texture at their own size, centred in a rectangle.
// The toolkit's frames (window close buttons, callout notches, scroll arrows, range
// handles) draw through this one procedure.

#include <string_view>

#include "tessel/context.h"

namespace tessel {

// Draws nothing for an icon the set does not have.
void draw_icon_centered(Context* ctx, Rect rect, std::string_view name, Color tint);

}  // namespace tessel
