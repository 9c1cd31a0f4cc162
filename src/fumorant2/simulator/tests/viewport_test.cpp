// The viewport road on a 32^3 grid holding a ball of smoke, seen from in front.

#include "fumorant2/simulator/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "neutral_grading.h"
#include "postprocess_reference.h"
#include "smoke_ball_scene.h"
#include "testsupport/temp_dir.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Adds readback helpers to the smoke-ball scene, indexing every image with Render_Final's width.
class Viewport : public Smoke_Ball_Scene {
protected:
    // A chain's texture at an offset, RGBA rows.
    std::vector<float> image_of(N name, int64_t offset) {
        const auto& c = chain(name);
        std::vector<float> texels(size_t(c.size[0]) * c.size[1] * 4);
        // Waits until all queued rendering is done before reading the texture back. The size
        // passed is in bytes.
        glFinish();
        glGetTextureImage(GLuint(chain_handle(c, offset)), 0, GL_RGBA, GL_FLOAT,
                          GLsizei(texels.size() * sizeof(float)), texels.data());
        return texels;
    }
    std::vector<float> final_image() { return image_of(N::Render_Final, 0); }
    // What the volume ray-march wrote, before post-processing (Render is as large as
    // Render_Final).
    std::vector<float> raymarched_image() { return image_of(N::Render, 1); }
    // RGBA of Render_Final at (x, y).
    std::array<float, 4> pixel(const std::vector<float>& image, uint32_t x, uint32_t y) {
        // Row-major RGBA index, (y * width + x) * 4, using Render_Final's width for any image
        // given.
        const size_t i = (size_t(y) * chain(N::Render_Final).size[0] + x) * 4;
        return {image[i], image[i + 1], image[i + 2], image[i + 3]};
    }
};

// A 2x2 render size still yields 4x4 targets for every render chain. The depth of 0 marks them as
// 2D.
TEST_F(Viewport, TinyRenderSizesGiveFourByFourImages) {
    ctx.sim_ctx.render_size = {2, 2};
    render_frame(ctx, Draw_Mode::Raytracer);
    for (N name : {N::Render, N::Render_Final, N::Render_Extra, N::Render_Accelerator})
        EXPECT_EQ(chain(name).size, (std::array<uint32_t, 3>{4, 4, 0})) << binser::enum_name(name);
}

TEST_F(Viewport, TheBallCoversTheCentreAndNotTheCorners) {
    ctx.sim_ctx.render_size = {64, 36};  // the quarter-size accelerator still resolves the ball
    for (bool accelerator : {false, true}) {
        SCOPED_TRACE(accelerator ? "with the accelerator" : "without the accelerator");
        // The accelerator switch lives in both the simulation context and the raymarch uniforms,
        // so both are set for each case.
        ctx.sim_ctx.raymarch_accelerator = accelerator;
        ctx.sim_ctx.uniforms_raymarch.raymarch_accelerator = accelerator;
        render_frame(ctx, Draw_Mode::Raytracer);
        const auto image = raymarched_image();
        for (float v : image) ASSERT_TRUE(std::isfinite(v));
        // The centre of the 64x36 image is (32,18). The four corner pixels must be exactly zero in
        // every channel.
        EXPECT_GT(pixel(image, 32, 18)[3], 0.5f);
        for (auto [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 35u}, {63u, 35u}})
            EXPECT_EQ(pixel(image, x, y), (std::array<float, 4>{0, 0, 0, 0})) << x << " " << y;
    }
}

TEST_F(Viewport, RaysThatMissTheBoxAreTransparentBlack) {
    // The camera turns to look along -y. The test then requires the whole 16x9 image, the scene's
    // render size, to be transparent black.
    ctx.sim_ctx.uniforms_raymarch.cam_f = {0, -1, 0};
    render_frame(ctx, Draw_Mode::Raytracer);
    const auto image = raymarched_image();
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(pixel(image, x, y), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(Viewport, BrightFireIsCompressedBelowTwenty) {
    ball({0.1f, 3000, 0, 1});
    render_frame(ctx, Draw_Mode::Raytracer);
    const auto image = raymarched_image();
    float brightest = 0;
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const auto p = pixel(image, x, y);
            // Luminance uses the 0.299/0.587/0.114 weights. Above 1 shows the fire is HDR, and at
            // most 20 shows the compression.
            brightest = std::max(brightest, 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
        }
    EXPECT_GT(brightest, 1.0f);
    EXPECT_LE(brightest, 20.0f);
}

// The finished picture is the ray-marched image tone-mapped and graded; opaque, unless a
// backplate is to be composited under it (here its image never loads).
TEST_F(Viewport, PostProcessingFinishesTheImage) {
    neutral_grading(ctx.sim_ctx);
    auto& post = ctx.sim_ctx.uniforms_postprocess;
    post.exposure = 2;
    post.hdr_tonemapping_mode = 3;
    post.saturation = 0.2f;
    post.real_gamma = 2.2f;
    testsupport::Temp_Dir dir;
    const std::string backplate = dir.file("backplate.png");
    ASSERT_TRUE(testsupport::write_file(backplate, "not read"));
    for (bool with_backplate : {false, true}) {
        SCOPED_TRACE(with_backplate ? "with a backplate" : "without a backplate");
        ctx.sim_ctx.backplate.active = with_backplate;
        ctx.sim_ctx.backplate.filename = with_backplate ? backplate : "";
        render_frame(ctx, Draw_Mode::Raytracer);
        const auto marched = raymarched_image();
        const auto image = final_image();
        for (uint32_t y = 0; y < 9; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const auto p = pixel(marched, x, y);
                // Each marched pixel is sent through the reference post-process with the same
                // settings. Only without a backplate is alpha forced to 1; with one, the reference
                // alpha must be kept.
                auto expected = reference::postprocess({p[0], p[1], p[2], p[3]}, post);
                if (!with_backplate) expected[3] = 1;
                const auto got = pixel(image, x, y);
                for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(got[c], expected[c], 1e-4f) << x << " " << y << " " << c;
            }
    }
}

TEST_F(Viewport, ImageStaysWhenNothingIsToBeDrawn) {
    // Each case is an input for which the frame must not be drawn.
    struct Case {
        const char* what;
        Draw_Mode mode;
        float camera_x;
        int64_t shape_depth;
    } cases[] = {
        {"no render", Draw_Mode::No_Render, 0, 0},
        {"camera not finite", Draw_Mode::Raytracer, std::numeric_limits<float>::quiet_NaN(), 0},
        {"camera infinitely far", Draw_Mode::Raytracer, std::numeric_limits<float>::infinity(), 0},
        {"shapes nested 22 deep", Draw_Mode::Raytracer, 0, 22},
    };
    render_frame(ctx, Draw_Mode::Raytracer);  // sizes the targets
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first fills the 16x9 Render_Final with 0.25. An exact match afterwards shows
        // nothing was written.
        std::vector<float> sentinel(size_t(16) * 9 * 4, 0.25f);
        glTextureSubImage2D(GLuint(chain_handle(chain(N::Render_Final), 0)), 0, 0, 0, 16, 9, GL_RGBA, GL_FLOAT,
                            sentinel.data());
        // Both fields are set in every case, so a NaN camera or a deep nesting from one case never
        // carries into the next.
        ctx.sim_ctx.uniforms_raymarch.cam_pos[0] = c.camera_x;
        ctx.sim_ctx.uniforms_distance_ops_colliders_max_depth = c.shape_depth;
        render_frame(ctx, c.mode);
        const auto image = final_image();
        EXPECT_EQ(image, sentinel);
    }
}

}  // namespace
}  // namespace fumorant_simulator
