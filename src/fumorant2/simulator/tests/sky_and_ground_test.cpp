// The sky and the ground behind the volume, on 16 x 16 images of the Render chain.

#include <gtest/gtest.h>

#include <cmath>

#include "fumorant2/simulator/ground.h"
#include "fumorant2/simulator/skybox.h"
#include "fumorant2/simulator/texture_access.h"
#include "gl_fixture.h"
#include "image_readback.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Tolerance for every per-channel comparison of a rendered pixel.
constexpr float near = 1e-4f;

// Builds only the sky and ground programs and a 16 × 16 Render image. Scaling and voxel size are
// set to 1, and the camera looks up until a test calls look.
class Sky_And_Ground : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(make_table_chains(ctx));
        ASSERT_TRUE(build_only(ctx, {Program_Type::Raytrace_Raymarch_Skybox, Program_Type::Raytrace_Raymarch_Ground}));
        texture_change_size(ctx, N::Render, 16, 16, 0);
        auto& r = ctx.sim_ctx.uniforms_raymarch;
        r.scaling = 1;
        ctx.sim_ctx.voxel_size = 1;
        // Tests that never call look see the upward view.
        look(false);
    }
    void TearDown() override {
        delete_table_chains(ctx);
        release_programs(ctx);
    }
    // A camera at the box centre looking straight down or straight up.
    void look(bool down) {
        auto& r = ctx.sim_ctx.uniforms_raymarch;
        r.cam_pos = {0, 0, 0};
        r.cam_f = {0, 0, down ? -1.0f : 1.0f};
        r.cam_r = {0.5f, 0, 0};
        r.cam_u = {0, 0.5f, 0};
    }
    Texture_Swap_Chain& render() { return ctx.textures[size_t(N::Render)]; }
    // Reads the whole sky palette image again on each call, so it sees the latest pass, and
    // returns texel x of row 0.
    Rgba palette(uint32_t x) { return texel_at(chain(ctx, N::Render_Sky_Palette), read_image(chain(ctx, N::Render_Sky_Palette), 0), x, 0); }

    Context ctx;
};

