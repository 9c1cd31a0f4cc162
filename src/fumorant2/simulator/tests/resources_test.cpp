/*
 * Tests, on a live GL context from Simulator_Gl_Test, the lifecycle of the simulator's GPU
 * resources: start-up through check_and_fix_textures, the resize functions, and release_resources.
 * SetUp runs start-up with stdout captured and asserts that it succeeded, so every test begins
 * from a started context. TearDown releases only while `started` is true, so a test that releases
 * on its own must clear that flag. The tests check handles, sizes and buffer byte counts, and use
 * Gl_Hook counters to show that a repeated resize with unchanged sizes makes no GL calls.
 */
#include "fumorant2/simulator/resources.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "gl_fixture.h"
#include "gl_hook.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

class Resources : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        // Returning here when the base fixture skipped or failed leaves `started` false, so
        // TearDown then releases nothing.
        if (IsSkipped() || HasFatalFailure()) return;
        // Stdout is captured around start-up so that StartUpMakesEveryChainQuietly can require
        // that start-up printed nothing.
        testing::internal::CaptureStdout();
        started = check_and_fix_textures(ctx, &splash);
        startup_output = testing::internal::GetCapturedStdout();
        // The assertion comes after GetCapturedStdout, so the capture is always ended before a
        // failed assertion leaves SetUp.
        ASSERT_TRUE(started);
    }
    void TearDown() override {
        // The guard keeps a failed start-up, or a test that already released, from being released
        // a second time.
        if (started) release_resources(ctx);
    }

    Context ctx;
    Splash_Progress splash;
    bool started = false;
    std::string startup_output;
};

