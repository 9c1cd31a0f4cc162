// A capture of particles sorted together with the volume: the viewport capture of a burst
// on a 32^3 grid in the hybrid mode, through render_image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/simulator/gpu_particles_step.h"
#include "fumorant2/simulator/render_image.h"
#include "fumorant2/simulator/render_sixpoint.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "image_readback.h"
#include "particle_burst_scene.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Sets up a 128x72 viewport capture in which volume and particles each occlude the other. It then
// checks that the image is finite everywhere, that particles show near the centre and that a
// corner stays empty.
TEST_F(Particle_Burst_Scene, HybridCaptureShowsTheParticles) {
    auto& sim = ctx.sim_ctx;
    // The three resizes use the same 128x72 that render_image is given below as both of its sizes.
    ASSERT_TRUE(resize_image_textures(ctx, 128, 72));
    ASSERT_TRUE(resize_render_opaque_texture(ctx, 128, 72));
    ASSERT_TRUE(resize_SOIT_textures(ctx, 128, 72, true));
    // The framebuffer exists only around render_image. It is deleted before the result is
    // asserted, so a failing ASSERT cannot return past the delete.
    glCreateFramebuffers(1, &ctx.framebuffer);
    // Any outcome but Size_Change::Failed is accepted.
    ASSERT_NE(texture_change_size(ctx, N::Render_Flipbook, 128, 72, 0), Size_Change::Failed);
    // All four flags on, both occlusion directions included, are the hybrid case this test covers.
    sim.capture_data.volume_rendered = true;
    sim.capture_data.particles_rendered = true;
    sim.capture_data.volume_occludes_particles = true;
    sim.capture_data.particles_occlude_volume = true;
    // Two steps run before rendering, and the assert after them makes sure particles exist. An
    // empty centre below then points at the capture rather than at an empty burst.
    do_GPU_particles_step(ctx);
    do_GPU_particles_step(ctx);
    ASSERT_NE(ctx.gpu_particles_ctx.compact_particle_count, 0);

    Texture_Swap_Chain& target = ctx.textures[size_t(N::Render_Flipbook)];
    const Render_Result result = render_image(ctx, target, Capture_Type::Render_Viewport, Blend_Mode::Premultiplied_Alpha,
                                              {0, 0, 0}, false, Emissive_Alpha_Mode::None, {128, 72}, {128, 72},
                                              {0.5f, 0.5f});
    glDeleteFramebuffers(1, &ctx.framebuffer);
    ASSERT_TRUE(result.ok) << result.reason;
    // After this hybrid capture the SOIT cooldown is expected to read exactly 10.
    EXPECT_EQ(ctx.gpu_particles_ctx.soit_cooldown, 10);
    const std::vector<Rgba> image = read_image(target, 0);
    float centre = 0;
    // Every channel must be finite before any alpha is judged, because std::max(centre, NaN) keeps
    // centre and would hide a NaN from the centre check.
    for (const Rgba& p : image)
        for (float v : p) ASSERT_TRUE(std::isfinite(v));
    // x 58..69 and y 30..41 form a 12x12 block around the centre (64, 36) of the 128x72 image. The
    // highest alpha found there must pass 0.5.
    for (uint32_t y = 30; y < 42; ++y)
        for (uint32_t x = 58; x < 70; ++x) centre = std::max(centre, texel_at(target, image, x, y)[3]);
    EXPECT_GT(centre, 0.5f);
    // The top-left texel must have an alpha of exactly 0, as nothing is drawn that far from the
    // burst.
    EXPECT_EQ(texel_at(target, image, 0, 0)[3], 0.0f);
}

// The six-point road sorts the particles with the volume for every direction it renders.
TEST_F(Particle_Burst_Scene, HybridSixPointCaptureRenders) {
    using P = Program_Type;
    ASSERT_TRUE(build_only(ctx, {P::Raytrace_Raymarch_Combustion_SOIT, P::Assemble_SixPoints, P::Masking_2,
                                 P::Mip_Reduction_Convert_16, P::Mip_Inject_Colliders_16}));
    ASSERT_TRUE(resize_SOIT_textures(ctx, 128, 72, true));
    ASSERT_TRUE(resize_image_textures(ctx, 128, 72));
    ASSERT_NE(texture_change_size(ctx, N::Render_Flipbook_Lightdir, 128, 72, 0), Size_Change::Failed);
    ctx.sim_ctx.capture_data.particles_rendered = true;
    ctx.sim_ctx.capture_data.capture_type = Capture_Type::Sixpoint_TLR;
    do_GPU_particles_step(ctx);
    do_GPU_particles_step(ctx);
    Texture_Swap_Chain& target = ctx.textures[size_t(N::Render_Flipbook_Lightdir)];
    const Render_Result result = render_sixpoint_image(ctx, target, {128, 72}, {128, 72}, {0.5f, 0.5f}, false, false);
    ASSERT_TRUE(result.ok) << result.reason;
    for (const Rgba& p : read_image(target, 0))
        for (float v : p) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace fumorant_simulator
