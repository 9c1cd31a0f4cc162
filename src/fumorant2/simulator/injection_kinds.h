#pragma once
// The parts of the injection program that a step's settings may leave idle, as the
// program's second, third and fourth constants name them (forces_def.glinc, inject.glinc
// and library_SDF.glinc hold the same bits). A program built without a part must only run for steps that never use it.

#include <cstdint>

namespace fumorant_simulator {

// Kinds of force code.
namespace force_kind {
constexpr int64_t curl_noise = 1;
constexpr int64_t triple_noise = 2;    // noise without curl
constexpr int64_t animated_noise = 4;  // noise with a speed
constexpr int64_t still_noise = 8;     // noise with speed 0
constexpr int64_t vector_field = 16;
constexpr int64_t shaped = 32;         // point, line, toroidal
constexpr int64_t chaos = 64;          // chaos intensity on a force other than noise
constexpr int64_t all = 127;
}  // namespace force_kind

// The rest of the pass.
namespace inject_feature {
constexpr int64_t force_masks = 1;
constexpr int64_t simulation_mask = 2;
constexpr int64_t wind = 4;
constexpr int64_t shredding = 8;
constexpr int64_t divergence_noise = 16;
constexpr int64_t all = 31;
}  // namespace inject_feature

// Kinds of shape record beyond the plain primitives, in the lists of emitters and masks.
namespace shape_kind {
constexpr int64_t particles = 1;  // particles, particle capsules and impacts
constexpr int64_t mesh = 2;
constexpr int64_t spiral = 4;
constexpr int64_t noise = 8;
constexpr int64_t burst = 16;     // burst leaves and burst combiners
constexpr int64_t modifier = 32;
constexpr int64_t blend = 64;
constexpr int64_t all = 127;
}  // namespace shape_kind

}  // namespace fumorant_simulator
