#pragma once
// The viewport's scene: the rendered picture of the viewing camera, steered with the
// mouse and keys, with auto-keying of the edits and a few overlays of its own.

#include <array>
#include <string_view>

#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// The black bars that fit a picture of `display_size` (each side at least 1) into `rect`,
// before and after it: left and right, or top and bottom. Empty bars have no area.
std::array<tessel::Rect, 2> letterbox_bars(tessel::Rect rect, std::array<int64_t, 2> display_size);

// The texture coordinates of the scene image's top-left and bottom-right corners. The
// renderer draws the picture into the first `render_size` texels with GL's rows, bottom
// row first, so the top of the picture is the far row.
std::array<std::array<double, 2>, 2> scene_image_uvs(const Viewport_Image& image);

// The share of the Record colour's alpha the recording outline has at UI time `t`.
double recording_outline_alpha(double t);

// Fills the next layout cell; `id_text` names the widget ("viewport").
void ui_viewport_scene(tessel::Context* ctx, Main_Ui* ui, std::string_view id_text);

}  // namespace fumorant2
