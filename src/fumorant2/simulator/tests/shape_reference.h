#pragma once
// A CPU evaluation of shape lists and forces that the GPU results are checked against:
// the same operation codes, stack rules, noise hash and force formulas, written plainly
// from the records' meaning. It covers the shapes the tests use (sphere, box, noise,
// burst spheres, particles without particles).

#include <array>
#include <span>

#include "fumorant2/simulator/gpu_records.h"

namespace shape_reference {

using Vec3 = std::array<float, 3>;
using fumorant_simulator::Distance_Op;
using fumorant_simulator::Force;

float noise_in4D_out1D(std::array<float, 4> x);

// The distance of a list at p (1e9 when it leaves nothing, or more than `stack_size`
// entries at some point).
float list_distance(std::span<const Distance_Op> ops, Vec3 p, float time, int stack_size);

// The emission weight of an emitter with these settings.
float emission_weight(float distance, float smoothness, float pulse_cycle, float pulse_active, float active,
                      float time);

struct Force_Result {
    Vec3 force{};
    float divergence = 0;
};

// Point, line, toroidal and noise forces; `mask_ops` is the list the force's mask run indexes.
Force_Result force_at(const Force& f, Vec3 pos, float time, Vec3 input_mask, std::span<const Distance_Op> mask_ops,
                      int stack_size);

}  // namespace shape_reference
