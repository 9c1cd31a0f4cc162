/*
 * Checks the sizing rules. volume_texture_size derives each grid texture's extent from a
 * Volume_Sizing. render_texture_size derives each render texture's extent from a viewport width
 * and height. Each function returns nothing for names outside its own kind.
 */
#include "fumorant2/simulator/texture_sizes.h"

#include <gtest/gtest.h>

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Reductions divide the grid and round down. For the 100×60×37 grid, dividing by 16 gives 6×3×2,
// by 4 gives 25×15×9, and by 2 gives 50×30×18. A default sizing gives 128³, so its divide-by-16
// textures are 8³. Textures that a sizing does not use stay at 8³ instead of following the grid.
TEST(TextureSizes, GridRules) {
    Volume_Sizing odd;
    odd.num_voxels = {100, 60, 37};
    Volume_Sizing with_model;
    with_model.num_voxels = {64, 32, 32};
    // Only model_uploaded[2] is set. JFA and Animation_Mask2 follow the 64×32×32 grid, while
    // Animation_SDF_Velocity1 stays at 8³.
    with_model.model_uploaded[2] = true;
    Volume_Sizing looping;
    looping.num_voxels = {32, 32, 32};
    looping.loop_simulation = true;
    looping.upscaling = 1;
    // Copies the looping sizing and adds static blending and multilevel projection. Under this
    // sizing, Advection_Blend and Pressure_Accumulate take the full 32³ grid.
    Volume_Sizing blending = looping;
    blending.static_blend = true;
    blending.projection_multilevel = true;

    struct Case {
        const Volume_Sizing& sizing;
        N name;
        Size3 size;
    } cases[] = {
        {Volume_Sizing{}, N::Velocity, {128, 128, 128}},
        {Volume_Sizing{}, N::Collision4, {8, 8, 8}},
        {Volume_Sizing{}, N::Mip3, {8, 8, 8}},
        {Volume_Sizing{}, N::Workgroup_Mask_16, {8, 8, 8}},
        {odd, N::Collision4, {6, 3, 2}},
        {odd, N::Mip1, {25, 15, 9}},
        {odd, N::Mip0_Ext, {50, 30, 18}},
        {odd, N::Pressure_Accumulate, {8, 8, 8}},
        // Without a model the model textures idle at 8^3 and their reductions below it.
        {odd, N::Voxelization_16x16x16_Clear_Mask, {0, 0, 0}},
        {odd, N::Auxiliary_8x8x8_Mask, {1, 1, 1}},
        {odd, N::Animation_Mask2, {8, 8, 8}},
        {with_model, N::JFA, {64, 32, 32}},
        {with_model, N::JFA_16x16x16_Clear_Mask_Previous, {4, 2, 2}},
        {with_model, N::Animation_Mask2, {64, 32, 32}},
        {with_model, N::Animation_SDF_Velocity1, {8, 8, 8}},
        {odd, N::Velocity_Sync, {8, 8, 8}},
        {looping, N::Velocity_Sync, {32, 32, 32}},
        {looping, N::Advection_Cache, {32, 32, 32}},
        {looping, N::Velocity_Blend, {8, 8, 8}},
        {blending, N::Advection_Blend, {32, 32, 32}},
        {blending, N::Pressure_Accumulate, {32, 32, 32}},
        {looping, N::Advection_Upscaled, {64, 64, 64}},
        {looping, N::Mip_Adv_Upscale, {32, 32, 32}},
        {odd, N::Advection_Upscaled, {8, 8, 8}},
    };
    for (const Case& c : cases) {
        std::optional<Size3> size = volume_texture_size(c.name, c.sizing);
        ASSERT_TRUE(size) << binser::enum_name(c.name);
        EXPECT_EQ(*size, c.size) << binser::enum_name(c.name);
    }
    // Render textures have no volume size.
    EXPECT_FALSE(volume_texture_size(N::Render_Final, odd));
    EXPECT_FALSE(volume_texture_size(N::Debug, odd));
}

// Render_Final and Render_Bloom5 never go below 4 per side, so 3×2 gives 4×4, while Render_Opaque
// keeps 3×2. At 1920×1080 the accelerator is a quarter (480×270) and Bloom0 is a half. Bloom5
// divides by 64 and rounds down: 1080 / 64 = 16.875 gives 16, and 100 / 64 gives 1, which is
// raised to 4.
TEST(TextureSizes, RenderRules) {
    struct Case {
        N name;
        int32_t w, h;
        Size3 size;
    } cases[] = {
        {N::Render_Final, 3, 2, {4, 4, 0}},
        {N::Render_Bloom5, 3, 2, {4, 4, 0}},
        {N::Render_Opaque, 3, 2, {3, 2, 0}},
        {N::Render_Final, 1920, 1080, {1920, 1080, 0}},
        {N::Render_Accelerator, 1920, 1080, {480, 270, 0}},
        {N::Render_Bloom0, 1920, 1080, {960, 540, 0}},
        {N::Render_Bloom5, 1920, 1080, {30, 16, 0}},
        {N::Render_Bloom5, 1000, 100, {15, 4, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(render_texture_size(c.name, c.w, c.h), c.size) << binser::enum_name(c.name);
    // Volume textures have no render size.
    EXPECT_FALSE(render_texture_size(N::Velocity, 8, 8));
}

}  // namespace
}  // namespace fumorant_simulator
