#pragma once
// The names of the simulator's textures: one texture swap chain per name in the
// context's table (texture_table.h gives each name's format and sizes). `Invalid` is
// never made; `External` is a marker slot whose current handle is all ones, for chains
// that other subsystems build around textures they own.

#include <cstdint>

#include "binser/names.h"

namespace fumorant_simulator {

FUMO_ENUM(Texture_Name, uint16_t,
    Invalid, Shadow, Lighting_Ring_Occupancy, Lighting_Ring_Reach, Debug, Workgroup_Mask_8, Workgroup_Mask_16, Collision0, Collision1,
    Collision2, Collision3, Collision4, Velocity, Velocity_Coarse, Advection, Divergence,
    Pressure_Accumulate, Pressure, B1, X1, B2, X2, B3, X3, B4, X4, Animation_SDF_Velocity0,
    Animation_SDF_Velocity1, Animation_SDF_Velocity2, Animation_SDF_Velocity3, Animation_Mask,
    Animation_Mask0, Animation_Mask1, Animation_Mask2, Animation_Mask3, Advection_Upscaled,
    SDF_Activity, Velocity_Sync, Advection_Sync, Velocity_Blend, Advection_Blend, Velocity_Cache,
    Advection_Cache, Mip0, Mip1, Mip2, Mip3, Mip2_Shadow, Mip0_Adv, Mip_Adv_Upscale, Mip0_Ext,
    Render_Flipbook, Render_Flipbook_Lightdir, Render, Render_Final, Render_Accelerator,
    Render_Final_Capture, Render_Sky_Palette, Render_Extra, Render_Bloom0, Render_Bloom1,
    Render_Bloom2, Render_Bloom3, Render_Bloom4, Render_Bloom5, Render_Opaque, Render_Particles,
    Render_Particles_Occl, Vector_Field, Particle_System, Gradient_Texture, Gradient_Array_Texture,
    Curve_Array_Texture, Extra_Divergence, Mask_Texture, Backplate_Texture, K0_Texture,
    Limited_Triangles_Counter, Voxelization_Multi_Viewport, Voxelization_Mask_R,
    Voxelization_Mask_G, Voxelization_Mask_B, Voxelization_Mask_A, Voxelization_Dist_Tri,
    Auxiliary_8x8x8_Mask, Voxelization_16x16x16_Clear_Mask,
    Voxelization_8x8x8_Masked_Neighboring_Masks, Voxelization_16x16x16_Masked_Neighboring_Masks,
    JFA, JFA_8x8x8_Combined_Collision_Mask, JFA_16x16x16_Clear_Mask_Previous, External
)

inline constexpr int texture_name_count = 92;

}  // namespace fumorant_simulator
