#pragma once
// The colour-gradient key editor: a bar that shows the gradient and, hanging from its lower
// edge, one draggable handle per key. A left press on the bar adds a key of the colour
// found there; a handle's double click or "Change Color" opens the colour picker for its
// key; Delete removes the selected key; Ctrl+C and Ctrl+V copy and paste its colour as
// "#rrggbb"; the bar's right-click menu resets, sorts, distributes, shuffles or reverses
// the keys. Every edit goes straight into the caller's gradient; the colour space is never
// changed. An empty gradient is shown as black at 0 to white at 1.
//
//   color_gradient(ctx, "##fire", &node->color_gradient, &settings.color_picker);
//   tessel::Rect editor = ctx->last_rect;   // bar and handles

#include <string_view>

#include "color_gradient/color_gradient.h"
#include "tessel/color_picker_config.h"
#include "tessel/context.h"

namespace tessel_color_gradient {

// Takes the next layout cell and a second one below it for the handles. `config` holds the
// picker's recent and saved colours; it may be null.
void color_gradient(tessel::Context* ctx, std::string_view label, color_gradient::Color_Gradient* gradient,
                    tessel::Color_Picker_Config* config);

}  // namespace tessel_color_gradient
