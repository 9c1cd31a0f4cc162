#pragma once
// The uniform records the post-processing, ray-marching and volume post-process passes
// upload as they stand, filled every frame from the Scene, Shading, Simulation and Volume
// nodes. Divisors and ranges are guarded so that no uniform is infinite or NaN.

#include <cstdint>

#include "fumorant2/nodes/node_scene.h"
#include "fumorant2/nodes/node_shading.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/simulator/simulation_context.h"

namespace fumorant2 {

// x rounded half away from zero.
int32_t round_half_away(double x);

// The frame counter (60 ticks a second of simulated time) and the alternating frame parity.
void advance_frame_counters(fumorant_simulator::Simulation_Context& ctx);

void fill_postprocess_uniforms(fumorant_simulator::Simulation_Context& ctx, const nodes::Node_Scene& scene);

struct Raymarch_Sources {
    const nodes::Node_Scene& scene;
    const nodes::Node_Shading& shading;
    const nodes::Node_Simulation& sim;
    bool show_simulation = true;
    bool vol_connect = false;
    double ground_distance = 0;  // of the last Ground node feeding the Scene, 0 without one
};
// The shading fields of the ray-march record and the scattering contributions.
void fill_raymarch_uniforms(fumorant_simulator::Simulation_Context& ctx, const Raymarch_Sources& src);

// The masking record from the Volume node. The Volume node's curves must already carry
// their curve-texture rows; slot k uses its own curves 3k to 3k + 2.
void fill_masking_uniforms(fumorant_simulator::Uniforms_Masking& m, const nodes::Node_Volume& volume,
                           const nodes::Node_Simulation& sim, bool show_simulation, double ground_distance);

}  // namespace fumorant2
