/*
 * Computes texture sizes from the simulation grid (Volume_Sizing) or from the render size, and
 * applies them through texture_change_size. volume_texture_size switches on the texture name.
 * Full-grid textures take num_voxels, pyramid levels divide it by 2, 4, 8 or 16, and textures of
 * features that are off fall back to an 8^3 placeholder. resize_volume_textures walks volume_order
 * and records each chain's old size first, so a failure part way can put the earlier chains back.
 * The render helpers apply render_texture_size to fixed name lists and fold failures into one
 * flag, without undoing the chains that did change.
 */
#include "fumorant2/simulator/texture_sizes.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "gl_debug/gl_debug.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/volume_lighting.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// The size of grid textures whose feature is off, and of the model-derived textures while no model
// slot is uploaded; divided by 8 for the 8-block masks it gives 1 x 1 x 1.
constexpr Size3 placeholder = {8, 8, 8};

// Truncating division, so a partial block is dropped: 100 voxels / 8 gives 12. Negative grid
// values become 0.
Size3 divided(std::array<int32_t, 3> g, int32_t k) {
    return {uint32_t(std::max(g[0] / k, 0)), uint32_t(std::max(g[1] / k, 0)), uint32_t(std::max(g[2] / k, 0))};
}

// A partial block at the far end of an axis still has its texel.
Size3 blocks(std::array<int32_t, 3> g, int32_t k) {
    // Rounds up: 100 voxels in blocks of 8 gives (100 + 7) / 8 = 13, where divided would give 12.
    return {uint32_t(std::max((g[0] + k - 1) / k, 0)), uint32_t(std::max((g[1] + k - 1) / k, 0)),
            uint32_t(std::max((g[2] + k - 1) / k, 0))};
}

// Multiplies before dividing so odd factors keep their precision: 64 voxels at factor 3 with
// divisor 2 gives 64 * 3 / 2 = 96.
Size3 scaled(std::array<int32_t, 3> g, int32_t factor, int32_t divisor) {
    return {uint32_t(std::max(g[0] * factor / divisor, 0)), uint32_t(std::max(g[1] * factor / divisor, 0)),
            uint32_t(std::max(g[2] * factor / divisor, 0))};
}

// True when any of the model slots is uploaded; this alone decides whether the model-derived
// textures use the grid size or the placeholder.
bool any_model(const Volume_Sizing& s) {
    return std::any_of(s.model_uploaded.begin(), s.model_uploaded.end(), [](bool b) { return b; });
}

// Floors an image axis at 4 texels; negative inputs become 4 as well.
uint32_t at_least_4(int32_t v) { return uint32_t(std::max(v, 4)); }

// The order in which the grid rules are applied.
constexpr N volume_order[] = {
    N::Advection, N::Collision0, N::Collision1, N::Collision2, N::Collision3, N::Collision4, N::Workgroup_Mask_8,
    N::Workgroup_Mask_16, N::Velocity, N::Pressure, N::Divergence, N::Extra_Divergence, N::X1, N::B1, N::X2, N::B2,
    N::X3, N::B3, N::X4, N::B4, N::Velocity_Coarse, N::Mip0, N::Mip0_Adv, N::Mip0_Ext, N::Mip1, N::Mip2, N::Mip3,
    N::Mip2_Shadow, N::Shadow, N::Lighting_Ring_Occupancy, N::Lighting_Ring_Reach, N::SDF_Activity,
    N::Pressure_Accumulate, N::Mip_Adv_Upscale, N::Advection_Upscaled,
    N::Velocity_Sync, N::Advection_Sync, N::Velocity_Blend, N::Advection_Blend, N::Velocity_Cache,
    N::Advection_Cache, N::Animation_SDF_Velocity0, N::Animation_Mask0, N::Animation_SDF_Velocity1,
    N::Animation_Mask1, N::Animation_SDF_Velocity2, N::Animation_Mask2, N::Animation_SDF_Velocity3,
    N::Animation_Mask3, N::Animation_Mask, N::Voxelization_Mask_R, N::Voxelization_Mask_G, N::Voxelization_Mask_B,
    N::Voxelization_Mask_A, N::Voxelization_Dist_Tri, N::JFA, N::Auxiliary_8x8x8_Mask,
    N::Voxelization_8x8x8_Masked_Neighboring_Masks, N::JFA_8x8x8_Combined_Collision_Mask,
    N::Voxelization_16x16x16_Clear_Mask, N::Voxelization_16x16x16_Masked_Neighboring_Masks,
    N::JFA_16x16x16_Clear_Mask_Previous,
};

