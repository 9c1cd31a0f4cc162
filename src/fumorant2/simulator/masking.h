#pragma once
// Masking: the simulated field of a frame becomes the field that is rendered, written to
// the next texture of `Advection` (and of `Advection_Upscaled` when upscaling is on) so
// that the current texture, the simulation state, stays unmasked.

#include <cstdint>
#include <optional>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// The program of a masking pass: `full` picks the whole kernel over the minimal one,
// `upscaled` the tricubic upscaling read; the shape stack grows with the mask list's
// depth. Nothing for a depth of 22 or more, which masking does not serve.
std::optional<Program_Type> masking_program(bool full, bool upscaled, int64_t mask_depth);

// In coloured smoke y, z and w hold the colour: slots that read temperature, fuel or
// flames would read colour, so their target becomes 1000 (no effect) in the record itself.
void switch_off_colour_reading_slots(Uniforms_Masking& masking);

void set_masking_uniforms(Context& ctx, Program_Type program, float time, float density_offset);

// `full` is false when no Volume node is connected: read, clamp and scale only.
void do_mask(Context& ctx, float time, float density_offset, bool full);

}  // namespace fumorant_simulator
