#pragma once
// The volumes the ray-marchers sample before each render: `Shadow`, the light of every
// light source reaching each voxel through the smoke (with ambient light and an
// ambient-occlusion alpha), and the scattering source in the mip pyramid.

#include <cstdint>
#include <string_view>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// The edge, in voxels, of the blocks of the ring reach volumes (RING_BLOCK in the shaders).
inline constexpr int32_t ring_block_size = 4;

struct Lighting_Switches {
    bool skip_ambient = false;
    bool skip_direct = false;
    bool skip_flames_scattering = false;
    bool skip_shapes_emission = false;
    bool skip_particles_scattering = false;
    // The light passes store the largest occlusion instead of light; no ambient pass.
    bool shadow_cache_pass = false;
    // No light pass at all; only the scattering source is rebuilt.
    bool emissive_only = false;
};

void do_lighting_and_scattering(Context& ctx, const Lighting_Switches& switches);

// The uniforms that every light pass shares, of `Lighting_Simple` and of its variants (for
// directional lights, and leaving out empty occlusion rings), and their texture bindings.
void set_lighting_common_uniforms(Context& ctx);
void bind_lighting_inputs(Context& ctx);

// The uniforms of one light for a lighting program, its direction (directional and spot
// lights) under `direction_name`; false, with nothing set, when the switches exclude its
// kind.
bool set_light_uniforms(Context& ctx, Program_Type program, std::string_view direction_name, const Light_Data& light,
                        const Lighting_Switches& switches);

// Every texel of the named 3D texture's chain handle `offset` becomes (value, value,
// value, value).
void do_set_value(Context& ctx, Texture_Name name, int64_t offset, float value);

}  // namespace fumorant_simulator
