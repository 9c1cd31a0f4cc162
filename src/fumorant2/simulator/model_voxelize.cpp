/*
 * Turns each uploaded model slot's transformed triangles into that slot's SDF-velocity and mask
 * volumes on the GPU. For every slot, the old contents are cleared first: fully when the volume
 * size changed, otherwise only where a stored tile mask says. The triangles are then rasterised
 * into three axis projections of one render target with image stores bound, and tile and neighbour
 * masks are built. Four jump-flood passes follow, with steps 8, 4, 2 and 1, and the last pass
 * writes the slot's volumes. Every pass ends in an image barrier so the next can read its writes.
 * Masks carry over between passes, slots and calls, so pass order matters.
 */
#include "fumorant2/simulator/model_voxelize.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "fumorant2/simulator/attributeless_draw.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;
using U3 = std::array<uint32_t, 3>;

// Indexed by model slot k (0 to 3), the same index as the slot's place in the simulation's model
// list.
constexpr N sdf_names[4] = {N::Animation_SDF_Velocity0, N::Animation_SDF_Velocity1, N::Animation_SDF_Velocity2,
                            N::Animation_SDF_Velocity3};
constexpr N mask_names[4] = {N::Animation_Mask0, N::Animation_Mask1, N::Animation_Mask2, N::Animation_Mask3};
// The four rasterised voxel channels: image units 1 to 4 while rasterising, texture units 2 to 5
// in the last jump-flood pass.
constexpr N channel_names[4] = {N::Voxelization_Mask_R, N::Voxelization_Mask_G, N::Voxelization_Mask_B,
                                N::Voxelization_Mask_A};

// Integer halving per axis, rounding down: {65, 64, 32} gives {32, 32, 16}. It is used as a
// dispatch size for passes launched at half extent.
U3 halved(U3 s) { return {s[0] / 2, s[1] / 2, s[2] / 2}; }

// Makes earlier image stores visible to later image loads and texture fetches; every pass that a
// later pass reads ends with it.
void image_barrier() { glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT); }

// Unsigned volumes take Init_UInt, normalised ones Init.
void zero(Context& ctx, N name, int64_t offset, bool unsigned_texels) {
    // offset selects an entry of the texture's chain; for the per-slot clear mask it is the slot
    // index.
    texture_bind_image(ctx, name, 0, offset);
    if (unsigned_texels) {
        set_uniform_u32x4(ctx, P::Init_UInt, "init_value", {0, 0, 0, 0});
        execute_compute(ctx, P::Init_UInt, size_of(ctx, name), false);
    } else {
        set_uniform_f32x4(ctx, P::Init, "init_value", {0, 0, 0, 0});
        execute_compute(ctx, P::Init, size_of(ctx, name), false);
    }
}

void fill(Context& ctx, N name, std::array<float, 4> value) {
    texture_bind_image(ctx, name, 0, 0);
    set_uniform_f32x4(ctx, P::Init, "init_value", value);
    execute_compute(ctx, P::Init, size_of(ctx, name), false);
    image_barrier();
}

void clear_slot(Context& ctx, size_t k) {
    Profile_Block block("Clear JFA");
    // A size that differs from the one recorded at the last full clear, including the first use of
    // a slot, forces a fill of the whole volume. The new size is then recorded so later calls can
    // take the masked path.
    if (size_of(ctx, sdf_names[k]) != ctx.model_field_cleared_sizes[k]) {
        fill(ctx, sdf_names[k], {0, 0, 0, 17});
        fill(ctx, mask_names[k], {0, 0, 0, 0});
        ctx.model_field_cleared_sizes[k] = size_of(ctx, sdf_names[k]);
        return;
    }
    Profile_Block masked("Clear JFA+Velocity/Distance");
    // The masked clear reads the slot's tile mask from the previous call, written in
    // reduce_and_expand, and clears only what it marks. It must run before clear_voxelization
    // zeroes that mask.
    texture_bind_texture(ctx, N::JFA_16x16x16_Clear_Mask_Previous, 0, int64_t(k));
    texture_bind_image(ctx, sdf_names[k], 0, 0);
    texture_bind_image(ctx, mask_names[k], 1, 0);
    texture_bind_image(ctx, N::JFA, 2, 0);
    execute_compute(ctx, P::JFA_Clear_Masked, halved(size_of(ctx, N::JFA)), false);
}

