#pragma once
// The viewport area's "Debug" tab: one slice through one of the simulator's texture chains,
// with the texture, the slice axis and position and the colour mapping chosen in a
// floating controls window, and the exact value of the voxel under the mouse (or of a
// pinned voxel, after a click on the image). The window only edits the settings it shares
// with the renderer; the renderer draws the slice and reads the voxel back, so what is
// shown is one frame behind.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fumorant2/renderer/volume_viewer.h"
#include "fumorant2/simulator/texture_types.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

struct Viewer_Texture_Entry {
    std::string_view name;
    fumorant_simulator::Texture_Name chain;
};
// The "Active Texture" list.
extern const std::array<Viewer_Texture_Entry, 35> viewer_textures;

// "2x 16M 0K 12B": the chain's texture count, and the bytes of one texture.
std::string viewer_memory_text(int64_t data_size, int64_t texture_count);
// The values of the probed voxel's components; 0 for a format outside RI to RGBA.
uint32_t viewer_readback_rows(fumorant_simulator::Texture_Format format);
// One component's value: integers of the unsigned formats in decimal, hexadecimal and
// binary, else the float with seven digits.
std::string viewer_readback_text(fumorant_simulator::Internal_Texture_Format internal, float value);
// The slice's pixel size across the axis (0 X, 1 Y, 2 Z) of a chain of that size.
std::array<int64_t, 2> viewer_slice_size(int64_t direction, const std::array<uint32_t, 3>& size);
// The image's rectangle, centred in the area: the slice (at most the output texture's size)
// scaled to fit, else to `display_scale` percent, shrunk into the area with its aspect.
tessel::Rect viewer_image_rect(tessel::Rect area, std::array<int32_t, 2> output_size,
                               std::array<int64_t, 2> slice_size, bool scale_to_fit, double display_scale);
// The voxel under the mouse at `uv` (v downwards) of a slice at `position` across the axis.
std::array<int64_t, 3> viewer_probe_voxel(std::array<double, 2> uv, int64_t direction, double position,
                                          const std::array<uint32_t, 3>& size);
// The colour scale from the slider's decade, -5 to 5.
double viewer_colour_scale(double decade);

// The tab's content; `toolbar` is the tab strip's free part, the image takes the next cell.
void ui_debug_volume_viewer(tessel::Context* ctx, Main_Ui* ui, tessel::Rect toolbar);

}  // namespace fumorant2
