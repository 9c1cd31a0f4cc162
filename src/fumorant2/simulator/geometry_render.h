#pragma once
// The imported models drawn as opaque, simply lit surfaces into Render_Opaque with a depth
// buffer, so the volume can be composited in front of and behind them. Alpha carries the
// eye distance in voxels.

#include <array>
#include <cstdint>
#include <optional>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// What the option byte of a geometry draw asks for.
struct Geometry_Options {
    bool volumetric_for_all = false;
    std::optional<std::array<float, 3>> forced_albedo;  // nothing: each model's own
    float lighting = 0;
    bool occlusion_pass = false;
    bool scattering = true;
    float outside_brightness = 1;
};
Geometry_Options geometry_options(uint8_t options);

// Binds Render_Opaque with the depth buffer as the draw target over its whole size; the
// first draw of the frame clears both and sets `cleared`.
void bind_opaque_target(Context& ctx, bool& cleared);

// Draws every shown model into Render_Opaque (see bind_opaque_target for `cleared`).
void do_render_geometry(Context& ctx, uint8_t options, bool& cleared);

}  // namespace fumorant_simulator