TEST_F(Resources, StartUpMakesEveryChainQuietly) {
    EXPECT_EQ(startup_output, "");
    // Index 0 is skipped because it is the Invalid slot, which is checked below to stay 0. The
    // index is cast back to Texture_Name so a failure names the chain.
    for (size_t i = 1; i < ctx.textures.size(); ++i)
        EXPECT_NE(ctx.textures[i].current_handle, 0u) << binser::enum_name(Texture_Name(i));
    EXPECT_EQ(ctx.textures[size_t(N::Invalid)].current_handle, 0u);
    // The External entry holds the all-ones value instead of a created texture, which still passes
    // the nonzero loop above.
    EXPECT_EQ(ctx.textures[size_t(N::External)].current_handle, ~Handle(0));
    EXPECT_EQ(ctx.textures[size_t(N::Gradient_Array_Texture)].target, Texture_Target::Texture_1D_Array);
    EXPECT_EQ(ctx.textures[size_t(N::Render_Flipbook_Lightdir)].chain_length, 7);
    EXPECT_EQ(splash.progress.load(), 1.0);
    EXPECT_NE(ctx.programs[size_t(Program_Type::Init)].handle, 0u);
    EXPECT_NE(ctx.sampler_handles[size_t(Sampler_Mode::Border_Linear)], 0u);
    // Sampler_Mode::None gets no sampler object, so its slot stays 0.
    EXPECT_EQ(ctx.sampler_handles[size_t(Sampler_Mode::None)], 0u);
    EXPECT_NE(ctx.voxelization_multiview_framebuffer, nullptr);
    // These exact byte sizes are pinned here, so any change to the storage layout must update
    // these expectations.
    EXPECT_EQ(ssbo_size(ctx.sim_ctx.ssbo_model), 134'217'728u);
    EXPECT_EQ(ssbo_size(ctx.sim_ctx.ssbo_vorticles), 24'576u);
    ctx.yield();
}

TEST_F(Resources, ResizingTwiceIssuesNoGlCallTheSecondTime) {
    Volume_Sizing sizing;
    sizing.num_voxels = {32, 32, 16};
    ASSERT_TRUE(resize_volume_textures(ctx, sizing));
    ASSERT_TRUE(resize_render_final_texture(ctx, 3, 2));
    ASSERT_TRUE(resize_image_textures(ctx, 3, 2));
    ASSERT_TRUE(resize_bloom_textures(ctx, 3, 2));
    ASSERT_TRUE(resize_render_opaque_texture(ctx, 3, 2));
    ASSERT_TRUE(resize_SOIT_textures(ctx, 3, 2, false));
    // Volume textures follow num_voxels exactly. Render_Opaque takes the requested 3x2 with depth
    // 0, while Render_Final and Render_Bloom5 come out 4x4 for the same request.
    EXPECT_EQ(ctx.textures[size_t(N::Velocity)].size, (Size3{32, 32, 16}));
    EXPECT_EQ(ctx.textures[size_t(N::Collision4)].size, (Size3{2, 2, 1}));
    EXPECT_EQ(ctx.textures[size_t(N::Render_Opaque)].size, (Size3{3, 2, 0}));
    EXPECT_EQ(ctx.textures[size_t(N::Render_Final)].size, (Size3{4, 4, 0}));
    EXPECT_EQ(ctx.textures[size_t(N::Render_Bloom5)].size, (Size3{4, 4, 0}));
    GLint depth_width = 0;
    // The depth renderbuffer is checked through GL itself, and its width must equal the requested
    // 3.
    glGetNamedRenderbufferParameteriv(ctx.depthbuffer, GL_RENDERBUFFER_WIDTH, &depth_width);
    EXPECT_EQ(depth_width, 3);

    // The hooks are installed only after the first round, so they count only calls made by the
    // second, identical round.
    Gl_Hook<&epoxy_glTexImage2D> image2d;
    Gl_Hook<&epoxy_glTexImage3D> image3d;
    Gl_Hook<&epoxy_glBindTexture> bind;
    Gl_Hook<&epoxy_glRenderbufferStorage> depth;
    Gl_Hook<&epoxy_glBufferData> buffer;
    EXPECT_TRUE(resize_volume_textures(ctx, sizing));
    EXPECT_TRUE(resize_render_final_texture(ctx, 3, 2));
    EXPECT_TRUE(resize_image_textures(ctx, 3, 2));
    EXPECT_TRUE(resize_bloom_textures(ctx, 3, 2));
    EXPECT_TRUE(resize_render_opaque_texture(ctx, 3, 2));
    EXPECT_TRUE(resize_SOIT_textures(ctx, 3, 2, false));
    // Any texture allocation, bind, renderbuffer storage or buffer upload in the second round
    // makes this sum nonzero.
    EXPECT_EQ(image2d.count() + image3d.count() + bind.count() + depth.count() + buffer.count(), 0);
}

TEST_F(Resources, HybridParticlesGrowTheTransparencyTargets) {
    // With the flag true, the particle targets take the full 32x16 and the SOIT volume buffer
    // grows.
    ASSERT_TRUE(resize_SOIT_textures(ctx, 32, 16, true));
    EXPECT_EQ(ctx.textures[size_t(N::Render_Particles)].size, (Size3{32, 16, 0}));
    EXPECT_EQ(ctx.textures[size_t(N::Render_Particles_Occl)].size, (Size3{32, 16, 0}));
    EXPECT_EQ(ssbo_size(ctx.sim_ctx.ssbo_soit_volume), 68u * 256u);
    // Turning the flag off shrinks the targets and the buffer again, so this resize is not
    // grow-only.
    ASSERT_TRUE(resize_SOIT_textures(ctx, 32, 16, false));
    EXPECT_EQ(ctx.textures[size_t(N::Render_Particles)].size, (Size3{4, 4, 0}));
    EXPECT_EQ(ssbo_size(ctx.sim_ctx.ssbo_soit_volume), 544u);
}

TEST_F(Resources, ShutdownEmptiesTheContext) {
    release_resources(ctx);
    // Clearing the flag keeps TearDown from releasing a context that is already released.
    started = false;
    // Every chain must be back to 0, including External, which held the all-ones value before
    // release.
    for (const Texture_Swap_Chain& chain : ctx.textures) EXPECT_EQ(chain.current_handle, 0u);
    EXPECT_EQ(ctx.voxelization_multiview_framebuffer, nullptr);
    for (Handle sampler : ctx.sampler_handles) EXPECT_EQ(sampler, 0u);
    for (const Program& p : ctx.programs) EXPECT_EQ(p.handle, 0u);
    EXPECT_EQ(ctx.sim_ctx.ssbo_model, 0u);
    EXPECT_EQ(ctx.framebuffer, 0u);
}

}  // namespace
}  // namespace fumorant_simulator
