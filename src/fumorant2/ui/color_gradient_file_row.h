#pragma once
// A colour gradient edited in place with the toolkit's gradient editor, and its file
// actions carried out: loading a gradient file, saving one, or saving a 512 x 16 PNG of
// the gradient, each through a file dialog that starts in the folder used last.

#include "color_gradient/color_gradient.h"
#include "tessel/context.h"

namespace fumorant2 {

struct Main_Ui;

// `ui` supplies the user's saved gradients, the remembered folders and where to remember
// them; without one (or its settings) nothing is drawn.
void color_gradient_file_row(tessel::Context* ctx, Main_Ui* ui, color_gradient::Color_Gradient* gradient);

}  // namespace fumorant2
