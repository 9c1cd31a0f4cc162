#pragma once
// The debug volume viewer's settings, written by its window: which simulator texture is
// shown, which slice, how values become colours, and the value under the pointer.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/texture_name.h"

namespace fumorant2 {

struct Volume_Viewer_Range {
    double min_range = 0;
    double max_range = 1;
    double scale = 1;
    std::array<int32_t, 3> swizzles = {0, 1, 2};
};

struct Volume_Viewer {
    std::array<int32_t, 2> slice_size = {1, 1};  // of the shown slice, for its aspect
    int32_t slice_direction = 2;                 // the axis across the slice
    double slice = 0.5;                          // texture coordinate along that axis
    fumorant_simulator::Texture_Name active_texture = fumorant_simulator::Texture_Name::Advection;
    std::array<Volume_Viewer_Range, fumorant_simulator::texture_name_count> ranges{};
    bool show_clipped = false;
    bool show_nan = true;
    bool show_inf = true;
    bool log_colors = false;
    std::array<double, 3> clipped_color = {1, 0, 1};
    std::array<double, 3> nan_color = {1, 0, 0};
    std::array<double, 3> inf_color = {0, 1, 0};
    std::array<int32_t, 3> hovered_texel{};  // x, y, layer
    std::array<float, 4> read_back{};
};

// The largest w x h of the slice's aspect inside a texture of W x H, truncated.
std::array<int32_t, 2> fit_slice_aspect(std::array<int32_t, 2> slice_size, std::array<int32_t, 2> texture_size);

}  // namespace fumorant2
