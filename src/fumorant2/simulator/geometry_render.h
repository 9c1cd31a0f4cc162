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

// The first draw of the frame into Render_Opaque clears it and sets `cleared`.
void do_render_geometry(Context& ctx, uint8_t options, bool& cleared);

}  // namespace fumorant_simulator
