#pragma once
// Drawing the shown shapes (colliders, emitters, forces) by sphere tracing: a pre-pass at a
// quarter of the render size finds how far along each ray the first shape lies, and the
// shape pass marches from just before it, shades the hit and writes its colour with its
// camera distance in alpha (1e9 where nothing was hit), for the volume ray-marcher to stop
// at and composite.

#include <cstdint>
#include <optional>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// How the shape pass shades a hit: lit, albedo only, black, or the grey shadow value.
enum class Shape_Level : uint8_t { Lit, Albedo, Black, Shadow };

// The shape program of a level for a shape stack `depth` deep; nothing when no variant
// holds it.
std::optional<Program_Type> shape_program(Shape_Level level, int64_t depth);

// The deeper of the emitter and collider shape stacks.
int64_t shape_stack_depth(const Simulation_Context& sim);

// Fills handle 1 of Render_Accelerator; nothing when the stack is too deep.
void do_preraymarch_sdf(Context& ctx);

struct Shape_Pass {
    float render_emissive = 1;
    float render_scattering = 1;
    // Every other column (checkerboard rendering).
    bool half_width = false;
    // Rasterised geometry nearer than the shape replaces it.
    bool mix_geometry = false;
    // White, non-emissive shapes, for the shadow-catcher occlusion image.
    bool shadow_mode = false;
};

// Reads handle `read` of the target as background, writes handle `write`.
void do_raymarch_sdf(Context& ctx, Program_Type program, Texture_Swap_Chain& target, int64_t read, int64_t write,
                     const Shape_Pass& pass);

}  // namespace fumorant_simulator
