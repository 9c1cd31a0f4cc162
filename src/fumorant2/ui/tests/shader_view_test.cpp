// The shader view: its texture follows the requested pixel size, is shown at the UI's
// scale, and is written by the named compute program every frame.

#include "fumorant2/ui/shader_view.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/program_build.h"
#include "fumorant2/simulator/tests/gl_fixture.h"
#include "fumorant2/ui/tests/texture_backend.h"
#include "tessel/harness/harness.h"
#include "tessel/layout.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using tessel::Unit;

// One frame with the listed widgets, each a label and a size, under one simulator.
struct View {
    // The label keeps the texture apart per widget, and the width and height are the requested
    // texel size.
    std::string_view label;
    int32_t width, height;
};
// Every view is drawn with the Noise_Viewer program and a time of 3.0. The GL test reads that time
// back as 3 in each texel's blue channel.
void frame(tessel_harness::Harness& h, std::initializer_list<View> views, fs::Context* simulator = nullptr,
           const Shader_View_Params& params = {}) {
    h.begin_frame({});
    for (const View& v : views)
        shader_view_widget(h.ctx(), v.label, Unit::px(v.width), Unit::px(v.height), fs::Program_Type::Noise_Viewer,
                           simulator, 3.0, params);
    h.end_frame();
}

// Redrawing a label at the same size reuses its texture. A new size destroys the old texture and
// creates one more. A second label creates a texture of its own.
TEST(Shader_View, TheTextureIsMadeOncePerSizeAndPerLabel) {
    tessel_harness::Harness h;
    testing::Texture_Backend_Scope backend(h.ctx());
    const auto& textures = backend.state.textures;
    frame(h, {{"noise_viewer", 256, 64}});
    frame(h, {{"noise_viewer", 256, 64}});
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0]->width, 256);
    EXPECT_EQ(textures[0]->height, 64);
    EXPECT_EQ(textures[0]->filter, tessel_renderer::Texture_Filter::LINEAR);

    frame(h, {{"noise_viewer", 128, 32}});
    frame(h, {{"noise_viewer", 128, 32}});
    ASSERT_EQ(textures.size(), 2u) << "a new size makes the texture again, once";
    EXPECT_TRUE(textures[0]->destroyed);
    EXPECT_EQ(textures[1]->width, 128);

    frame(h, {{"noise_viewer", 128, 32}, {"noise_force_viewer", 128, 32}});
    EXPECT_EQ(textures.size(), 3u) << "another label keeps its own texture";
    // Two textures are live, the 128x32 textures of both labels; the first 256x64 one was
    // destroyed.
    EXPECT_EQ(backend.state.live(), 2);
}

TEST(Shader_View, AtScaleTwoThePreviewCoversTwiceItsTexelsUpsideDown) {
    tessel_harness::Harness h;
    testing::Texture_Backend_Scope backend(h.ctx());
    // At scale 2 the texture keeps the requested 256x64 texels, while the rect drawn on screen is
    // twice that, 512x128.
    h.ctx()->style.scale = 2;
    frame(h, {{"noise_viewer", 256, 64}});
    ASSERT_EQ(backend.state.textures.size(), 1u);
    EXPECT_EQ(backend.state.textures[0]->width, 256);
    const auto textured = tessel_harness::drawn<tessel_renderer::Rect_Textured_Record>(
        *h.draw_list(), tessel_renderer::Prim_Kind::Rect_Textured);
    // The preview's draw record is picked out by the slot the back end handed the first texture,
    // which is 100.
    const tessel_renderer::Texture_Id slot = backend.state.slot_of(backend.state.textures[0].get());
    const auto view = std::find_if(textured.begin(), textured.end(), [&](const auto& r) { return r.texture == slot; });
    ASSERT_NE(view, textured.end());
    EXPECT_EQ(view->size.x, 512);
    EXPECT_EQ(view->size.y, 128);
    // The v coordinate runs from 1 at the top to 0 at the bottom, so the texture is drawn flipped
    // vertically.
    EXPECT_EQ(view->uv0.y, 1) << "texture row 0 is the bottom of the image";
    EXPECT_EQ(view->uv1.y, 0);
}

// A stand-in program in the preview's slot: each texel records its position, the time and p0.
constexpr std::string_view probe_program = R"(#version 460 core
layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;
layout(binding = 0, rgba8) writeonly uniform image2D target;
uniform float time_in_seconds;
uniform int width;
uniform int height;
uniform float p0;
uniform float p9;
void main() {
    ivec2 t = ivec2(gl_GlobalInvocationID.xy);
    if (t.x >= width || t.y >= height) return;
    imageStore(target, t, vec4(float(t.x) / 255.0, float(t.y) / 255.0, time_in_seconds / 255.0, (p0 + p9) / 255.0));
}
)";

// Compute programs get a GL context here, together with the curve array texture that preview
// programs may sample. TearDown frees the table chains and the compiled programs.
class Shader_View_Gl : public fs::Simulator_Gl_Test {
protected:
    void SetUp() override {
        fs::Simulator_Gl_Test::SetUp();
        // If the base SetUp skipped the test or failed, no curve texture is made.
        if (IsSkipped() || HasFatalFailure()) return;
        // The curve rows every preview program may sample.
        auto curves = fs::make_texture_chain(fs::texture_table[size_t(fs::Texture_Name::Curve_Array_Texture)]);
        ASSERT_TRUE(curves);
        ctx.textures[size_t(fs::Texture_Name::Curve_Array_Texture)] = *curves;
    }
    void TearDown() override {
        fs::delete_table_chains(ctx);
        fs::release_programs(ctx);
    }
    fs::Context ctx;
    // The library serves the probe's source under this path. The test points the Noise_Viewer
    // slot's compute filename at that same path.
    std::vector<shaders::Shader_Source> sources = {{"shaders/Test/cs_probe.glsl", probe_program}};
    fs::Shader_Library library{sources, {}};
};

TEST_F(Shader_View_Gl, TheProgramWritesEveryTexelOfTheTexture) {
    ctx.shader_library = &library;
    fs::Program& slot = ctx.programs[size_t(fs::Program_Type::Noise_Viewer)];
    slot.kind = fs::Program_Kind::Compute;
    slot.filename_compute = "shaders/Test/cs_probe.glsl";
    ASSERT_TRUE(fs::compile_programs(ctx, false));
    tessel_harness::Harness h;
    // With real_gl set, the back end makes real RGBA8 GL textures, so the compute program can
    // write into the widget's texture by its GL name.
    testing::Texture_Backend_Scope backend(h.ctx(), true);
    Shader_View_Params params{};
    params[0] = 40;
    params[9] = 2;
    frame(h, {{"probe", 20, 18}}, &ctx, params);
    ASSERT_EQ(backend.state.textures.size(), 1u);
    std::vector<uint8_t> texels(20 * 18 * 4);
    // Waits for the compute writes to finish before the texture is read back.
    glFinish();
    glGetTextureImage(backend.state.textures[0]->gl_name, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(texels.size()),
                      texels.data());
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 20; ++x) {
            // Rows are 20 texels of 4 bytes each, so texel (x, y) starts at (y*20+x)*4. The
            // expected values follow from the probe: x/255 and y/255 stored as RGBA8 come back as
            // x and y, time 3.0 comes back as 3, and p0+p9 = 40+2 comes back as 42.
            const uint8_t* t = &texels[size_t(y * 20 + x) * 4];
            ASSERT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[3]}), (std::array<int, 4>{x, y, 3, 42}))
                << x << ", " << y;
        }
}

}  // namespace
}  // namespace fumorant2
