// The viewport road on a 32^3 grid holding a ball of smoke, seen from in front.

#include "fumorant2/simulator/viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fumorant2/simulator/storage_buffers.h"
#include "step_fixture.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

class Viewport : public Fluid_Step_Test {
protected:
    void SetUp() override {
        Fluid_Step_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles,
                                 &sim.ssbo_soit_volume})
            *buffer = *create_ssbo(1024);
        sim.render_size = {16, 9};
        auto& r = sim.uniforms_raymarch;
        r.cam_pos = {0, -60, 0};
        r.cam_f = {0, 1, 0};
        r.cam_r = {0.4f * 16 / 9, 0, 0};
        r.cam_u = {0, 0, 0.4f};
        r.scaling = 1;
        r.raymarch_step_len = 1;
        r.element_smoke_level = r.element_flames_level = r.element_fuel_level = 1;
        r.color_dense_smoke = {0.5f, 0.5f, 0.5f, 1};
        r.flames_remap_scale = 1.0f / 3000;
        r.flames_remap_ramp = 1;
        r.blackbody_scale = 1;
        r.flames_alpha = 1;
        r.flames_masking_by_flames = 1;
        r.translucency_scale = -1;
        ctx.shading_ctx.shadowing_intensity = 100;
        ctx.shading_ctx.max_shadow_density = 10;
        ctx.shading_ctx.mopf_octaves = 1;
        ball({1, 300, 0, 0});
    }
    void TearDown() override {
        auto& sim = ctx.sim_ctx;
        for (uint32_t* buffer : {&sim.ssbo_distance_fields, &sim.ssbo_distance_fields_collider, &sim.ssbo_particles,
                                 &sim.ssbo_soit_volume})
            delete_ssbo(*buffer);
        Fluid_Step_Test::TearDown();
    }
    // The masked field: a ball of radius 6 around the centre.
    void ball(std::array<float, 4> inside) {
        std::vector<float> field(32 * 32 * 32 * 4, 0.0f);
        for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if ((x - 16) * (x - 16) + (y - 16) * (y - 16) + (z - 16) * (z - 16) < 36)
                        for (int c = 0; c < 4; ++c) field[size_t(((z * 32 + y) * 32 + x) * 4 + c)] = inside[size_t(c)];
        write(N::Advection, field, 4, 1);
    }
    // Render_Final's current texture, RGBA rows.
    std::vector<float> final_image() {
        const auto& c = chain(N::Render_Final);
        std::vector<float> texels(size_t(c.size[0]) * c.size[1] * 4);
        glFinish();
        glGetTextureImage(GLuint(chain_handle(c, 0)), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * sizeof(float)),
                          texels.data());
        return texels;
    }
    // RGBA of Render_Final at (x, y).
    std::array<float, 4> pixel(const std::vector<float>& image, uint32_t x, uint32_t y) {
        const size_t i = (size_t(y) * chain(N::Render_Final).size[0] + x) * 4;
        return {image[i], image[i + 1], image[i + 2], image[i + 3]};
    }
};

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
        ctx.sim_ctx.raymarch_accelerator = accelerator;
        ctx.sim_ctx.uniforms_raymarch.raymarch_accelerator = accelerator;
        render_frame(ctx, Draw_Mode::Raytracer);
        const auto image = final_image();
        for (float v : image) ASSERT_TRUE(std::isfinite(v));
        EXPECT_GT(pixel(image, 32, 18)[3], 0.5f);
        for (auto [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 35u}, {63u, 35u}})
            EXPECT_EQ(pixel(image, x, y), (std::array<float, 4>{0, 0, 0, 0})) << x << " " << y;
    }
}

TEST_F(Viewport, RaysThatMissTheBoxAreTransparentBlack) {
    ctx.sim_ctx.uniforms_raymarch.cam_f = {0, -1, 0};
    render_frame(ctx, Draw_Mode::Raytracer);
    const auto image = final_image();
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(pixel(image, x, y), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST_F(Viewport, BrightFireIsCompressedBelowTwenty) {
    ball({0.1f, 3000, 0, 1});
    render_frame(ctx, Draw_Mode::Raytracer);
    const auto image = final_image();
    float brightest = 0;
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            const auto p = pixel(image, x, y);
            brightest = std::max(brightest, 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
        }
    EXPECT_GT(brightest, 1.0f);
    EXPECT_LE(brightest, 20.0f);
}

TEST_F(Viewport, ImageStaysWhenNothingIsToBeDrawn) {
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
        std::vector<float> sentinel(size_t(16) * 9 * 4, 0.25f);
        glTextureSubImage2D(GLuint(chain_handle(chain(N::Render_Final), 0)), 0, 0, 0, 16, 9, GL_RGBA, GL_FLOAT,
                            sentinel.data());
        ctx.sim_ctx.uniforms_raymarch.cam_pos[0] = c.camera_x;
        ctx.sim_ctx.uniforms_distance_ops_colliders_max_depth = c.shape_depth;
        render_frame(ctx, c.mode);
        const auto image = final_image();
        EXPECT_EQ(image, sentinel);
    }
}

}  // namespace
}  // namespace fumorant_simulator