// True for both Unchanged and Changed; only Failed gives false.
bool change(Context& ctx, N name, Size3 size, const std::source_location& caller) {
    return texture_change_size(ctx, name, size[0], size[1], size[2], caller) != Size_Change::Failed;
}

// Tries every listed name even after one fails, and the result is false if any failed. Each name
// must be one that render_texture_size sizes, because its result is dereferenced without a check.
bool apply_render_rules(Context& ctx, std::initializer_list<N> names, int32_t w, int32_t h) {
    bool ok = true;
    for (N name : names) ok &= change(ctx, name, *render_texture_size(name, w, h), std::source_location::current());
    return ok;
}

}  // namespace

// Derives each grid texture's size from num_voxels and the feature flags in the sizing record; the
// switch must cover every name in volume_order, because resize_volume_textures dereferences the
// result.
std::optional<Size3> volume_texture_size(Texture_Name name, const Volume_Sizing& s) {
    const std::array<int32_t, 3>& g = s.num_voxels;
    Size3 grid = divided(g, 1);
    // The model-derived textures follow the grid as soon as any model slot is uploaded, and stay
    // at the placeholder otherwise.
    Size3 model = any_model(s) ? grid : placeholder;
    // A signed copy of the model size, so the block divisions below can reuse divided.
    std::array<int32_t, 3> m = {int32_t(model[0]), int32_t(model[1]), int32_t(model[2])};
    // The upscaling factor is one more than the setting: upscaling 1 makes a 64-voxel axis 128 for
    // Advection_Upscaled and 64 * 2 / 2 = 64 for Mip_Adv_Upscale.
    int32_t u = s.upscaling + 1;
    switch (name) {
        case N::Shadow: case N::Collision0: case N::Velocity: case N::Advection: case N::Divergence:
        case N::Pressure: case N::Extra_Divergence:
            return grid;
        // Uses the rounded-up block count, so voxels in a partial ring block at the far faces
        // still have a texel.
        case N::Lighting_Ring_Occupancy: case N::Lighting_Ring_Reach: return blocks(g, ring_block_size);
        case N::Collision1: case N::B1: case N::X1: case N::Mip0: case N::Mip0_Adv: case N::Mip0_Ext:
            return divided(g, 2);
        case N::Collision2: case N::B2: case N::X2: case N::Velocity_Coarse: case N::Mip1:
            return divided(g, 4);
        case N::Workgroup_Mask_8: case N::Collision3: case N::B3: case N::X3: case N::SDF_Activity: case N::Mip2:
            return divided(g, 8);
        case N::Workgroup_Mask_16: case N::Collision4: case N::B4: case N::X4: case N::Mip3: case N::Mip2_Shadow:
            return divided(g, 16);
        case N::Pressure_Accumulate: return s.projection_multilevel ? grid : placeholder;
        // Each numbered animation slot follows its own model_uploaded entry only. Animation_Mask,
        // by contrast, follows any slot being uploaded.
        case N::Animation_SDF_Velocity0: case N::Animation_Mask0: return s.model_uploaded[0] ? grid : placeholder;
        case N::Animation_SDF_Velocity1: case N::Animation_Mask1: return s.model_uploaded[1] ? grid : placeholder;
        case N::Animation_SDF_Velocity2: case N::Animation_Mask2: return s.model_uploaded[2] ? grid : placeholder;
        case N::Animation_SDF_Velocity3: case N::Animation_Mask3: return s.model_uploaded[3] ? grid : placeholder;
        case N::Advection_Upscaled: return s.upscaling != 0 ? scaled(g, u, 1) : placeholder;
        case N::Mip_Adv_Upscale: return s.upscaling != 0 ? scaled(g, u, 2) : placeholder;
        case N::Velocity_Sync: case N::Advection_Sync: case N::Velocity_Cache: case N::Advection_Cache:
            return s.loop_simulation ? grid : placeholder;
        case N::Velocity_Blend: case N::Advection_Blend:
            // Both looping and static blending must be on; looping alone keeps these two at the
            // placeholder.
            return s.loop_simulation && s.static_blend ? grid : placeholder;
        case N::Animation_Mask: case N::Voxelization_Mask_R: case N::Voxelization_Mask_G: case N::Voxelization_Mask_B:
        case N::Voxelization_Mask_A: case N::Voxelization_Dist_Tri: case N::JFA:
            return model;
        // Divides the model size rather than the grid, so with no model uploaded the placeholder
        // 8^3 becomes 1^3.
        case N::Auxiliary_8x8x8_Mask: case N::Voxelization_8x8x8_Masked_Neighboring_Masks:
        case N::JFA_8x8x8_Combined_Collision_Mask:
            return divided(m, 8);
        case N::Voxelization_16x16x16_Clear_Mask: case N::Voxelization_16x16x16_Masked_Neighboring_Masks:
        case N::JFA_16x16x16_Clear_Mask_Previous:
            return divided(m, 16);
        // Render images and every other name outside the grid rules land here.
        default: return std::nullopt;
    }
}

