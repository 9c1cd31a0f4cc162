// The viewport texture drawn from Render_Final and the accumulated overlay, read back:
// which tabs composite the overlay, when the image counts as straight alpha, and that the
// overlay lookup covers the output area of a texture larger than the output.

#include "fumorant2/app/viewport_textures.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/renderer/volume_viewer.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using Rgba8 = std::array<uint8_t, 4>;

// fit_slice_aspect is checked against four slice and texture sizes. A GL fixture then builds a
// Render_Final swap chain, an 8 x 8 viewport renderer and a 4 x 4 simulator output. The composite
// test fills the output corner of the accumulation texture with an overlay colour and clears
// Render_Final to a fixed image. For each tab, capture type and blend mode it runs
// render_viewport_textures and reads the viewport texture back. The expected bytes are built in
// linear space (power 2.2), optionally multiplied by the image's alpha, composited under the
// overlay, and then converted back.
TEST(VolumeViewer, TheSliceKeepsItsAspectInsideTheTexture) {
    // The fitted size keeps the slice's aspect within the texture: 64x32 is 2:1, so a width of
    // 1920 gives a height of 960; 100x1 at a width of 1920 gives 19.2, kept as 19.
    const struct {
        std::array<int32_t, 2> slice, texture, fitted;
    } cases[] = {
        {{64, 32}, {1920, 1080}, {1920, 960}},
        {{32, 64}, {1920, 1080}, {540, 1080}},
        {{16, 9}, {1920, 1080}, {1920, 1080}},
        {{100, 1}, {1920, 1080}, {1920, 19}},
    };
    for (const auto& c : cases) EXPECT_EQ(renderer::fit_slice_aspect(c.slice, c.texture), c.fitted) << c.slice[0] << "x" << c.slice[1];
}

class Viewport_Texture : public fs::Simulator_Gl_Test {
protected:
    App app;
    Project project;

    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        // If the GL fixture skipped or failed, nothing is built; TearDown then finds no simulator
        // context.
        if (IsSkipped() || HasFatalFailure()) return;
        current_project = &project;
        app.simulator_ctx = std::make_unique<fs::Context>();
        // The table is indexed by the enum value, and the assertion confirms that the entry at
        // that index really is Render_Final.
        const fs::Chain_Spec& spec = fs::texture_table[size_t(fs::Texture_Name::Render_Final)];
        ASSERT_EQ(spec.name, fs::Texture_Name::Render_Final);
        std::optional<fs::Texture_Swap_Chain> chain = fs::make_texture_chain(spec);
        ASSERT_TRUE(chain);
        fs::chain(*app.simulator_ctx, fs::Texture_Name::Render_Final) = *chain;
        // An 8 x 8 viewport with a 4 x 4 output makes the texture larger than the output, so any
        // pixel at x or y 4 and above lies outside the output area.
        init_viewport_renderer(app, {8, 8});
        app.simulator_ctx->sim_ctx.output_size = {4, 4};
    }
    void TearDown() override {
        // The chain is deleted only when SetUp got far enough to create the context.
        if (app.simulator_ctx) fs::delete_texture_chain(fs::chain(*app.simulator_ctx, fs::Texture_Name::Render_Final));
        fini_viewport_renderer(app);
        current_project = nullptr;
    }
    std::vector<Rgba8> viewport_pixels() {
        const renderer::Texture& t = *app.frame_render.renderer->viewport_texture;
        std::vector<Rgba8> pixels(size_t(t.width) * size_t(t.height));
        // The buffer size is passed in bytes, four per pixel.
        glGetTextureImage(t.handle, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(pixels.size() * 4), pixels.data());
        return pixels;
    }
};

// Clamps to [0, 1] and rounds, so 0.5 gives 127.5 and rounds to 128.
uint8_t to_byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

TEST_F(Viewport_Texture, TheSceneTabCompositesTheOverlayOverTheOutputArea) {
    const std::array<float, 4> overlay = {0.2f, 0, 0, 0.5f};
    const renderer::Texture& accum = *app.frame_render.renderer->accum_texture;
    // The overlay passes drew the 4 x 4 output area only.
    glClearTexImage(accum.handle, 0, GL_RGBA, GL_FLOAT, nullptr);
    glClearTexSubImage(accum.handle, 0, 0, 0, 0, 4, 4, 1, GL_RGBA, GL_FLOAT, overlay.data());
    struct Case {
        Viewport_Tab tab;
        fs::Capture_Type capture;
        fs::Blend_Mode blend;
        bool overlaid;
        bool straight;
    };
    // Only the Scene tab composites the overlay. Straight alpha applies only to the Render tab
    // when it shows a Render_All capture with a Straight_Alpha blend.
    const Case cases[] = {
        {Viewport_Tab::Scene, fs::Capture_Type::Render_Viewport, fs::Blend_Mode::Straight_Alpha, true, false},
        {Viewport_Tab::Render, fs::Capture_Type::Render_Viewport, fs::Blend_Mode::Straight_Alpha, false, false},
        {Viewport_Tab::Render, fs::Capture_Type::Render_All, fs::Blend_Mode::Straight_Alpha, false, true},
        {Viewport_Tab::Export, fs::Capture_Type::Render_All, fs::Blend_Mode::Premultiplied_Alpha, false, false},
    };
    const std::array<float, 4> image = {0.5f, 0.25f, 1, 0.5f};
    for (const Case& c : cases) {
        project.viewport_tab = c.tab;
        app.simulator_ctx->sim_ctx.capture_data.capture_type = c.capture;
        app.simulator_ctx->sim_ctx.capture_data.blend_mode = c.blend;
        glClearTexImage(fs::chain(*app.simulator_ctx, fs::Texture_Name::Render_Final).current_handle, 0, GL_RGBA,
                        GL_FLOAT, image.data());
        render_viewport_textures(app);
        EXPECT_EQ(app.main_ui.viewport_image.render_size, (std::array<int32_t, 2>{4, 4}));
        const std::vector<Rgba8> pixels = viewport_pixels();
        // Indices 0 and 27 (row 3, column 3 of the 8-wide texture) are opposite corners of the 4 x
        // 4 output area.
        for (const size_t at : {size_t(0), size_t(3 * 8 + 3)}) {
            for (size_t i = 0; i < 3; ++i) {
                // For red on the Scene tab: 0.5^2.2 ≈ 0.218, then 0.218 × 0.5 + 0.2 ≈ 0.309, and
                // 0.309^(1/2.2) ≈ 0.586, near byte 149.
                float s = std::pow(image[i], 2.2f) * (c.straight ? image[3] : 1.0f);
                if (c.overlaid) s = s * (1 - overlay[3]) + overlay[i];
                EXPECT_NEAR(pixels[at][i], to_byte(std::pow(s, 1 / 2.2f)), 1)
                    << "tab " << int(c.tab) << " pixel " << at << " component " << i;
            }
        }
        // Index 45 is row 5, column 5, outside the output, and must stay fully transparent black.
        EXPECT_EQ(pixels[5 * 8 + 5], (Rgba8{0, 0, 0, 0})) << "outside the output area";
    }
}

}  // namespace
}  // namespace fumorant2