void clear_voxelization(Context& ctx, size_t k) {
    {
        Profile_Block block("Clear Voxelization");
        // The 16³ clear mask read here was written by the previous rasterisation, in this call or
        // an earlier one, and is zeroed only after these clears.
        texture_bind_texture(ctx, N::Voxelization_16x16x16_Clear_Mask, 0, 0);
        set_uniform_u32x4(ctx, P::Init_UInt_Masked8, "init_value", {0, 0, 0, 0});
        for (N name : {N::Voxelization_Mask_R, N::Voxelization_Mask_G, N::Voxelization_Mask_B, N::Voxelization_Mask_A,
                       N::Voxelization_Dist_Tri}) {
            texture_bind_image(ctx, name, 0, 0);
            execute_compute(ctx, P::Init_UInt_Masked8, halved(size_of(ctx, name)), false);
        }
        image_barrier();
    }
    Profile_Block block("Clear Voxelization 2");
    zero(ctx, N::Auxiliary_8x8x8_Mask, 0, false);
    zero(ctx, N::Voxelization_16x16x16_Clear_Mask, 0, true);
    // Zeroed now so reduce_and_expand can rebuild this slot's mask for the next call.
    zero(ctx, N::JFA_16x16x16_Clear_Mask_Previous, int64_t(k), true);
    image_barrier();
}

void rasterize(Context& ctx, const Model& model) {
    Profile_Block block("Voxelize");
    glClear(GL_COLOR_BUFFER_BIT);
    set_uniform_u32(ctx, P::Voxelization_Multi_Viewport, "triangle_offset",
                    uint32_t(model.transformed_vertices_offset / 3));
    texture_bind_image(ctx, N::JFA, 0, 0);
    for (uint32_t c = 0; c < 4; ++c) texture_bind_image(ctx, channel_names[c], 1 + c, 0);
    texture_bind_image(ctx, N::Voxelization_Dist_Tri, 5, 0);
    texture_bind_image(ctx, N::Auxiliary_8x8x8_Mask, 6, 0);
    bind_ssbo_raw(0, ctx.sim_ctx.ssbo_transformed_vertices);
    // Vertices come from the transformed-vertices storage buffer at binding 0, not from
    // attributes. The triangle count rounds down, so 10 vertices draw 3 triangles.
    draw_triangles_without_attributes(0, 3, int32_t(model.vertices_transformed / 3));
    image_barrier();
}

void build_tile_masks(Context& ctx) {
    {
        Profile_Block block("Reduce Tile Mask 8 -> 16");
        texture_bind_texture(ctx, N::Auxiliary_8x8x8_Mask, 0, 0);
        texture_bind_image(ctx, N::Voxelization_16x16x16_Clear_Mask, 0, 0);
        // Builds the 16³ clear mask from the 8³ tile mask that rasterisation wrote; the next
        // slot's or call's clear_voxelization reads it.
        execute_compute(ctx, P::Reduce_Tile_Mask, size_of(ctx, N::Voxelization_16x16x16_Masked_Neighboring_Masks), true);
        image_barrier();
    }
    const auto neighbors = [&](const char* label, N source, uint32_t unit, N target) {
        Profile_Block block(label);
        texture_bind_texture(ctx, source, unit, 0);
        texture_bind_image(ctx, target, 0, 0);
        // Only the 16³ source, bound at texture unit 1, is read as octant bits.
        set_uniform_bool(ctx, P::Mask_Neighbors_To_U32, "from_octant_bits", unit == 1);
        set_uniform_u32x3(ctx, P::Mask_Neighbors_To_U32, "size", size_of(ctx, target));
        execute_compute(ctx, P::Mask_Neighbors_To_U32, size_of(ctx, target), true);
        image_barrier();
    };
    neighbors("Mask Neighbors To U32 8", N::Auxiliary_8x8x8_Mask, 0, N::Voxelization_8x8x8_Masked_Neighboring_Masks);
    neighbors("Mask Neighbors To U32 16", N::Voxelization_16x16x16_Clear_Mask, 1,
              N::Voxelization_16x16x16_Masked_Neighboring_Masks);
    Profile_Block block("Clear Voxelization Tile Mask 8x8x8");
    // The 8³ mask has been consumed by this point. Zeroing it lets the last jump-flood pass and
    // reduce_and_expand rebuild it from scratch.
    zero(ctx, N::Auxiliary_8x8x8_Mask, 0, false);
    image_barrier();
}