// Sizes the image textures from the render size w x h; names outside these cases give nothing.
std::optional<Size3> render_texture_size(Texture_Name name, int32_t w, int32_t h) {
    switch (name) {
        case N::Render: case N::Render_Final: case N::Render_Extra: return Size3{at_least_4(w), at_least_4(h), 0};
        case N::Render_Accelerator: return Size3{at_least_4(w / 4), at_least_4(h / 4), 0};
        // Exact render size with no floor of 4; negative inputs become 0.
        case N::Render_Opaque: return Size3{uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0)), 0};
        case N::Render_Bloom0: case N::Render_Bloom1: case N::Render_Bloom2: case N::Render_Bloom3:
        case N::Render_Bloom4: case N::Render_Bloom5: {
            // Depends on Render_Bloom0 to Render_Bloom5 being consecutive in Texture_Name: Bloom0
            // halves each axis (k = 1), and Bloom5 shifts by 6, so 1920 x 1080 becomes 30 x 16.
            int32_t k = int32_t(name) - int32_t(N::Render_Bloom0) + 1;
            return Size3{at_least_4(w >> k), at_least_4(h >> k), 0};
        }
        default: return std::nullopt;
    }
}

// The clamp is done in 64 bits before narrowing, so a negative or oversized render size cannot
// wrap: -5 gives 0 and 100000 gives 65536.
std::array<uint32_t, 2> render_pixels(const Simulation_Context& sim) {
    return {uint32_t(std::clamp<int64_t>(sim.render_size[0], 0, 1 << 16)),
            uint32_t(std::clamp<int64_t>(sim.render_size[1], 0, 1 << 16))};
}