// Alpha is compared too, so the cases pin alpha 0 for the sky and 1 for a drawn ground.
void expect_near(const Rgba& got, const Rgba& want, float tolerance) {
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

TEST_F(Sky_And_Ground, SkyStyles) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        Background_Style style;
        bool sun;
        float shade_min, shade_max;
        // Traced values: intensity 50 halves both colours, so the uniform colour 0.2, 0.4, 0.6
        // becomes 0.1, 0.2, 0.3 and the shade case's upper colour 0.6, 0.4, 0.2 becomes 0.3, 0.2,
        // 0.1.
        Rgba want;  // every pixel; NaN: finite and not black
    } cases[] = {
        {"none is black", Background_Style::None, true, 0, 100, {0, 0, 0, 0}},
        {"uniform colour at half intensity", Background_Style::Uniform_Color, false, 0, 100, {0.1f, 0.2f, 0.3f, 0}},
        {"atmosphere without a sun is black", Background_Style::Atmosphere, false, 0, 100, {0, 0, 0, 0}},
        {"shade of an empty range is the upper colour above it", Background_Style::Shade, false, 50, 50,
         {0.3f, 0.2f, 0.1f, 0}},
        {"atmosphere with a sun", Background_Style::Atmosphere, true, 0, 100, {nan, nan, nan, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& sky = ctx.shading_ctx.skybox_data;
        sky.background_style = c.style;
        sky.has_sun = c.sun;
        sky.sun_light_data.elevation = 30;
        sky.background_color = {0.2f, 0.4f, 0.6f};
        sky.background_secondary_color = {0.6f, 0.4f, 0.2f};
        sky.background_intensity = 50;
        sky.background_atm_color = {0.2f, 0.5f, 1.0f};
        sky.background_atm_RAYLEIGH = 40;
        sky.background_atm_MIE = 6;
        sky.background_shade_min = c.shade_min;
        sky.background_shade_max = c.shade_max;
        // Every case renders into the same image, which the pass overwrites.
        do_raymarch_skybox(ctx, render(), 0, false);
        bool lit = false;
        for (const Rgba& p : read_image(render(), 0)) {
            for (float v : p) ASSERT_TRUE(std::isfinite(v));
            // A pixel counts as lit when its RGB sum is positive.
            lit = lit || p[0] + p[1] + p[2] > 0;
            if (!std::isnan(c.want[0])) expect_near(p, c.want, near);
        }
        // Cases marked NaN only need some light somewhere and every value finite.
        if (std::isnan(c.want[0])) EXPECT_TRUE(lit);
    }
}

TEST_F(Sky_And_Ground, PaletteMovesFifteenPercentTowardsTheSky) {
    auto& sky = ctx.shading_ctx.skybox_data;
    sky.background_style = Background_Style::Uniform_Color;
    sky.background_color = {1, 0.5f, 0.25f};
    sky.background_intensity = 100;
    // The blend starts from what the palette holds, so it is zeroed to give a known first step.
    fill_image(chain(ctx, N::Render_Sky_Palette), 0, {0, 0, 0, 0});
    float sun = 0, ambient = 0;
    for (int pass = 0; pass < 2; ++pass) {
        do_raymarch_skybox(ctx, render(), 0, false);
        sun += 0.15f * (0.3f - sun);
        ambient += 0.15f * (2.0f - ambient);
        expect_near(palette(0), {sun, sun * 0.5f, sun * 0.25f, 1}, near);
        expect_near(palette(1), {ambient, ambient * 0.5f, ambient * 0.25f, 1}, near);
    }
}

// The render is filled with the background and then the ground pass runs. The expected values show
// that transparent mode clears everything, that a missing ground or an upward view leaves the
// background, and that a drawn ground has alpha 1, black when nothing lights it.
TEST_F(Sky_And_Ground, GroundModesAndStyles) {
    const Rgba background = {0.1f, 0.2f, 0.3f, 0.4f};
    struct Case {
        const char* what;
        Ground_Mode mode;
        Ground_Style style;
        bool looking_down;
        bool ambient_light;
        Rgba want;
    } cases[] = {
        {"transparent whatever the lights", Ground_Mode::Transparent, Ground_Style::Uniform_Color, true, true,
         {0, 0, 0, 0}},
        {"no ground leaves the background", Ground_Mode::Lit, Ground_Style::None, true, true, background},
        {"the sky above the horizon stays", Ground_Mode::Lit, Ground_Style::Uniform_Color, false, true, background},
        {"uniform ground lit by an ambient light", Ground_Mode::Lit, Ground_Style::Uniform_Color, true, true,
         {0.5f, 0.25f, 1, 1}},
        {"without light and volume the ground is black", Ground_Mode::Lit, Ground_Style::Grid, true, false,
         {0, 0, 0, 1}},
        {"no light casts no shadow", Ground_Mode::Shadow_Mask, Ground_Style::Checkerboard, true, false, {0, 0, 0, 1}},
        {"scattering of an empty volume", Ground_Mode::Scattering, Ground_Style::Noise, true, false, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look(c.looking_down);
        auto& ground = ctx.shading_ctx.ground_data;
        ground.ground_style = c.style;
        ground.ground_distance = 4;
        ground.ground_scale = 1;
        ground.ground_lit_radius = 1e6f;
        ground.ground_primary = {0.5f, 0.25f, 1};
        ground.ground_secondary = {1, 1, 1};
        ground.ground_grid_smoothing = 0;
        // Lights are cleared on every case, so the ambient light of one case does not carry into
        // the next.
        ctx.shading_ctx.lights_data.clear();
        if (c.ambient_light) ctx.shading_ctx.lights_data.push_back(Ambient_Light_Data{1, {1, 1, 1}, 0, {1, 1, 1}, 0});
        // Refilled each case, because the previous case's ground is still in the image.
        fill_image(render(), 0, background);
        do_raymarch_ground(ctx, render(), 0, 0, false, c.mode);
        for (const Rgba& p : read_image(render(), 0)) expect_near(p, c.want, near);
    }
}

// A point light lights the ground only from above the box's floor (voxel z 0), fading in
// over its first five voxels.
TEST_F(Sky_And_Ground, PointLightsFadeInAboveTheFloor) {
    look(true);
    auto& ground = ctx.shading_ctx.ground_data;
    ground.ground_style = Ground_Style::Uniform_Color;
    ground.ground_primary = {1, 1, 1};
    ground.ground_lit_radius = 1e6f;
    ground.ground_distance = 4;
    float previous = 0;
    // A light below the floor must leave the centre at exactly 0, and each higher light must light
    // it strictly more than the one before.
    for (float z : {-1.0f, 2.5f, 5.0f}) {
        SCOPED_TRACE(z);
        ctx.shading_ctx.lights_data = {Point_Light_Data{{4, 4, z}, 1, 0, {1, 1, 1}}};
        do_raymarch_ground(ctx, render(), 0, 0, false, Ground_Mode::Lit);
        const Rgba centre = texel_at(render(), read_image(render(), 0), 8, 8);
        ASSERT_TRUE(std::isfinite(centre[0]));
        if (z < 0)
            EXPECT_EQ(centre[0], 0);
        else
            EXPECT_GT(centre[0], previous);
        // Also set after the z -1 case, so the 2.5 case must beat 0.
        previous = centre[0];
    }
}

}  // namespace
}  // namespace fumorant_simulator