void jump_flood(Context& ctx, const Model& model, size_t k) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const std::array<int32_t, 3> grid = {int32_t(sim.num_voxels[0]), int32_t(sim.num_voxels[1]),
                                         int32_t(sim.num_voxels[2])};
    const U3 jfa = size_of(ctx, N::JFA);
    struct Step {
        int32_t s;
        P program;
        U3 work;
    };
    // Work sizes for a {64, 64, 64} JFA volume: step 8 uses {64, 64, 64}, step 4 {32, 32, 64},
    // steps 2 and 1 {32, 32, 32}.
    for (const Step& step : {Step{8, P::JFA_8, jfa}, Step{4, P::JFA_4, {jfa[0] / 2, jfa[1] / 2, jfa[2]}},
                             Step{2, P::JFA_2, halved(jfa)}, Step{1, P::JFA_1_And_Apply, halved(jfa)}}) {
        Profile_Block block(fmt::format("JFA {}", step.s));
        set_uniform_i32x3(ctx, step.program, "size", grid);
        set_uniform_i32(ctx, step.program, "step_size", step.s);
        texture_bind_texture(ctx, N::JFA, 0, 0);
        // Step 8 uses the 8³ neighbour masks; smaller steps use the 16³ ones.
        texture_bind_texture(ctx, step.s == 8 ? N::Voxelization_8x8x8_Masked_Neighboring_Masks
                                              : N::Voxelization_16x16x16_Masked_Neighboring_Masks,
                             1, 0);
        if (step.s > 1) {
            // Steps above 1 read chain entry 0 and write entry 1. rotate_texture_chain then makes
            // the written entry current for the next step.
            texture_bind_image(ctx, N::JFA, 0, 1);
        } else {
            set_uniform_f32x3(ctx, step.program, "to_voxel_offset", sim.zero_position_in_units);
            set_uniform_f32(ctx, step.program, "to_voxel_scale", 1 / sim.voxel_size);
            // Converted to voxels, e.g. a thickness of 0.1 with voxel size 0.05 gives 2.
            set_uniform_f32(ctx, step.program, "thickness_collision", model.thickness_collision / sim.voxel_size);
            bind_ssbo_raw(0, sim.ssbo_transformed_vertices);
            for (uint32_t c = 0; c < 4; ++c) texture_bind_texture(ctx, channel_names[c], 2 + c, 0);
            texture_bind_texture(ctx, N::Voxelization_Dist_Tri, 6, 0);
            // The last pass writes the slot's SDF-velocity and mask volumes, adds to Mip0_Adv,
            // which all slots share, and refills the 8³ tile mask.
            texture_bind_image(ctx, sdf_names[k], 0, 0);
            texture_bind_image(ctx, mask_names[k], 1, 0);
            texture_bind_image(ctx, N::Mip0_Adv, 2, 0);
            texture_bind_image(ctx, N::Auxiliary_8x8x8_Mask, 3, 0);
        }
        execute_compute(ctx, step.program, step.work, true);
        image_barrier();
        rotate_texture_chain(chain(ctx, N::JFA));
    }
}

std::array<float, 3> inverse_tiles(const Simulation_Context& sim, int64_t tile) {
    std::array<float, 3> out{};
    // Reciprocal tile count per axis, with the count floored and kept at least 1: 100 voxels in
    // tiles of 8 give 1/12, and 4 voxels give 1.
    for (size_t a = 0; a < 3; ++a) out[a] = 1.0f / float(std::max<int64_t>(sim.num_voxels[a] / tile, 1));
    return out;
}

void reduce_and_expand(Context& ctx, size_t k) {
    const Simulation_Context& sim = ctx.sim_ctx;
    {
        Profile_Block block("Reduces");
        {
            Profile_Block reduce("Reduce JFA Mask");
            texture_bind_texture(ctx, N::Auxiliary_8x8x8_Mask, 0, 0);
            texture_bind_image(ctx, N::JFA_16x16x16_Clear_Mask_Previous, 0, int64_t(k));
            // Stores which tiles this call touched for slot k; the next call's clear_slot clears
            // only those tiles.
            execute_compute(ctx, P::Reduce_Tile_Mask_2, size_of(ctx, N::JFA_16x16x16_Clear_Mask_Previous), true);
            image_barrier();
        }
        Profile_Block reduce2("Reduce 2");
        Profile_Block dilate("Dilate JFA Mask 3x3x3");
        set_uniform_f32x3(ctx, P::Dilate_Mask_3x3x3, "isize", inverse_tiles(sim, 8));
        texture_bind_texture(ctx, N::Auxiliary_8x8x8_Mask, 0, 0);
        // Reads entry 0 of the 8³ mask and writes the dilated result to entry 1, which the expand
        // pass reads.
        texture_bind_image(ctx, N::Auxiliary_8x8x8_Mask, 0, 1);
        execute_compute(ctx, P::Dilate_Mask_3x3x3, size_of(ctx, N::Auxiliary_8x8x8_Mask), true);
        image_barrier();
    }
    Profile_Block block("Mask Expand");
    set_uniform_f32x3(ctx, P::Voxelization_Mask_Expand, "isize", inverse_tiles(sim, 8));
    set_uniform_u32x3(ctx, P::Voxelization_Mask_Expand, "size",
                      {uint32_t(sim.num_voxels[0]), uint32_t(sim.num_voxels[1]), uint32_t(sim.num_voxels[2])});
    texture_bind_texture(ctx, mask_names[k], 0, 0);
    texture_bind_texture(ctx, N::Auxiliary_8x8x8_Mask, 1, 1);
    texture_bind_image(ctx, N::Animation_Mask, 0, 0);
    execute_compute(ctx, P::Voxelization_Mask_Expand, halved(size_of(ctx, N::Animation_Mask)), true);
    image_barrier();
    // Swaps the current handles, so the slot's mask now holds the expanded result and
    // Animation_Mask holds the old one.
    swap_texture_chain_handles(chain(ctx, mask_names[k]), chain(ctx, N::Animation_Mask), 0);
}