bool resize_volume_textures(Context& ctx, const Volume_Sizing& sizing, const std::source_location& caller) {
    // Resized chains come back cleared, the collision masks entirely open (255), so no
    // pass reads what a texture held at its old size.
    std::array<Size3, std::size(volume_order)> before;
    for (size_t i = 0; i < std::size(volume_order); ++i) {
        // The old size is recorded before the change, so a later failure can restore this chain
        // too.
        before[i] = chain(ctx, volume_order[i]).size;
        // On success this moves on to the next name. On failure, the failing chain has already
        // gone back to its old size inside texture_chain_change_size, so only the entries before i
        // need restoring.
        if (change(ctx, volume_order[i], *volume_texture_size(volume_order[i], sizing), caller)) continue;
        // A grid made of chains of two sizes would be read with one size's uniforms.
        for (size_t j = 0; j < i; ++j) change(ctx, volume_order[j], before[j], caller);
        // The restore calls' own results are not checked; the caller learns only that the resize
        // failed.
        return false;
    }
    return true;
}

bool resize_render_final_texture(Context& ctx, int32_t w, int32_t h) {
    // Render_Final and Render_Extra both take the render size, floored at 4.
    return apply_render_rules(ctx, {N::Render_Final, N::Render_Extra}, w, h);
}

bool resize_image_textures(Context& ctx, int32_t w, int32_t h) {
    // Render at the render size and Render_Accelerator at a quarter of it, each axis floored at 4.
    return apply_render_rules(ctx, {N::Render, N::Render_Accelerator}, w, h);
}

bool resize_bloom_textures(Context& ctx, int32_t w, int32_t h) {
    // Six bloom levels, each half the previous one's size.
    return apply_render_rules(ctx,
                              {N::Render_Bloom0, N::Render_Bloom1, N::Render_Bloom2, N::Render_Bloom3,
                               N::Render_Bloom4, N::Render_Bloom5},
                              w, h);
}

bool resize_render_opaque_texture(Context& ctx, int32_t w, int32_t h) {
    Size3 size = *render_texture_size(N::Render_Opaque, w, h);
    // An unchanged size skips both the texture and the depth renderbuffer. The renderbuffer is
    // therefore only (re)specified on a call where the size actually changes.
    if (ctx.textures[size_t(N::Render_Opaque)].size == size) return true;
    bool ok = change(ctx, N::Render_Opaque, size, std::source_location::current());
    gl_debug::begin_allocation_check();
    // The renderbuffer name is generated once, on the first resize, and reused after that.
    if (ctx.depthbuffer == 0) glGenRenderbuffers(1, &ctx.depthbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, ctx.depthbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, GLsizei(size[0]), GLsizei(size[1]));
    // Both the texture change and the renderbuffer allocation must succeed for a true result.
    return gl_debug::allocation_succeeded("the depth renderbuffer") && ok;
}

bool resize_SOIT_textures(Context& ctx, int32_t w, int32_t h, bool hybrid_particles_drawn) {
    // Without hybrid particles the images shrink to 4 x 4, and the buffer is sized from 4 x 4 as
    // well (68 * 8 = 544 bytes).
    int32_t sw = hybrid_particles_drawn ? w : 4;
    int32_t sh = hybrid_particles_drawn ? h : 4;
    Size3 images = {at_least_4(sw), at_least_4(sh), 0};
    // 68 bytes for every two pixels of the unclamped size.
    uint64_t bytes = 68 * (uint64_t(std::max(sw, 0)) * uint64_t(std::max(sh, 0)) * 32 / 64);
    bool ok = change(ctx, N::Render_Particles, images, std::source_location::current());
    ok &= change(ctx, N::Render_Particles_Occl, images, std::source_location::current());
    // The buffer is reallocated only when the byte count changes. For 1920 x 1080 that is 68 *
    // (2073600 * 32 / 64) = 70502400 bytes. The recorded size is updated whether or not
    // resize_ssbo succeeds.
    if (ctx.ssbo_soit_volume_size != int64_t(bytes)) {
        ok &= resize_ssbo(ctx.sim_ctx.ssbo_soit_volume, bytes);
        ctx.ssbo_soit_volume_size = int64_t(bytes);
    }
    return ok;
}

}  // namespace fumorant_simulator
