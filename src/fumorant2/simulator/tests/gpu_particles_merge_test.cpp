// Joining the particle image with the ray-marched image.

#include "fumorant2/simulator/gpu_particles_merge.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gl_fixture.h"

namespace fumorant_simulator {
namespace {

// Fixture with three 4 x 4 RGBA32F textures: Render is the ray-marched image, Render_Particles the
// particle image, and Render_Final receives the merge.
class GpuParticlesMerge : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Soit_Merge}));
        ctx.sim_ctx.render_size = {4, 4};
        for (Texture_Name name : {Texture_Name::Render, Texture_Name::Render_Final, Texture_Name::Render_Particles}) {
            auto chain = make_texture_chain(
                {name, 1, Internal_Texture_Format::RGBA32F, false, Texture_Addressing_Mode::Clamp, {4, 4, 0}, false});
            ASSERT_TRUE(chain);
            ctx.textures[size_t(name)] = *chain;
        }
        // The ray-marched image carries a negative alpha, which the first case's expectation keeps
        // negative; the particle image is red at alpha 0.5.
        fill(Texture_Name::Render, {0.2f, 0.2f, 0.2f, -0.5f});
        fill(Texture_Name::Render_Particles, {0.3f, 0, 0, 0.5f});
    }
    void TearDown() override {
        for (Texture_Name name : {Texture_Name::Render, Texture_Name::Render_Final, Texture_Name::Render_Particles})
            if (ctx.textures[size_t(name)].current_handle != 0) delete_texture_chain(ctx.textures[size_t(name)]);
        release_programs(ctx);
    }
    void fill(Texture_Name name, std::array<float, 4> colour) {
        std::vector<std::array<float, 4>> pixels(16, colour);
        glTextureSubImage2D(GLuint(ctx.textures[size_t(name)].current_handle), 0, 0, 0, 4, 4, GL_RGBA, GL_FLOAT,
                            pixels.data());
    }
    std::array<float, 4> result() {
        std::vector<std::array<float, 4>> pixels(16);
        // The buffer size is in bytes: 16 texels of four floats (16 bytes each) is 256.
        glGetTextureImage(GLuint(ctx.textures[size_t(Texture_Name::Render_Final)].current_handle), 0, GL_RGBA,
                          GL_FLOAT, GLsizei(pixels.size() * 16), pixels.data());
        // Index 5 is row 1, column 1, an interior texel; every texel was filled alike, so any one
        // stands for the image.
        return pixels[5];
    }
    Context ctx;
};

TEST_F(GpuParticlesMerge, ModesCombineTheImages) {
    struct Case {
        bool with_ray_tracer;
        std::array<float, 4> expected;
    };
    const Case cases[] = {
        {true, {0.5f, 0.2f, 0.2f, -0.75f}},  // added, alphas combined, the flag kept
        {false, {0.35f, 0.2f, 0.2f, -0.5f}},  // laid over the image
    };
    for (const Case& c : cases) {
        // Render is the source and Render_Final the destination, so both cases read the same
        // inputs filled once in SetUp.
        do_GPU_particles_merge(ctx, c.with_ray_tracer, Texture_Name::Render, Texture_Name::Render_Final, 0, 0);
        std::array<float, 4> got = result();
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[size_t(i)], c.expected[size_t(i)], 1e-6f) << i;
    }
}

}  // namespace
}  // namespace fumorant_simulator
