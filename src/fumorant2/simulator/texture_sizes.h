#pragma once
// The size rules of the simulator's textures and the procedures that apply them every
// frame. Sizes change in place (texture_chain_change_size): a rule that gives the
// current size costs one comparison and no GL call.

#include <array>
#include <cstdint>
#include <optional>
#include <source_location>

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/volume_sizing.h"

namespace fumorant_simulator {

using Size3 = std::array<uint32_t, 3>;

// The size the grid rules give a texture; nothing for a texture they do not size.
std::optional<Size3> volume_texture_size(Texture_Name name, const Volume_Sizing& sizing);

// The size the render-size rules give an image texture for a render size of w x h;
// nothing for a texture they do not size. Most are at least 4 x 4; Render_Opaque is exact.
std::optional<Size3> render_texture_size(Texture_Name name, int32_t w, int32_t h);

// The render size as the render passes' extent: each axis held to [0, 65536].
std::array<uint32_t, 2> render_pixels(const Simulation_Context& sim);

// Each gives false when a texture or buffer could not be allocated (logged).
// The volume textures change all or none: at the first that cannot take its new size, the
// ones already changed go back to their sizes before the call, cleared.
bool resize_volume_textures(Context& ctx, const Volume_Sizing& sizing,
                            const std::source_location& caller = std::source_location::current());
bool resize_render_final_texture(Context& ctx, int32_t w, int32_t h);
bool resize_image_textures(Context& ctx, int32_t w, int32_t h);
bool resize_bloom_textures(Context& ctx, int32_t w, int32_t h);
// Render_Opaque and the depth renderbuffer, both exactly w x h.
bool resize_render_opaque_texture(Context& ctx, int32_t w, int32_t h);
// The particle images and the stochastic-transparency buffer: the render size while
// hybrid particle rendering has particles to draw, else 4 x 4.
bool resize_SOIT_textures(Context& ctx, int32_t w, int32_t h, bool hybrid_particles_drawn);

}  // namespace fumorant_simulator
