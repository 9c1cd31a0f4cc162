#pragma once
// The camera as the simulator draws it: directions and position in voxel units, the
// raymarch extents for the viewport's aspect, and the projection-view-model matrix.
// The context's volume (voxel size, voxel counts, zero position) and its two aspects must
// already be set.

#include <array>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

// `render_size` and `pixel_offset` in pixels; an offset of (0.5, 0.5) centres the frustum.
void setup_camera_uniforms(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Camera& camera,
                           std::array<float, 2> render_size, std::array<float, 2> pixel_offset);

// The perspective near and far planes in voxels: ordered, at least 0.001 apart, and the
// near plane at least 0.001 in front of the camera.
std::array<float, 2> voxel_clip_planes(float near_plane, float far_plane);

// Smallest magnitude a divisor is held to, so a zero voxel size or resolution gives large
// but finite values instead of inf and NaN.
inline constexpr float min_divisor = 1e-6f;
float guarded_divisor(float value);

}  // namespace fumorant2
