#pragma once
// The CPU side of each particle step's emission: the shader record of every emitter, how
// many particles each emitter releases and which emitters get colour gradients. Pure
// functions; the passes apply the results.

#include <cstdint>
#include <span>
#include <vector>

#include "fumorant2/simulator/gpu_records.h"
#include "fumorant2/simulator/types_structs.h"

namespace fumorant_simulator {

// The shader record of one emitter: percentages become fractions, and the host's render
// and blur enumerations become the shaders' values.
GPU_Particle_Emitter gpu_particle_emitter_from(const Particles_Emitter_Data& data);

// Particles each emitter releases this step (one step stands for 1/60 s of emission) and
// their sum. Carries fractions in `remaining` and the burst switch of the previous step
// in `burst_status`, growing both to the emitter count.
struct Emission_Counts {
    std::vector<int64_t> counts;
    int64_t total = 0;
};
Emission_Counts emission_counts(std::span<const Particles_Emitter_Data> emitters, std::vector<double>& remaining,
                                std::vector<bool>& burst_status);

// Only the first five emitters have gradient rows; later ones use the uniform colour.
inline constexpr int gradient_emitters = 5;
inline constexpr uint32_t initial_color_gradient_bit(int emitter) { return 0x80u << emitter; }
inline constexpr uint32_t color_over_life_gradient_bit(int emitter) { return 4u << emitter; }
inline constexpr int initial_color_gradient_row(int emitter) { return emitter + 7; }
inline constexpr int color_over_life_gradient_row(int emitter) { return emitter + 2; }
// `flags` with the particle gradient bits set for the emitters that have the gradients.
uint32_t particle_gradient_flags(uint32_t flags, std::span<const Particles_Emitter_Data> emitters);

}  // namespace fumorant_simulator
