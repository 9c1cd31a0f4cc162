#pragma once
// Six-point lighting images for game engines that relight smoke: the volume lit by one
// white directional light from each of six directions, packed three to an image (top,
// left, right or bottom, back, front, one per colour channel) or assembled into a
// tangent-space normal map. The target chain has seven 2D handles: 0 the result, 1 to 6
// the image of each direction.

#include <array>
#include <cstdint>

#include "fumorant2/simulator/capture_common.h"
#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

Render_Result render_sixpoint_image(Context& ctx, Texture_Swap_Chain& target, std::array<int32_t, 2> size,
                                    std::array<float, 2> size_f, std::array<float, 2> camera_pixel_offset,
                                    bool normal_map, bool bottom_back_front);

// The light direction of direction i (1 to 6) as the relighting passes it on.
std::array<float, 3> sixpoint_direction(const Uniforms_Raymarch& r, int direction, bool normal_map, bool world_space);

}  // namespace fumorant_simulator