void voxelize_slot(Context& ctx, const Model& model, size_t k) {
    Profile_Block block("Voxelize");
    const Simulation_Context& sim = ctx.sim_ctx;
    const uint32_t x = uint32_t(sim.num_voxels[0]), y = uint32_t(sim.num_voxels[1]), z = uint32_t(sim.num_voxels[2]);
    // The three projections sit side by side with widths y, x and x, giving 2x + y by max(y, z).
    // For 64×32×16 voxels the target is 160×32.
    texture_change_size(ctx, N::Voxelization_Multi_Viewport, 2 * x + y, std::max(y, z), 0);
    const GLuint framebuffer = GLuint(ctx.voxelization_multiview_framebuffer->handle);
    glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0,
                              GLuint(chain(ctx, N::Voxelization_Multi_Viewport).current_handle), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum status = glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER);
    // A failed status is only logged; the passes below still run.
    if (status != GL_FRAMEBUFFER_COMPLETE) runtime::log_error("Failed to bind framebuffer: {}", status);
    glViewportIndexedf(0, float(2 * x), 0, float(y), float(z));
    glViewportIndexedf(1, float(x), 0, float(x), float(z));
    glViewportIndexedf(2, 0, 0, float(x), float(y));
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    // With depth testing and culling off, every triangle rasterises whatever its facing or drawing
    // order.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    set_uniform_f32x3(ctx, P::Voxelization_Multi_Viewport, "to_voxel_offset", sim.zero_position_in_units);
    set_uniform_i32x3(ctx, P::Voxelization_Multi_Viewport, "num_voxels", {int32_t(x), int32_t(y), int32_t(z)});
    set_uniform_f32(ctx, P::Voxelization_Multi_Viewport, "to_voxel_scale", 1 / sim.voxel_size);
    // With fewer than one triangle nothing is cleared or drawn, so the slot's volumes keep their
    // earlier contents.
    if (model.vertices_transformed >= 3) {
        clear_slot(ctx, k);
        clear_voxelization(ctx, k);
        bind_program(ctx, P::Voxelization_Multi_Viewport);
        rasterize(ctx, model);
        build_tile_masks(ctx);
        jump_flood(ctx, model, k);
        reduce_and_expand(ctx, k);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

void do_voxelize_models(Context& ctx) {
    Profile_Block block("Mesh Voxelization");
    {
        Profile_Block initial("Initial Voxelization Masks");
        // Mip0_Adv collects every slot's last jump-flood writes, so it is zeroed once here rather
        // than per slot.
        zero(ctx, N::Mip0_Adv, 0, false);
        zero(ctx, N::JFA_8x8x8_Combined_Collision_Mask, 0, false);
        image_barrier();
    }
    for (size_t k = 0; k < ctx.sim_ctx.models.size(); ++k) {
        const Model* model = ctx.sim_ctx.models[k];
        // Empty slots and models not yet uploaded are skipped, leaving their volumes as they were.
        if (model && model->uploaded) voxelize_slot(ctx, *model, k);
    }
    Profile_Block reduce("Collision Mask Reduce");
    Profile_Block dilate("Dilate 3x3x3 Reduce 2x2x2 4x4x4 8x8x8");
    // After all slots, the combined Mip0_Adv is dilated and reduced into the collision mask, using
    // tiles of 4 voxels.
    set_uniform_f32x3(ctx, P::Dilate_3x3x3_Reduce_4x4x4, "isize", inverse_tiles(ctx.sim_ctx, 4));
    texture_bind_texture(ctx, N::Mip0_Adv, 0, 0);
    texture_bind_image(ctx, N::JFA_8x8x8_Combined_Collision_Mask, 0, 0);
    execute_compute(ctx, P::Dilate_3x3x3_Reduce_4x4x4, halved(size_of(ctx, N::Mip0_Adv)), true);
    image_barrier();
}

}  // namespace fumorant_simulator
